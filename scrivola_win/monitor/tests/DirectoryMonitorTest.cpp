// The monitor as the main window uses it: start and stop with the menu
// text, the monitor command, and conversions through the runner with their
// progress arriving on the UI thread.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <thread>

#include "MonitorGuiSupport.h"
#include "MonitorPairStore.h"
#include "monitor/DirectoryMonitor.h"
#include "pages/CPropertySheetWithLogoDlg.h"
#include "settings/SettingsKeys.h"

using monitor::DirectoryMonitor;
using monitor::MonitorPair;

namespace {

// The exact texts the monitor gives its menu item when stopped and when running; they are compared
// character for character, so they must match the monitor's own strings as they stand.
const QString kStopped = "&Monitor A Special Directory (Stoped) ...";
const QString kRunning = "&Monitor A Special Directory (Running) ...";

// A menu bar laid out as the main window's: the monitor command in the
// first menu, another item with the same id in a later one.
struct MenuBarLikeTheWindows {
    // Both the monitor item and the Edit menu's item carry the same object name, so the tests can
    // check that only the item in the first menu has its text changed.
    MenuBarLikeTheWindows() {
        QMenu* file = bar.addMenu("File(&F)");
        file->addAction("&Add Files...")->setObjectName("32785");
        monitorItem = file->addAction("&Monitor A Special Directory...");
        monitorItem->setObjectName("32788");
        otherItem = bar.addMenu("Edit(&E)")->addAction("elsewhere");
        otherItem->setObjectName("32788");
    }
    QMenuBar bar;
    QAction* monitorItem = nullptr;
    QAction* otherItem = nullptr;
};

// Each test gets a private home, fresh "in" and "out" folders under it, a FakeConverter and
// viewing turned off before it runs.
class DirectoryMonitorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(in);
        fs::create_directories(out);
        TurnViewingOff();
    }
    // Members are built in declaration order, so this must stay above `menus`: the QApplication
    // has to exist before the QMenuBar is made.
    QApplication& application = GuiApplication();  // before any widget
    testsupport::PrivateHome home;
    // These two paths depend on `home` and must stay declared after it.
    fs::path in = home.Files() / "in";
    fs::path out = home.Files() / "out";
    std::shared_ptr<FakeConverter> converter = std::make_shared<FakeConverter>();
    MenuBarLikeTheWindows menus;
};

// Nothing is stored yet in the fresh home, so the first start fails and the item must read as
// stopped.
TEST_F(DirectoryMonitorTest, MenuTextFollowsStartAndStop) {
    DirectoryMonitor monitor(converter);
    // A null argument is accepted here; only the stored pairs decide whether the start succeeds.
    EXPECT_FALSE(monitor.StartDirectoryMonitor(nullptr));
    monitor.UpdateMonitorMenuText(&menus.bar);
    EXPECT_EQ(menus.monitorItem->text(), kStopped);

    monitor::StoreMonitorPairs({{in.string(), out.string()}});
    EXPECT_TRUE(monitor.StartDirectoryMonitor(nullptr));
    monitor.UpdateMonitorMenuText(&menus.bar);
    EXPECT_EQ(menus.monitorItem->text(), kRunning);
    EXPECT_EQ(menus.otherItem->text(), "elsewhere");

    monitor.StopDirectoryMonitor();
    monitor.UpdateMonitorMenuText(&menus.bar);
    EXPECT_EQ(menus.monitorItem->text(), kStopped);

    // No menu bar, or one without menus: nothing to do.
    monitor.UpdateMonitorMenuText(nullptr);
    // A bar with no menus must be a no-op, not a crash.
    QMenuBar empty;
    monitor.UpdateMonitorMenuText(&empty);
}

// MonitorCommand opens the property sheet modally, and WhenModalOpens accepts it as soon as it
// shows. OK makes the monitor start from whatever pairs are stored, and a dropped .doc must then
// come out as a PDF.
TEST_F(DirectoryMonitorTest, SheetOkRestartsFromTheStoredList) {
    monitor::StoreMonitorPairs({{in.string(), out.string()}});
    DirectoryMonitor monitor(converter);
    ASSERT_FALSE(monitor.IsRunning());

    WhenModalOpens<CPropertySheetWithLogoDlg>(
        [](CPropertySheetWithLogoDlg* sheet) { sheet->accept(); });
    monitor.MonitorCommand(nullptr, &menus.bar);
    EXPECT_TRUE(monitor.IsRunning());
    EXPECT_EQ(menus.monitorItem->text(), kRunning);

    WriteText(in / "a.doc", "a");
    EXPECT_TRUE(PumpUntil([&] { return fs::exists(out / "a.pdf"); }));
}

TEST_F(DirectoryMonitorTest, SheetCancelLeavesTheMonitorAsItWas) {
    monitor::StoreMonitorPairs({{in.string(), out.string()}});
    DirectoryMonitor monitor(converter);
    // The text is made stale first, so the test proves that a cancelled sheet still rewrites the
    // item from the real state.
    menus.monitorItem->setText("stale");

    WhenModalOpens<CPropertySheetWithLogoDlg>(
        [](CPropertySheetWithLogoDlg* sheet) { sheet->reject(); });
    monitor.MonitorCommand(nullptr, &menus.bar);
    EXPECT_FALSE(monitor.IsRunning());
    EXPECT_EQ(menus.monitorItem->text(), kStopped);
}

