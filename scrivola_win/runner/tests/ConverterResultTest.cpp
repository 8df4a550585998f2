// What the runner makes of a conversion: the name an output takes when it
// could not be encrypted, and what the user is told.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "contract/ConverterEvents.h"
#include "runner/ConverterResult.h"
#include "testing/PrivateHome.h"

namespace {

namespace fs = std::filesystem;
// The marker goes in before the last extension only, and the extension keeps its case:
// "my.report.PDF" splits at its final dot.
TEST(ConverterResult, AnUnprotectedOutputTakesANameThatSaysSo) {
    EXPECT_EQ(runner::UnprotectedName("/out/report.pdf"), "/out/report (not encrypted).pdf");
    EXPECT_EQ(runner::UnprotectedName("/out/my.report.PDF"), "/out/my.report (not encrypted).PDF");

    // A private folder for the files, so what this test writes cannot meet another test's files.
    testsupport::PrivateHome home;
    const fs::path out = home.Files();
    const auto write = [](const fs::path& file, const std::string& text) {
        // The temporary ofstream closes at the end of the statement, so the text is in the file
        // before the next line reads or moves it.
        std::ofstream(file, std::ios::binary) << text;
    };
    // The plain unprotected name is already taken, so the move must choose a free one: the number
    // goes after the name and before the extension, giving "report (not encrypted)000.pdf".
    write(out / "report (not encrypted).pdf", "earlier");
    write(out / "report.pdf", "plain");
    const std::optional<std::string> moved = runner::MoveToUnprotectedName(out / "report.pdf");
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, (out / "report (not encrypted)000.pdf").string());
    // The file is renamed, not copied. The earlier file under the taken name keeps its text.
    EXPECT_FALSE(fs::exists(out / "report.pdf"));
    EXPECT_EQ(testsupport::ReadFile(out / "report (not encrypted).pdf"), "earlier");
    EXPECT_EQ(testsupport::ReadFile(*moved), "plain");
    // A source that does not exist gives nullopt.
    EXPECT_FALSE(runner::MoveToUnprotectedName(out / "missing.pdf"));
}

// What the user is told about one conversion of a list of documents.
TEST(ConverterResult, FailuresNameEachDocumentWithoutASuccessAndWhy) {
    using runner::ConverterRun;
    using runner::RunFailure;
    const std::vector<std::string> documents = {"/in/a.doc", "/in/b.doc", "/in/c.doc"};
    // Outcomes from the converter's lines, as its callers read them.
    const auto ran = [](std::vector<std::string> lines) {
        runner::ConversionOutcome outcome;
        outcome.output = "/out/all.pdf";
        outcome.run = ConverterRun::kRan;
        // A written stamp means the output exists. stoppedEmpty resets it to show a run stopped
        // before any output.
        outcome.written = platform::FileStamp{};
        contract::EventReader reader;
        for (const std::string& line : lines) {
            reader.Feed(line + "\n");
        }
        outcome.results = reader.Results();
        outcome.failures = reader.Failures();
        return outcome;
    };
    struct Case {
        const char* name;
        runner::ConversionOutcome outcome;
        std::vector<RunFailure> expected;
    };
    // a has result=1, b has result=0 plus a failed line with a reason, and c has no line. So a is
    // not listed, b gets the converter's reason and c gets kNoResultReason.
    const runner::ConversionOutcome withReason =
        ran({"/in/a.doc ==> /out/all.pdf, result=1", "/in/b.doc ==> /out/all.pdf, result=0",
             "/in/b.doc ==> /out/all.pdf, failed: the document is damaged"});
    // Stopped after a was converted: only b and c are listed, both with kStoppedReason.
    runner::ConversionOutcome stopped = ran({"/in/a.doc ==> /out/all.pdf, result=1"});
    stopped.run = ConverterRun::kStopped;
    // Without a written output even a counts as stopped, so every document is listed.
    runner::ConversionOutcome stoppedEmpty = stopped;
    stoppedEmpty.written.reset();
    // A default outcome never ran, so every document gets kNotStartedReason.
    runner::ConversionOutcome notStarted;
    runner::ConversionOutcome refused;
    // A refusal becomes the reason for every document.
    refused.refusal = "the path is too long for the converter";
    // All three documents converted, but protection failed. The failures then name the output and
    // not the documents: one row saying where the unprotected copy went, and one for that copy
    // with viewProblem.
    runner::ConversionOutcome unprotected =
        ran({"/in/a.doc ==> /out/all.pdf, result=1", "/in/b.doc ==> /out/all.pdf, result=1",
             "/in/c.doc ==> /out/all.pdf, result=1"});
    unprotected.protection = runner::Protection::kFailed;
    unprotected.protectionProblem = "no room";
    unprotected.unprotectedPath = "/out/all (not encrypted).pdf";
    unprotected.viewProblem = "it could not be opened for viewing: the file was not found";

    const Case cases[] = {
        {"all converted",
         ran({"/in/a.doc ==> /out/all.pdf, result=1", "/in/b.doc ==> /out/all.pdf, result=1",
              "/in/c.doc ==> /out/all.pdf, result=1"}),
         {}},
        {"a reason, none given, no line",
         withReason,
         {{"/in/b.doc", "the document is damaged"},
          {"/in/c.doc", std::string(runner::kNoResultReason)}}},
        {"stopped after a document was in",
         stopped,
         {{"/in/b.doc", std::string(runner::kStoppedReason)},
          {"/in/c.doc", std::string(runner::kStoppedReason)}}},
        {"stopped before the output was there",
         stoppedEmpty,
         {{"/in/a.doc", std::string(runner::kStoppedReason)},
          {"/in/b.doc", std::string(runner::kStoppedReason)},
          {"/in/c.doc", std::string(runner::kStoppedReason)}}},
        {"not started",
         notStarted,
         {{"/in/a.doc", std::string(runner::kNotStartedReason)},
          {"/in/b.doc", std::string(runner::kNotStartedReason)},
          {"/in/c.doc", std::string(runner::kNotStartedReason)}}},
        {"refused",
         refused,
         {{"/in/a.doc", refused.refusal},
          {"/in/b.doc", refused.refusal},
          {"/in/c.doc", refused.refusal}}},
        {"converted, left unprotected, not opened",
         unprotected,
         {{"/out/all.pdf",
           "could not be encrypted (no room); it was kept without protection as "
           "/out/all (not encrypted).pdf"},
          {"/out/all (not encrypted).pdf", unprotected.viewProblem}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runner::FailuresOf(c.outcome, documents), c.expected);
    }
    // A single document with result=0 and no failed line gets kNoReasonGiven. That is a different
    // text from kNoResultReason, which is for a document with no line at all.
    runner::ConversionOutcome zero = ran({"/in/a.doc ==> /out/a.pdf, result=0"});
    EXPECT_EQ(runner::FailuresOf(zero, {"/in/a.doc"}),
              (std::vector<RunFailure>{{"/in/a.doc", std::string(runner::kNoReasonGiven)}}));
}

}  // namespace
