#pragma once
// Make PDF and the conversions behind it: turns the document list into
// (input, output) pairs, runs the console converter for each, drives the
// progress bar from its output, then encrypts and opens each result as the
// settings say. The directory monitor converts through RunConversion too,
// from its own thread.
//
// Threads. The runner object belongs to the UI thread: it is made, used
// and destroyed there, and everything that touches the window (the host,
// the dialogs, the failure list) happens there. A Make PDF run asks its
// questions and writes its list files on the UI thread, then converts on
// a worker thread of its own; the worker touches neither the host nor the
// settings and reports progress and its end to the UI thread as queued
// calls. A run of one PDF per document converts on a few lanes of that
// worker's own, and finishes the PDFs (encryption, opening) on the worker in
// the list's order. No event loop of the runner's own ever runs. RunConversion blocks
// its caller until the conversion is done, so it is for worker threads
// (the run's, the monitor's), not for the UI thread of a live window.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runner/ConverterResult.h"
#include "runner/OutputChooser.h"
#include "runner/OutputNaming.h"
#include "runner/RunnerHost.h"
#include "runner/RunnerSettings.h"

class QObject;

namespace runner {

class StopSwitch;
struct MakePdfPlan;

// The encryption engine: (input, output, key bits, permission bits, owner
// password, user password, reason), 1 on success; on failure it may say
// why in `reason`.
using EncryptFunction = std::function<int(const char*, const char*, int, int, const char*,
                                          const char*, std::string* reason)>;
// Tells the user what a Make PDF run could not do (the failure list).
using FailureReporter = std::function<void(const std::vector<RunFailure>& failures)>;

class ConversionRunner {
  public:
    // Construct on the UI thread; `host` must outlive the runner.
    explicit ConversionRunner(RunnerHost& host);
    // Stops a run still going and waits for its worker.
    ~ConversionRunner();
    ConversionRunner(const ConversionRunner&) = delete;
    ConversionRunner& operator=(const ConversionRunner&) = delete;

    // Replace the dialogs, the encryption engine and the failure list (tests).
    void SetOutputChooser(std::shared_ptr<OutputChooser> chooser);
    void SetEncryptFunction(EncryptFunction encrypt);
    void SetFailureReporter(FailureReporter reporter);

    // UI thread. The "Make PDF" button: nothing for an empty list or while
    // a run goes on. Otherwise the host is told the run has begun, the
    // settings are read once, the dialogs of the save mode are asked, and
    // the conversions start on the run's worker. When they are done the
    // bar goes back to 0, the host is told the run has ended, and the
    // failure list shows what could not be done, if anything. Returns at
    // once; the run ends later.
    void MakePdfCommand();
    // UI thread. Ends the run: the converter running now is ended, nothing
    // more is converted, and the run ends as usual.
    void Stop();
    bool Running() const { return m_running; }

    // Any thread but a live window's UI thread: blocks until done.
    // Prepares the output for the destination mode, runs the converter and
    // finishes the output. Returns what came of it: the file the conversion
    // was to write (`outputPath`, or the free name the destination mode took
    // beside it), the converter's result and failure lines, the output as it
    // was left, and whether it is protected. This form reads the settings
    // afresh.
    //
    // An output that was to be encrypted and could not be never stays under
    // its name: it is renamed to say so ("report (not encrypted).pdf").
    ConversionOutcome RunConversion(const std::string& inputPath, const std::string& outputPath);
    ConversionOutcome RunConversion(const std::string& inputPath, const std::string& outputPath,
                                    const RunnerSettings& settings, StopSwitch* stop);
    // One chunk of the converter's standard output: echoed to the debug
    // channel; its first progress line moves the bar.
    void HandleConverterOutput(std::string_view chunk);

    static std::string MakeFreeName(std::string_view path);
    static std::optional<std::string> ChooseOutputFolder(QWidget* owner);
    static float PaperWidthMm(int row);
    static float PaperHeightMm(int row);

  private:
    enum class OutputKind { kFile, kFolder };
    // A conversion whose converter has run; encrypting and opening its
    // output (toFinish) is still to come.
    struct ConvertedOutput {
        ConversionOutcome outcome;
        bool toFinish = false;
    };
    ConvertedOutput Convert(const std::string& inputPath, const std::string& outputPath,
                            const RunnerSettings& settings, StopSwitch* stop);
    void Finish(ConvertedOutput& converted, const RunnerSettings& settings);
    // Save mode "ask the user": the save dialog (one file) or the folder
    // picker replaces the target for this run. False when cancelled.
    bool AskForTarget(scrivola_win::SaveMode saveMode, OutputKind kind, std::string& target);
    std::optional<MakePdfPlan> PlanMakePdf(const scrivola_win::SaveModeRecord& saveMode);
    std::optional<MakePdfPlan> PlanCombinedPdf(const std::vector<DocumentRow>& rows,
                                               scrivola_win::SaveMode saveMode, std::string target);
    std::optional<MakePdfPlan> PlanPdfPerDocument(const std::vector<DocumentRow>& rows,
                                                  scrivola_win::SaveMode saveMode,
                                                  std::string target);
    std::optional<MakePdfPlan> PlanPdfPerFolder(scrivola_win::SaveMode saveMode,
                                                std::string target);
    std::vector<DocumentRow> SnapshotRows() const;
    // The run's worker: converts the plan and queues the end to the UI thread.
    // Documents converted into PDFs of their own run side by side, as many as
    // the render service has workers, so that it renders one document while
    // another is printed; their outputs are still encrypted, opened and
    // reported in the list's order.
    void ConvertPlan(MakePdfPlan& plan, const RunnerSettings& settings);
    void EndRun(std::vector<RunFailure> failures);
    void StepProgress(int step, int steps);
    // Sets the bar from any thread; from others it is queued to the UI thread.
    void SetProgress(int percent);
    void FinishOutputFile(const std::string& outputPath, const RunnerSettings& settings, bool view,
                          ConversionOutcome& outcome);

    RunnerHost& m_host;
    std::shared_ptr<OutputChooser> m_chooser;
    EncryptFunction m_encrypt;
    FailureReporter m_reportFailures;
    // Lives on the UI thread; calls from other threads are queued to it,
    // and dropped once the runner is gone.
    std::unique_ptr<QObject> m_uiContext;
    std::shared_ptr<StopSwitch> m_stop;
    std::thread m_worker;
    bool m_running = false;
};

}  // namespace runner
