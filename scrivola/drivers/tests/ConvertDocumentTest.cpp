// ConvertDocument around a recording word processor: the printer is
// configured and selected for the job and put back afterwards, and two
// conversions never overlap.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "RecordingServer.h"
#include "drivers/ConvertDocument.h"
#include "drivers/PrinterJobLock.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Spooler.h"
#include "printing/DefaultPrinter.h"
#include "printing/PrinterSettings.h"
#include "testing/PrivateHome.h"

namespace scrivola {
namespace {

using platform::automation::InvokeKind;
using testing::CallLog;
using testing::RecordingServer;
using testing::ScopedClass;

// A second installed printer, made the default in SetUp, so that each test can check that the
// default comes back to it.
constexpr char kOtherPrinter[] = "Office Laser";

// Each test gets a private home, the virtual printer installed next to another printer that is the
// default, an existing input document and a fake clock to pass to ConvertDocument.
class ConvertDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::automation::Initialize();
        platform::Spooler spooler = platform::Spooler::CurrentUser();
        ASSERT_TRUE(spooler.InstallPrinter(kVirtualPrinterName, "true"));
        ASSERT_TRUE(spooler.InstallPrinter(kOtherPrinter, "true"));
        ASSERT_TRUE(spooler.SetDefaultPrinter(kOtherPrinter));
        // The input must exist; otherwise ConvertDocument fails at its first check, before it
        // takes the lock.
        std::ofstream(input) << "text";
    }
    void TearDown() override { platform::automation::Uninitialize(); }

    // A word processor whose print call writes the job's file, as the
    // printer would; `printed` says whether it writes anything.
    std::shared_ptr<RecordingServer> WordThatPrints(const std::shared_ptr<CallLog>& log,
                                                    bool printed = true) {
        // The fake answers calls 6 and 12 with objects logged as "documents" and "document", which
        // is enough for the word driver to get as far as printing.
        auto app = RecordingServer::Make("app", log);
        app->AnswerObject(6, InvokeKind::PropertyGet, "documents")
            ->AnswerObject(12, InvokeKind::Method, "document");
        if (printed) {
            const std::string target = output;
            // Method 302 is the call that creates the file. With printed set to false nothing is
            // written, and the wait for the printer runs out.
            app->OnCall(302, InvokeKind::Method, [target] { std::ofstream(target) << "%PDF-"; });
        }
        return app;
    }

    std::optional<std::string> DefaultPrinter() const {
        return platform::Spooler::CurrentUser().GetDefaultPrinter();
    }

    // Declared before input and output, which are built from its paths; members are initialized in
    // declaration order.
    testsupport::PrivateHome folder;
    // The name is in upper case, and it still reaches the word driver here.
    const std::string input = folder.Path("REPORT.DOC");
    const std::string output = folder.Path("report.pdf");
    platform::FakeClock clock;
};

