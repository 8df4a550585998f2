/*
 * Supplies the working FrontEndCommands. Make PDF goes to a ConversionRunner, which reads rows and
 * reports progress through an adapter over the main window; the monitor commands go to a
 * DirectoryMonitor. Both are created on first use and kept until the commands object goes away.
 * Before running, Make PDF checks for the virtual printer and offers its download instead of
 * converting when it is missing.
 */
#include "FrontEndWiring.h"

#include "CConverterDlg.h"
#include "DocumentTexts.h"
#include "FrontEndCommands.h"
#include "monitor/DirectoryMonitor.h"
#include "pages/SettingsSheet.h"
#include "runner/ConversionRunner.h"
#include "runner/PrinterPresence.h"
#include "runner/RunnerHost.h"

namespace {

// The runner's view of the main window.
class MainWindowRunnerHost : public runner::RunnerHost {
  public:
    explicit MainWindowRunnerHost(CConverterDlg& window) : m_window(window) {}

    int RowCount() const override { return m_window.RowCount(); }
    std::string RowFilename(int row) const override {
        return m_window.RowText(row, scrivola_win::kFilenameColumn).toStdString();
    }
    std::string RowFilepath(int row) const override {
        return m_window.RowText(row, scrivola_win::kFilepathColumn).toStdString();
    }
    void SortByColumn(int column, bool ascending) override {
        // The runner asks for ascending order and the window takes descending, hence the negation.
        m_window.SortByColumn(column, !ascending);
    }
    void SetProgressPosition(int percent) override { m_window.SetProgressPos(percent); }
    void SetRunning(bool running) override { m_window.SetRunning(running); }
    QWidget* OwnerWidget() override { return &m_window; }
    std::string ConverterPath() const override { return m_window.ConverterPath(); }

  private:
    CConverterDlg& m_window;
};

class WiredCommands : public FrontEndCommands {
  public:
    void MakePdf(CConverterDlg& window) override {
        // With no rows the printer check is skipped and the request goes straight to the runner.
        if (window.RowCount() > 0 && !runner::VirtualPrinterInstalled()) {
            runner::OfferPrinterDownload(&window);
            return;
        }
        Runner(window).MakePdfCommand();
    }

    void StopMakePdf(CConverterDlg&) override {
        // Before the first run there is no runner, and stopping does nothing.
        if (m_runner) {
            m_runner->Stop();
        }
    }

    void OpenSettings(CConverterDlg& window) override { RunSettingsCommand(&window); }

    void OpenMonitor(CConverterDlg& window) override {
        Monitor(window).MonitorCommand(&window, window.MainMenuBar());
    }

    void StartMonitor(CConverterDlg& window) override {
        monitor::DirectoryMonitor& directoryMonitor = Monitor(window);
        directoryMonitor.StartDirectoryMonitor(&window);
        directoryMonitor.UpdateMonitorMenuText(window.MainMenuBar());
    }

    // Only the monitor is released here; the runner stays until the commands object is destroyed.
    void WindowClosing(CConverterDlg&) override { m_monitor.reset(); }

  private:
    // One runner for the window's life, so a run outlives the button press
    // that started it.
    runner::ConversionRunner& Runner(CConverterDlg& window) {
        if (!m_runner) {
            // The host keeps a reference to the window passed on the first call. Later calls reuse
            // it, whatever window they pass.
            m_runnerHost = std::make_unique<MainWindowRunnerHost>(window);
            m_runner = std::make_unique<runner::ConversionRunner>(*m_runnerHost);
        }
        return *m_runner;
    }

    monitor::DirectoryMonitor& Monitor(CConverterDlg& window) {
        if (!m_monitor) {
            m_monitor = std::make_unique<monitor::DirectoryMonitor>(
                &window, [&window](int percent) { window.SetProgressPos(percent); },
                window.ConverterPath());
        }
        return *m_monitor;
    }

    std::unique_ptr<monitor::DirectoryMonitor> m_monitor;
    std::unique_ptr<MainWindowRunnerHost> m_runnerHost;
    // Declared last, so it goes first: it stops and waits for its run.
    std::unique_ptr<runner::ConversionRunner> m_runner;
};

}  // namespace

std::shared_ptr<FrontEndCommands> CreateFrontEndCommands() {
    return std::make_shared<WiredCommands>();
}
