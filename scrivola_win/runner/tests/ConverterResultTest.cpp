// The converter's result lines as the runner reads them, and the name an
// output takes when it could not be encrypted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runner/ConverterResult.h"
#include "testing/PrivateHome.h"

namespace {

namespace fs = std::filesystem;
using runner::ResultLine;

TEST(ConverterResult, ParsesTheResultLineAndNothingElse) {
    struct Case {
        const char* line;
        std::optional<ResultLine> expected;
    };
    const std::vector<Case> cases = {
        {"/in/a.doc ==> /out/a.pdf, result=1", ResultLine{"/in/a.doc", "/out/a.pdf", 1}},
        {"/in/a.doc ==> /out/a.pdf, result=0\r", ResultLine{"/in/a.doc", "/out/a.pdf", 0}},
        {"/in/a b, c.doc ==> /out/a b, c.pdf, result=-1",
         ResultLine{"/in/a b, c.doc", "/out/a b, c.pdf", -1}},
        {"Folivosoft Inc: 33", std::nullopt},
        {"/in/a.doc ==> /out/a.pdf, result=", std::nullopt},
        {"/in/a.doc ==> /out/a.pdf, result=1x", std::nullopt},
        {"/in/a.doc ==> /out/a.pdf, result=1 ", std::nullopt},
        {"/in/a.doc, result=1", std::nullopt},
        {"scrivola: /in/a.doc: the document information could not be set", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runner::ParseResultLine(c.line), c.expected) << c.line;
    }
}

TEST(ConverterResult, LinesSplitAcrossChunksCountOnceWhole) {
    runner::ResultLineReader reader;
    reader.Feed("Folivosoft Inc: 49\n/in/a.doc ==> /out/a");
    reader.Feed(".pdf, res");
    reader.Feed("ult=1\nscrivola: /in/b.doc: cannot be read\n/in/b.doc ==> /out/b.pdf, result=0");
    EXPECT_EQ(reader.Lines().size(), 1u);
    reader.Finish();
    EXPECT_EQ(reader.Lines(), (std::vector<std::string>{"/in/a.doc ==> /out/a.pdf, result=1",
                                                        "/in/b.doc ==> /out/b.pdf, result=0"}));
}

TEST(ConverterResult, TheResultForAnInputIsTheLineThatNamesItExactly) {
    const std::vector<std::string> lines = {
        "/in/a.doc ==> /out/a.pdf, result=1",
        // The note on an unsupported format stands in front of the line.
        "Doesn't support this format at the moment!/in/page.htm ==> /out/page.pdf, result=0",
        // An input whose name holds the arrow itself.
        "/in/x ==> y.doc ==> /out/x ==> y.pdf, result=1",
        "/in/a.doc.old ==> /out/a.pdf, result=0",
    };
    EXPECT_EQ(runner::ResultFor(lines, "/in/a.doc"), (ResultLine{"/in/a.doc", "/out/a.pdf", 1}));
    EXPECT_EQ(runner::ResultFor(lines, "/in/page.htm"),
              (ResultLine{"/in/page.htm", "/out/page.pdf", 0}));
    EXPECT_EQ(runner::ResultFor(lines, "/in/x ==> y.doc"),
              (ResultLine{"/in/x ==> y.doc", "/out/x ==> y.pdf", 1}));
    EXPECT_EQ(runner::ResultFor(lines, "/in/missing.doc"), std::nullopt);
    EXPECT_EQ(runner::ResultFor(lines, "/in/a"), std::nullopt);
    EXPECT_EQ(runner::ResultFor(lines, ""), std::nullopt);
}

TEST(ConverterResult, AnUnprotectedOutputTakesANameThatSaysSo) {
    EXPECT_EQ(runner::UnprotectedName("/out/report.pdf"), "/out/report (not encrypted).pdf");
    EXPECT_EQ(runner::UnprotectedName("/out/my.report.PDF"), "/out/my.report (not encrypted).PDF");

    testsupport::PrivateHome home;
    const fs::path out = home.Files();
    const auto write = [](const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    };
    write(out / "report (not encrypted).pdf", "earlier");
    write(out / "report.pdf", "plain");
    const std::optional<std::string> moved = runner::MoveToUnprotectedName(out / "report.pdf");
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, (out / "report (not encrypted)000.pdf").string());
    EXPECT_FALSE(fs::exists(out / "report.pdf"));
    EXPECT_EQ(testsupport::ReadFile(out / "report (not encrypted).pdf"), "earlier");
    EXPECT_EQ(testsupport::ReadFile(*moved), "plain");
    EXPECT_FALSE(runner::MoveToUnprotectedName(out / "missing.pdf"));
}

// What the user is told about one conversion of a list of documents.
TEST(ConverterResult, FailuresNameEachDocumentWithoutASuccessAndWhy) {
    using runner::ConverterRun;
    using runner::RunFailure;
    const std::vector<std::string> documents = {"/in/a.doc", "/in/b.doc", "/in/c.doc"};
    const auto ran = [](std::vector<std::string> results) {
        runner::ConversionOutcome outcome;
        outcome.output = "/out/all.pdf";
        outcome.run = ConverterRun::kRan;
        outcome.written = platform::FileStamp{};
        outcome.results = std::move(results);
        return outcome;
    };
    struct Case {
        const char* name;
        runner::ConversionOutcome outcome;
        std::vector<RunFailure> expected;
    };
    runner::ConversionOutcome withReason =
        ran({"/in/a.doc ==> /out/all.pdf, result=1", "/in/b.doc ==> /out/all.pdf, result=0"});
    withReason.failures = {{"/in/b.doc", "/out/all.pdf", "the document is damaged"}};
    runner::ConversionOutcome stopped = ran({"/in/a.doc ==> /out/all.pdf, result=1"});
    stopped.run = ConverterRun::kStopped;
    runner::ConversionOutcome stoppedEmpty = stopped;
    stoppedEmpty.written.reset();
    runner::ConversionOutcome notStarted;
    runner::ConversionOutcome refused;
    refused.refusal = "the path is too long for the converter";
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
    runner::ConversionOutcome zero = ran({"/in/a.doc ==> /out/a.pdf, result=0"});
    EXPECT_EQ(runner::FailuresOf(zero, {"/in/a.doc"}),
              (std::vector<RunFailure>{{"/in/a.doc", std::string(runner::kNoReasonGiven)}}));
}

}  // namespace