// The printer is pointed at the job's file only while the job prints: the
// next print to it, from any program, must not replace that file.
TEST_F(ConvertDocumentTest, PrintsThroughTheVirtualPrinterAndRestoresItsSettingsAndTheDefault) {
    // Gives the saved settings values that differ from the job's, so the test can tell that they
    // are put back.
    PrinterSettings before;
    LoadPrinterSettings(before);
    before.AutomaticDirectory = "/home/somebody/Folivo";
    before.AutoView = 1;
    SavePrinterSettings(before);

    auto log = std::make_shared<CallLog>();
    auto app = WordThatPrints(log, false);
    PrinterSettings whilePrinting;
    std::string markWhilePrinting;
    // Replaces the print callback so that it captures the settings and the spooler's job mark
    // while the print call runs, then writes the output.
    app->OnCall(302, InvokeKind::Method, [&] {
        LoadPrinterSettings(whilePrinting);
        markWhilePrinting = platform::Spooler::JobMark();
        std::ofstream(output) << "%PDF-";
    });
    ScopedClass word("Word.Application", testing::HandOut(std::move(app)));
    EXPECT_EQ(ConvertDocument(input, output, clock), std::nullopt);
    // The last call must be the quit call, with the three by-reference arguments the word driver
    // passes, so the application was closed.
    EXPECT_EQ(log->calls.back(), "app.Method 1105 [ref(I2:0), ref(I2:0), ref(I2:0)]");
    // During the job the printer writes automatically into the job's file and opens no viewer.
    EXPECT_EQ(whilePrinting.AutomaticDirectory, output);
    EXPECT_EQ(whilePrinting.AutomaticOutput, 1);
    EXPECT_EQ(whilePrinting.AutoView, 0);
    // Marked for this job, the mark the spooler hands the printer meanwhile.
    EXPECT_EQ(whilePrinting.AutomaticJob, markWhilePrinting);
    EXPECT_FALSE(markWhilePrinting.empty());

    PrinterSettings after;
    LoadPrinterSettings(after);
    // After the job the earlier directory and viewer setting are back, automatic output is off and
    // AutomaticValue holds 2, and neither the settings nor the spooler keep a job mark.
    EXPECT_EQ(after.AutomaticDirectory, "/home/somebody/Folivo");
    EXPECT_EQ(after.AutomaticOutput, 0);
    EXPECT_EQ(after.AutomaticValue, 2);
    EXPECT_EQ(after.AutoView, 1);
    EXPECT_EQ(after.AutomaticJob, "");
    EXPECT_EQ(platform::Spooler::JobMark(), "");
    EXPECT_EQ(DefaultPrinter(), kOtherPrinter);
}

// The print call sees the virtual printer as the default. Because nothing is written, the wait
// runs out, and the default is still restored.
TEST_F(ConvertDocumentTest, VirtualPrinterIsTheDefaultWhileTheApplicationPrints) {
    auto log = std::make_shared<CallLog>();
    auto app = WordThatPrints(log, false);
    std::optional<std::string> defaultWhilePrinting;
    app->OnCall(302, InvokeKind::Method, [&] { defaultWhilePrinting = DefaultPrinter(); });
    ScopedClass word("Word.Application", testing::HandOut(std::move(app)));
    // Nothing was written.
    EXPECT_EQ(ConvertDocument(input, output, clock),
              (contract::ConversionFailure{"wait for the printer", input,
                                           "the printer wrote no file within 120 s"}));
    EXPECT_EQ(defaultWhilePrinting, kVirtualPrinterName);
    EXPECT_EQ(DefaultPrinter(), kOtherPrinter);
}

// A file already at the output path, unchanged by the job, makes the wait fail and is left as it
// was.
TEST_F(ConvertDocumentTest, AnEarlierOutputOfTheSameNameIsNotThisJobsResult) {
    testsupport::WriteFile(output, "%PDF-1.4 an earlier output");
    auto log = std::make_shared<CallLog>();
    ScopedClass word("Word.Application", testing::HandOut(WordThatPrints(log, false)));
    ASSERT_TRUE(ConvertDocument(input, output, clock));
    EXPECT_EQ(testsupport::ReadFile(output), "%PDF-1.4 an earlier output");
}

