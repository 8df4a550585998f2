// Make PDF through the real wiring and runner with the stand-in converter:
// the window stays live while the converter works, a run locks its
// commands, Stop ends it cleanly, and failures are listed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "CConverterDlg.h"
#include "FrontEndWiring.h"
#include "MainWindowIds.h"
#include "platform/Spooler.h"
#include "settings/SettingsStore.h"
#include "testing/PrivateHome.h"
#include "widgets/CHoverIconButton.h"
#include "widgets/CPercentProgressCtrl.h"

namespace {

namespace fs = std::filesystem;

bool WaitUntil(const std::function<bool()>& condition, int timeLimitMs = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeLimitMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class WinMakePdfRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_home.Set("FAKE_SCRIVOLA_LOG", m_home.Root() / "fake.log");
        ASSERT_TRUE(platform::Spooler::CurrentUser().InstallPrinter("Folivo Converter and Creator",
                                                                    "/bin/true"));
        // One PDF per document, beside it, nothing opened afterwards.
        auto profile = scrivola_win::SettingsStore::ApplicationProfile();
        profile.WriteInt("SaveMode", "m_iMakePDFMode", 1);
        profile.WriteInt("SaveMode", "m_iSaveMode", 1);
        profile.WriteInt("BaseSettingDlg", "m_bCheckView", 0);
        m_window = std::make_unique<CConverterDlg>(CreateFrontEndCommands());
        m_window->SetConverterPath(FAKE_SCRIVOLA_PATH);
        m_window->show();
    }
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "FailureListDialog") {
                widget->close();
            }
        }
        m_window.reset();
    }

    fs::path Document(const std::string& name) {
        const fs::path file = m_home.Files() / "docs" / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
        return file;
    }

    void AddDocuments(const std::vector<fs::path>& documents) {
        scrivola_win::PendingList paths;
        for (const fs::path& document : documents) {
            paths.push_back(document.string());
        }
        m_window->AddDocumentsToList(paths);
    }

    QWidget* Control(int id) { return m_window->findChild<QWidget*>(ids::Name(id)); }
    QAction* MenuAction(int id) {
        return m_window->MainMenuBar()->findChild<QAction*>(ids::Name(id));
    }

    void PressMakePdf() {
        m_window->findChild<CHoverIconButton*>(ids::Name(ids::kMakePdfButton))->click();
    }
    bool WaitForTheRunsEnd() {
        return WaitUntil([this] { return !m_window->IsConverting(); });
    }

    // The failure list's rows (document, reason), or nothing when none shows.
    std::optional<std::vector<std::pair<std::string, std::string>>> FailureList() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() != "FailureListDialog" || !widget->isVisible()) {
                continue;
            }
            auto* list = widget->findChild<QTreeWidget*>();
            std::vector<std::pair<std::string, std::string>> rows;
            for (int row = 0; list != nullptr && row < list->topLevelItemCount(); ++row) {
                rows.emplace_back(list->topLevelItem(row)->text(0).toStdString(),
                                  list->topLevelItem(row)->text(1).toStdString());
            }
            return rows;
        }
        return std::nullopt;
    }

    // Converters started by this test that still run.
    int ConvertersRunning() {
        int running = 0;
        for (const auto& process : fs::directory_iterator("/proc")) {
            std::string arguments;
            try {
                std::ifstream cmdline(process.path() / "cmdline", std::ios::binary);
                arguments.assign(std::istreambuf_iterator<char>(cmdline), {});
            } catch (const std::exception&) {
                continue;  // the process ended while it was looked at
            }
            if (arguments.find(FAKE_SCRIVOLA_PATH) == 0 &&
                arguments.find(m_home.Files().string()) != std::string::npos) {
                ++running;
            }
        }
        return running;
    }

    testsupport::PrivateHome m_home;
    std::unique_ptr<CConverterDlg> m_window;
};

TEST_F(WinMakePdfRunTest, ADamagedDocumentIsListedWithItsReasonWhileTheOthersConvert) {
    AddDocuments({Document("a.doc"), Document("failing.doc"), Document("c.doc")});
    PressMakePdf();
    ASSERT_TRUE(WaitForTheRunsEnd());

    const fs::path docs = m_home.Files() / "docs";
    EXPECT_TRUE(fs::exists(docs / "a.pdf"));
    EXPECT_TRUE(fs::exists(docs / "c.pdf"));
    EXPECT_FALSE(fs::exists(docs / "failing.pdf"));
    const auto failures = FailureList();
    ASSERT_TRUE(failures.has_value()) << "one window lists what failed";
    ASSERT_EQ(failures->size(), 1u);
    EXPECT_EQ(failures->at(0).first, (docs / "failing.doc").string());
    // The converter's own reason, from its standard error.
    EXPECT_EQ(failures->at(0).second, "the test converter fails documents named \"fail\"");
    EXPECT_EQ(m_window->ProgressPos(), 0);
}

TEST_F(WinMakePdfRunTest, SuccessShowsNothing) {
    AddDocuments({Document("a.doc")});
    PressMakePdf();
    ASSERT_TRUE(WaitForTheRunsEnd());
    EXPECT_TRUE(fs::exists(m_home.Files() / "docs" / "a.pdf"));
    EXPECT_FALSE(FailureList().has_value());
}

