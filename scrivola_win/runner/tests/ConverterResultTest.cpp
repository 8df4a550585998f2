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

}  // namespace
