/*
 * Checks how documents reach a driver: ChooseDriver must map only the last extension of the final
 * path segment, case-insensitively, to a driver or None. PrintDocument is then tested with
 * recording servers registered under application class names; each server is named after its
 * class, so the prefix of the first logged call shows which application was started. Web pages are
 * refused with a message on standard output, unknown extensions fail silently without starting
 * anything, and known formats reach their application.
 */
#include <gtest/gtest.h>

#include "RecordingServer.h"
#include "drivers/FormatDispatch.h"

namespace scrivola {
namespace {

// Only the final extension of the last path segment counts: "archive.doc.zip" and
// "folder.doc/readme" give None, as does a name with no dot.
TEST(FormatDispatchTest, ExtensionChoosesTheDriverWithoutRegardToCase) {
    const struct {
        const char* input;
        DocumentDriver driver;
    } cases[] = {
        {"REPORT.DOC", DocumentDriver::Word},      {"notes.Txt", DocumentDriver::Word},
        {"/a/letter.rtf", DocumentDriver::Word},   {"sheet.XLS", DocumentDriver::Excel},
        {"talk.ppt", DocumentDriver::PowerPoint},  {"plan.vsd", DocumentDriver::Visio},
        {"scan.Pdf", DocumentDriver::Acrobat},     {"page.html", DocumentDriver::WebPage},
        {"page.HTM", DocumentDriver::WebPage},     {"a.docx", DocumentDriver::Word},
        {"b.xlsx", DocumentDriver::Excel},         {"c.ODT", DocumentDriver::Word},
        {"d.csv", DocumentDriver::Excel},          {"e.pptx", DocumentDriver::PowerPoint},
        {"f.odp", DocumentDriver::PowerPoint},     {"g.vsdx", DocumentDriver::Visio},
        {"h.odg", DocumentDriver::Visio},          {"setup.exe", DocumentDriver::None},
        {"archive.doc.zip", DocumentDriver::None}, {"folder.doc/readme", DocumentDriver::None},
        {"noextension", DocumentDriver::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseDriver(c.input), c.driver) << c.input;
    }
}

class PrintDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::automation::Initialize(); }
    void TearDown() override { platform::automation::Uninitialize(); }
};

// The output must match exactly, with no trailing newline, and the failure names the step "choose
// the application".
TEST_F(PrintDocumentTest, WebPageWritesTheMessageWithoutLineEndAndFails) {
    ::testing::internal::CaptureStdout();
    const DriverResult result = PrintDocument("page.html");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Doesn't support this format at the moment!");
    EXPECT_EQ(result, (contract::ConversionFailure{"choose the application", "page.html",
                                                   "documents of this format are not supported"}));
}

// Registers every application class with servers sharing one log, so starting any of them and
// calling it would leave a line in the log.
TEST_F(PrintDocumentTest, UnknownExtensionIsSilentAndStartsNoApplication) {
    auto log = std::make_shared<testing::CallLog>();
    std::vector<std::unique_ptr<testing::ScopedClass>> classes;
    for (const char* progId : {"Word.Application", "Excel.Application", "PowerPoint.Application",
                               "Visio.Application", "AcroExch.App", "AcroExch.AVDoc"}) {
        classes.push_back(std::make_unique<testing::ScopedClass>(
            progId, testing::HandOut(testing::RecordingServer::Make(progId, log))));
    }
    for (const char* input : {"archive.zip", "setup.exe"}) {
        ::testing::internal::CaptureStdout();
        // PrintDocument runs twice per input, both times inside the capture, so neither run may
        // write anything.
        ASSERT_TRUE(PrintDocument(input));
        EXPECT_EQ(PrintDocument(input)->reason, "documents of this format are not supported");
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    }
    // An empty log after both inputs shows that no started application was called.
    EXPECT_TRUE(log->calls.empty());
}

// Each server carries its class name, so rfind(progId, 0) == 0 checks that the first logged call
// went to that class; the servers answer nothing, so the result is ignored.
TEST_F(PrintDocumentTest, DocumentGoesToItsApplication) {
    const struct {
        const char* input;
        const char* progId;
    } cases[] = {{"REPORT.DOC", "Word.Application"},
                 {"b.xls", "Excel.Application"},
                 {"c.PPT", "PowerPoint.Application"},
                 {"d.vsd", "Visio.Application"},
                 {"e.pdf", "AcroExch.App"}};
    for (const auto& c : cases) {
        auto log = std::make_shared<testing::CallLog>();
        testing::ScopedClass app(c.progId,
                                 testing::HandOut(testing::RecordingServer::Make(c.progId, log)));
        PrintDocument(c.input);
        ASSERT_FALSE(log->calls.empty()) << c.input;
        EXPECT_EQ(log->calls.front().rfind(c.progId, 0), 0u) << log->calls.front();
    }
}

}  // namespace
}  // namespace scrivola