// The converter is slow; the window goes on handling its events all along,
// and the run's commands are off until it ends.
TEST_F(WinMakePdfRunTest, TheWindowStaysLiveAndLockedWhileTheConverterWorks) {
    m_home.Set("FAKE_SCRIVOLA_DELAY_MS", "1500");
    AddDocuments({Document("a.doc")});
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);

    QElapsedTimer pressed;
    pressed.start();
    PressMakePdf();
    EXPECT_LT(pressed.elapsed(), 1000) << "the button press returns while the converter works";
    ASSERT_TRUE(m_window->IsConverting());
    for (int id : {ids::kSettings, ids::kMonitor, ids::kAddFiles, ids::kDeleteAll, ids::kExit}) {
        EXPECT_FALSE(MenuAction(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(Control(ids::kMakePdfButton)->isEnabled());
    EXPECT_FALSE(Control(ids::kSettingButton)->isEnabled());
    EXPECT_TRUE(Control(ids::kCloseButton)->isEnabled());

    ASSERT_TRUE(WaitForTheRunsEnd());
    EXPECT_GE(pressed.elapsed(), 1400);
    EXPECT_GE(ticks, 20) << "timers fired while the converter ran";
    EXPECT_TRUE(fs::exists(m_home.Files() / "docs" / "a.pdf"));
    for (int id : {ids::kSettings, ids::kMonitor, ids::kAddFiles, ids::kDeleteAll, ids::kExit}) {
        EXPECT_TRUE(MenuAction(id)->isEnabled()) << id;
    }
    EXPECT_TRUE(Control(ids::kMakePdfButton)->isEnabled());
}

TEST_F(WinMakePdfRunTest, StopEndsTheRunCleanly) {
    m_home.Set("FAKE_SCRIVOLA_DELAY_MS", "20000");
    m_home.Set("SCRIVOLA_RENDER_WORKERS", "2");
    const fs::path docs = m_home.Files() / "docs";
    AddDocuments({Document("a.doc"), Document("b.doc"), Document("c.doc")});
    std::ofstream(docs / "a.pdf") << "earlier";

    PressMakePdf();
    auto* close = m_window->findChild<CHoverIconButton*>(ids::Name(ids::kCloseButton));
    EXPECT_EQ(close->text(), "Stop");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(m_home.Root() / "fake.log"); }));
    ASSERT_TRUE(WaitUntil([&] { return ConvertersRunning() == 2; })) << "a and b side by side";
    QElapsedTimer stopping;
    stopping.start();
    close->click();
    ASSERT_TRUE(WaitForTheRunsEnd());
    EXPECT_LT(stopping.elapsed(), 10000);

    EXPECT_EQ(ConvertersRunning(), 0);
    EXPECT_EQ(Lines(docs / "a.pdf"), std::vector<std::string>{"earlier"});
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(docs)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.doc", "a.pdf", "b.doc", "c.doc"}))
        << "nothing half-written, nothing more converted";
    const auto failures = FailureList();
    ASSERT_TRUE(failures.has_value());
    ASSERT_EQ(failures->size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(failures->at(i).first,
                  (docs / std::string(1, static_cast<char>('a' + i))).string() + ".doc");
        EXPECT_EQ(failures->at(i).second, "not converted: the run was stopped");
    }
    EXPECT_EQ(m_window->ProgressPos(), 0);
    EXPECT_EQ(close->text(), "Close");
    EXPECT_TRUE(Control(ids::kMakePdfButton)->isEnabled());
    EXPECT_TRUE(m_window->isVisible()) << "Stop does not close the window";
}

// One PDF per document: two converters at once, as the render service has
// two workers, and still one list in the documents' order.
TEST_F(WinMakePdfRunTest, DocumentsConvertSideBySideAndAreReportedInOrder) {
    m_home.Set("FAKE_SCRIVOLA_DELAY_MS", "1500");
    m_home.Set("SCRIVOLA_RENDER_WORKERS", "2");
    AddDocuments({Document("failing-a.doc"), Document("b.doc"), Document("failing-c.doc"),
                  Document("d.doc")});
    PressMakePdf();
    ASSERT_TRUE(WaitUntil([&] { return ConvertersRunning() == 2; }));
    ASSERT_TRUE(WaitForTheRunsEnd());

    const fs::path docs = m_home.Files() / "docs";
    EXPECT_TRUE(fs::exists(docs / "b.pdf"));
    EXPECT_TRUE(fs::exists(docs / "d.pdf"));
    EXPECT_FALSE(fs::exists(docs / "failing-a.pdf"));
    const auto failures = FailureList();
    ASSERT_TRUE(failures.has_value());
    ASSERT_EQ(failures->size(), 2u);
    EXPECT_EQ(failures->at(0).first, (docs / "failing-a.doc").string());
    EXPECT_EQ(failures->at(1).first, (docs / "failing-c.doc").string());
    EXPECT_EQ(ConvertersRunning(), 0);
}

}  // namespace