TEST_F(DirectoryMonitorTest, SheetOkWithAnEmptyListStopsTheMonitor) {
    monitor::StoreMonitorPairs({{in.string(), out.string()}});
    DirectoryMonitor monitor(converter);
    ASSERT_TRUE(monitor.StartDirectoryMonitor(nullptr));
    // The stored list is emptied after the start, so the monitor is running when the sheet's OK
    // finds nothing to watch.
    monitor::StoreMonitorPairs({});

    WhenModalOpens<CPropertySheetWithLogoDlg>(
        [](CPropertySheetWithLogoDlg* sheet) { sheet->accept(); });
    monitor.MonitorCommand(nullptr, &menus.bar);
    EXPECT_FALSE(monitor.IsRunning());
    EXPECT_EQ(menus.monitorItem->text(), kStopped);
}

class RunnerMonitorConverterTest : public DirectoryMonitorTest {};

TEST_F(RunnerMonitorConverterTest, ProgressFromTheMonitorThreadArrivesOnTheUiThread) {
    // This is the progress value the fake converter reports in this test; the setter must receive
    // exactly 42.
    home.Set("FAKE_SCRIVOLA_PROGRESS", "42");
    QObject window;
    std::vector<std::pair<int, std::thread::id>> progress;
    auto converter = monitor::RunnerMonitorConverter::Create(
        FakeConverterPath(), &window,
        [&](int percent) { progress.emplace_back(percent, std::this_thread::get_id()); });
    WriteText(in / "a.doc", "a");

    runner::ConversionOutcome outcome;
    // The conversion runs off the UI thread, as the monitor thread would run it, so the runner has
    // to queue the progress instead of calling the setter. Until events are pumped on this thread,
    // nothing arrives.
    std::thread monitorThread([&] {
        outcome = converter->RunConversion((in / "a.doc").string(), (out / "a.pdf").string());
    });
    monitorThread.join();
    EXPECT_EQ(outcome.output, (out / "a.pdf").string());
    EXPECT_TRUE(fs::exists(out / "a.pdf"));
    EXPECT_TRUE(progress.empty());  // queued, not yet handled

    ASSERT_TRUE(PumpUntil([&] { return !progress.empty(); }));
    EXPECT_EQ(progress[0].first, 42);
    // The setter ran on the test's own thread, which stands in for the UI thread.
    EXPECT_EQ(progress[0].second, std::this_thread::get_id());
}

TEST_F(RunnerMonitorConverterTest, ProgressForAWindowThatIsGoneIsDropped) {
    home.Set("FAKE_SCRIVOLA_PROGRESS", "42");
    auto window = std::make_unique<QObject>();
    int calls = 0;
    auto converter = monitor::RunnerMonitorConverter::Create(FakeConverterPath(), window.get(),
                                                             [&](int) { ++calls; });
    WriteText(in / "a.doc", "a");
    std::thread([&] {
        converter->RunConversion((in / "a.doc").string(), (out / "a.pdf").string());
    }).join();
    // The receiver is destroyed while its progress is still queued, so that progress must never
    // reach the setter.
    window.reset();
    QApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST_F(RunnerMonitorConverterTest, FreeNameModeReportsTheNameItWrote) {
    // An older a.pdf already holds the name, so the converter writes a000.pdf, and the outcome has
    // to name that file rather than the path that was asked for.
    scrivola_win::WriteSetting(scrivola_win::settings::kDestinationMode, 3);
    WriteText(out / "a.pdf", "old");
    WriteText(in / "a.doc", "a");
    auto converter =
        monitor::RunnerMonitorConverter::Create(FakeConverterPath(), nullptr, [](int) {});
    const runner::ConversionOutcome outcome =
        converter->RunConversion((in / "a.doc").string(), (out / "a.pdf").string());
    EXPECT_EQ(outcome.output, (out / "a000.pdf").string());
    EXPECT_TRUE(fs::exists(out / "a000.pdf"));
    EXPECT_EQ(ReadText(out / "a.pdf"), "old");
}

// The outcome carries the converter's own word for the document and the
// identity of the file it left, not merely what stands at the name.
TEST_F(RunnerMonitorConverterTest, OutcomeCarriesTheReportedResultAndTheOutputsIdentity) {
    auto converter =
        monitor::RunnerMonitorConverter::Create(FakeConverterPath(), nullptr, [](int) {});
    WriteText(in / "a.doc", "a");
    WriteText(in / "fail.doc", "f");
    // A foreign PDF already sits where fail.doc's output would go. Its presence must not be read
    // as this conversion's success.
    WriteText(out / "fail.pdf", "%PDF-1.4\nsomeone else's\n%%EOF\n");

    const runner::ConversionOutcome good =
        converter->RunConversion((in / "a.doc").string(), (out / "a.pdf").string());
    ASSERT_TRUE(good.reported);
    EXPECT_EQ(good.reported->result, 1);
    EXPECT_EQ(good.reported->output, (out / "a.pdf").string());
    EXPECT_TRUE(good.ReportedSuccess());
    // `written` identifies the file that was actually left behind, by its entry stamp, not merely
    // whatever path holds that name.
    EXPECT_EQ(good.written, platform::EntryStampOf((out / "a.pdf").string()));

    const runner::ConversionOutcome failed =
        converter->RunConversion((in / "fail.doc").string(), (out / "fail.pdf").string());
    ASSERT_TRUE(failed.reported);
    EXPECT_EQ(failed.reported->result, 0);
    EXPECT_FALSE(failed.ReportedSuccess());
    // The earlier file came back and is not taken for this conversion's.
    EXPECT_FALSE(failed.written);
    EXPECT_EQ(ReadText(out / "fail.pdf"), "%PDF-1.4\nsomeone else's\n%%EOF\n");
}

}  // namespace