// Jobs that fail before printing start no application, leave the default printer as it was and
// create no printer-settings key.
TEST_F(ConvertDocumentTest, JobsThatCannotRunChangeNothingAndStartNothing) {
    const std::string missing = folder.Path("missing.doc");
    // 300 characters plus the folder path go past the 255 bytes the printer takes, so configuring
    // the printer fails and the length check chooses the message.
    const std::string overlong = folder.Path(std::string(300, 'o') + ".pdf");
    const struct {
        const char* name;
        std::string input;
        std::string output;
        contract::ConversionFailure failure;
    } cases[] = {
        {"missing input",
         missing,
         output,
         {"open", missing, "the document does not exist or cannot be reached"}},
        {"output too long",
         input,
         overlong,
         {"prepare the printer", input,
          "the output path is longer than the printer takes (255 bytes)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<CallLog>();
        ScopedClass word("Word.Application", testing::HandOut(WordThatPrints(log)));
        EXPECT_EQ(ConvertDocument(c.input, c.output, clock), c.failure);
        // No logged call means no application was started.
        EXPECT_TRUE(log->calls.empty());
        EXPECT_EQ(DefaultPrinter(), kOtherPrinter);
        EXPECT_FALSE(platform::Registry::CurrentUser().KeyExists(kPrinterSettingsKey));
    }
}

// A driver failure is returned as it is and the wait is skipped, so the fake clock never sleeps.
TEST_F(ConvertDocumentTest, FailedDriverGivesZeroWithoutWaiting) {
    auto log = std::make_shared<CallLog>();
    // The first logged call fails, so the driver gives up before printing.
    log->failAtCall = 1;  // Documents.Open
    ScopedClass word("Word.Application", testing::HandOut(WordThatPrints(log)));
    EXPECT_EQ(ConvertDocument(input, output, clock),
              (contract::ConversionFailure{"print", input, "failing on purpose"}));
    EXPECT_EQ(clock.TotalSleptMs(), 0u);
    EXPECT_EQ(DefaultPrinter(), kOtherPrinter);
}

// A web page has no driver. Its message goes to standard output with no line end, the job still
// fails, and the default printer comes back.
TEST_F(ConvertDocumentTest, WebPageWritesTheMessageAndRestoresThePrinter) {
    const std::string page = folder.Path("page.html");
    std::ofstream(page) << "<html></html>";
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(ConvertDocument(page, output, clock));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Doesn't support this format at the moment!");
    EXPECT_EQ(DefaultPrinter(), kOtherPrinter);
}

// A lock that cannot be taken stops the job before anything starts or changes.
TEST_F(ConvertDocumentTest, AJobWithoutThePrinterLockDoesNotRun) {
    // A folder at the lock path cannot be opened as the lock file, so the lock is not held.
    ASSERT_TRUE(platform::CreateDirectories(PrinterJobLockPath()));  // cannot be opened
    auto log = std::make_shared<CallLog>();
    ScopedClass word("Word.Application", testing::HandOut(WordThatPrints(log)));
    const DriverResult failure = ConvertDocument(input, output, clock);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->step, "prepare the printer");
    EXPECT_NE(failure->reason.find(PrinterJobLockPath()), std::string::npos) << failure->reason;
    EXPECT_TRUE(log->calls.empty());
    EXPECT_FALSE(platform::PathExists(output));
    EXPECT_EQ(DefaultPrinter(), kOtherPrinter);
}

// While another lock is held, a second conversion stays blocked before it touches the printer
// settings, and it completes once that lock is released.
TEST_F(ConvertDocumentTest, SecondConversionWaitsForThePrinterLock) {
    auto log = std::make_shared<CallLog>();
    ScopedClass word("Word.Application", testing::HandOut(WordThatPrints(log)));
    auto held = std::make_unique<PrinterJobLock>();
    ASSERT_TRUE(held->Held());

    std::atomic<bool> done{false};
    DriverResult result;
    // The worker thread initializes automation for itself, since the fixture does so only on the
    // thread that runs SetUp.
    std::thread other([&] {
        platform::automation::Initialize();
        platform::FakeClock otherClock;
        result = ConvertDocument(input, output, otherClock);
        platform::automation::Uninitialize();
        done = true;
    });
    // After 300 ms the worker must still be waiting with no settings key written, which shows it
    // is blocked at the lock and not already printing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done);
    EXPECT_FALSE(platform::Registry::CurrentUser().KeyExists(kPrinterSettingsKey));
    // Releasing the lock lets the worker take it and convert.
    held.reset();
    other.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(result, std::nullopt);
}

}  // namespace
}  // namespace scrivola
