// The converter's lines: written byte for byte as callers have always read
// them, read back into the same events however the stream is cut.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "contract/ConverterEvents.h"

namespace contract {
namespace {

// Built once and shared by the tests; the cases hold commas, the arrow inside an input, ",
// result=1" inside an output and an empty output, all of which must still parse back.
const std::vector<ResultEvent>& Results() {
    static const std::vector<ResultEvent> results = {
        {"/in/a.doc", "/out/a.pdf", 1},
        {"/in/b.doc", "/out/b.pdf", 0},
        {"/in/a b, c.doc", "/out/a b, c.pdf", -1},
        {"/in/\xC3\xA9t\xC3\xA9 \"q\" \\x.doc", "/out/\xC3\xA9t\xC3\xA9.pdf", 1},
        {"/in/x ==> y.doc", "/out/x.pdf, result=1", 0},
        {"/in/empty-output.doc", "", 0},
    };
    return results;
}

// Failure cases include quotes in the reason, an empty reason, and a line without output whose
// reason itself holds ", failed: ".
const std::vector<FailureEvent>& Failures() {
    static const std::vector<FailureEvent> failures = {
        {"/in/a.doc", "/out/a.pdf", "LibreOffice cannot open this document"},
        {"/in/a b, c.doc", "/out/a b, c.pdf", "the printer wrote no file within 120 s"},
        {"/in/\xC3\xA9.docx", "/out/\xC3\xA9.pdf", "the document is \"password\"-protected"},
        {"/in/no-reason.doc", "/out/x.pdf", ""},
        {"/in/z.doc", "", "its pages could not be merged into /o, failed: x.pdf"},
    };
    return failures;
}

TEST(ConverterEventsTest, LinesAreWrittenAsTheConverterAlwaysWroteThem) {
    // The prefix and newline are fixed text that readers match byte for byte.
    EXPECT_EQ(FormatProgressLine(33), "Folivosoft Inc: 33\n");
    EXPECT_EQ(FormatProgressLine(0), "Folivosoft Inc: 0\n");
    // The %s and %d in the paths come out unchanged.
    EXPECT_EQ(FormatResultLine({"/in/a %s.doc", "/out/a %d.pdf", 1}),
              "/in/a %s.doc ==> /out/a %d.pdf, result=1\n");
    EXPECT_EQ(FormatResultLine({"a.doc", "", 0}), "a.doc ==> , result=0\n");
    EXPECT_EQ(FormatFailureLine({"/in/a.doc", "/out/a.pdf", "why"}),
              "/in/a.doc ==> /out/a.pdf, failed: why\n");
    // A reason never breaks the line.
    EXPECT_EQ(FormatFailureLine({"a.doc", "a.pdf", "one\ntwo\r\nthree"}),
              "a.doc ==> a.pdf, failed: one two  three\n");
}

TEST(ConverterEventsTest, EventsSurviveTheRoundTrip) {
    for (const ResultEvent& event : Results()) {
        const std::string line = FormatResultLine(event);
        // The result is looked up by its known input through ResultFor, which settles lines whose
        // input or output holds the arrow or ", result=".
        EXPECT_EQ(ResultFor({*ParseResultLine(line)}, event.input), event) << line;
        EXPECT_FALSE(ParseFailureLine(line)) << line;
    }
    for (const FailureEvent& event : Failures()) {
        const std::string line = FormatFailureLine(event);
        EXPECT_EQ(ParseFailureLine(line), event) << line;
        EXPECT_EQ(FailureFor({*ParseFailureLine(line)}, event.input), event) << line;
        EXPECT_FALSE(ParseResultLine(line)) << line;
    }
    // Progress values 0 through 100 read back as the number written.
    for (const int percent : {0, 24, 99, 100}) {
        EXPECT_EQ(FirstProgressNumber(FormatProgressLine(percent)), percent);
    }
}

// Only a whole result line parses: one trailing \r or \n is allowed, while an empty, junk-ended,
// blank-ended or ten-digit number is rejected.
TEST(ConverterEventsTest, ParsesTheResultLineAndNothingElse) {
    const std::pair<const char*, std::optional<ResultEvent>> cases[] = {
        {"/in/a.doc ==> /out/a.pdf, result=1", ResultEvent{"/in/a.doc", "/out/a.pdf", 1}},
        {"/in/a.doc ==> /out/a.pdf, result=0\r", ResultEvent{"/in/a.doc", "/out/a.pdf", 0}},
        {"/in/a.doc ==> /out/a.pdf, result=0\n", ResultEvent{"/in/a.doc", "/out/a.pdf", 0}},
        {"/in/a b, c.doc ==> /out/a b, c.pdf, result=-1",
         ResultEvent{"/in/a b, c.doc", "/out/a b, c.pdf", -1}},
        {"Folivosoft Inc: 33", std::nullopt},
        {"/in/a.doc ==> /out/a.pdf, result=", std::nullopt},
        {"/in/a.doc ==> /out/a.pdf, result=1x", std::nullopt},
        {"/in/a.doc ==> /out/a.pdf, result=1 ", std::nullopt},
        {"/in/a.doc ==> /out/a.pdf, result=1234567890", std::nullopt},
        {"/in/a.doc, result=1", std::nullopt},
        {"scrivola: /in/a.doc: the document information could not be set", std::nullopt},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(ParseResultLine(line), expected) << line;
    }
    // A failure line needs both the arrow and the comma before failed:.
    EXPECT_FALSE(ParseFailureLine("/in/a.doc: failed: no arrow"));
    EXPECT_FALSE(ParseFailureLine("/in/a.doc ==> /out/a.pdf failed: no comma"));
}

// The number after the first prefix, even one after other lines, is read like a decimal
// conversion: blanks and a sign are skipped and a non-digit gives 0; a truncated or differently
// cased prefix gives nothing.
TEST(ConverterEventsTest, ProgressIsTheFirstNumberAfterThePrefix) {
    const std::pair<const char*, std::optional<long long>> cases[] = {
        {"Folivosoft Inc: 24\n", 24},
        {"Folivosoft Inc: 24\nFolivosoft Inc: 49\n", 24},
        {"a.doc ==> a.pdf, result=1\nFolivosoft Inc: 49\n", 49},
        {"Folivosoft Inc: 150\n", 150},
        {"Folivosoft Inc:    +7\n", 7},
        {"Folivosoft Inc: -5\n", -5},
        {"Folivosoft Inc: abc\n", 0},
        {"Folivosoft Inc: ", 0},
        {"Folivosoft In", std::nullopt},
        {"folivosoft inc: 50\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [chunk, expected] : cases) {
        EXPECT_EQ(FirstProgressNumber(chunk), expected) << chunk;
    }
    // A huge number stays huge instead of wrapping into the bar's range.
    EXPECT_GT(FirstProgressNumber("Folivosoft Inc: 99999999999999999999999\n"), 100);
}

// Both streams of a run, as the converter writes them.
std::string Stdout() {
    // Progress lines sit between result lines, so the reader must skip them while splitting the
    // stream.
    std::string text = FormatProgressLine(24);
    for (const ResultEvent& event : Results()) {
        text += FormatResultLine(event) + FormatProgressLine(49);
    }
    return text;
}

std::string Stderr() {
    // A line that is no event must be ignored without disturbing the failures after it.
    std::string text = "scrivola: a note that is no event\n";
    for (const FailureEvent& event : Failures()) {
        text += FormatFailureLine(event);
    }
    return text;
}

// Cuts each stream into chunks of 1, 2, 3, 7 and 64 bytes and whole, so lines and even the arrow
// are split across Feed calls.
TEST(ConverterEventsTest, TheReaderFindsEveryLineHoweverTheStreamIsCut) {
    for (const std::string& stream : {Stdout(), Stderr()}) {
        for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                       std::size_t{7}, std::size_t{64}, stream.size()}) {
            EventReader reader;
            for (std::size_t at = 0; at < stream.size(); at += size) {
                reader.Feed(std::string_view(stream).substr(at, size));
            }
            reader.Finish();
            SCOPED_TRACE(size);
            // Stdout() is rebuilt to tell which of the two streams this is.
            if (stream == Stdout()) {
                ASSERT_EQ(reader.Results().size(), Results().size());
                EXPECT_TRUE(reader.Failures().empty());
                for (const ResultEvent& event : Results()) {
                    EXPECT_EQ(ResultFor(reader.Results(), event.input), event) << event.input;
                }
            } else {
                EXPECT_TRUE(reader.Results().empty());
                // Failures keep the order in which their lines arrived.
                EXPECT_EQ(reader.Failures(), Failures());
            }
        }
    }
}

TEST(ConverterEventsTest, TheReaderEndsAnUnfinishedLineAndCutsEndlessOnes) {
    EventReader reader;
    // Nothing parses until a newline ends the line: after two pieces there is still no result.
    reader.Feed("/in/a.doc ==> /out/a");
    reader.Feed(".pdf, res");
    EXPECT_TRUE(reader.Results().empty());
    reader.Feed("ult=1\n/in/b.doc ==> /out/b.pdf, result=0");
    // The newline completes the first line; the second waits without one.
    EXPECT_EQ(reader.Results().size(), 1u);
    // Finish parses the line left unterminated at the end.
    reader.Finish();
    EXPECT_EQ(reader.Results(), (std::vector<ResultEvent>{{"/in/a.doc", "/out/a.pdf", 1},
                                                          {"/in/b.doc", "/out/b.pdf", 0}}));

    // Past the limit the rest of the line is dropped, and the next line counts again.
    EventReader endless;
    const std::string head = "/in/c.doc ==> /out/c.pdf, failed: ";
    // The head plus 40 feeds of 4096 bytes passes kMaxLineLength; the kept line is exactly the
    // limit, so the reason holds the limit minus the head's length.
    endless.Feed(head);
    for (int i = 0; i < 40; ++i) {
        endless.Feed(std::string(4096, 'x'));
    }
    // The newline ends the overlong line, and the line after it is read in full again.
    endless.Feed("\n/in/d.doc ==> /out/d.pdf, result=1\n");
    ASSERT_EQ(endless.Failures().size(), 1u);
    EXPECT_EQ(endless.Failures()[0].reason.size(), EventReader::kMaxLineLength - head.size());
    EXPECT_EQ(endless.Results(), (std::vector<ResultEvent>{{"/in/d.doc", "/out/d.pdf", 1}}));
}

// Lookups match the input exactly and the last match wins: "/in/a" and "/in/a.doc.old" don't count
// for "/in/a.doc", and an empty input matches nothing.
TEST(ConverterEventsTest, TheEventForAnInputIsTheLastThatNamesItExactly) {
    std::vector<ResultEvent> results;
    for (const char* line : {
             "/in/a.doc ==> /out/a.pdf, result=0",
             "/in/a.doc ==> /out/a.pdf, result=1",
             // The note on an unsupported format stands in front of the line.
             "Doesn't support this format at the moment!/in/page.htm ==> /out/page.pdf, result=0",
             // An input whose name holds the arrow itself.
             "/in/x ==> y.doc ==> /out/x ==> y.pdf, result=1",
             "/in/a.doc.old ==> /out/a.pdf, result=0",
         }) {
        results.push_back(*ParseResultLine(line));
    }
    // Two lines name /in/a.doc; the later one, with result=1, is returned.
    EXPECT_EQ(ResultFor(results, "/in/a.doc"), (ResultEvent{"/in/a.doc", "/out/a.pdf", 1}));
    // The unsupported-format note in front of the line does not stop /in/page.htm from being
    // found.
    EXPECT_EQ(ResultFor(results, "/in/page.htm"),
              (ResultEvent{"/in/page.htm", "/out/page.pdf", 0}));
    // An input holding the arrow is found with its own arrow intact.
    EXPECT_EQ(ResultFor(results, "/in/x ==> y.doc"),
              (ResultEvent{"/in/x ==> y.doc", "/out/x ==> y.pdf", 1}));
    EXPECT_EQ(ResultFor(results, "/in/missing.doc"), std::nullopt);
    EXPECT_EQ(ResultFor(results, "/in/a"), std::nullopt);
    EXPECT_EQ(ResultFor(results, ""), std::nullopt);

    std::vector<FailureEvent> failures;
    for (const char* line : {
             "/in/a.doc ==> /out/a.pdf, failed: first",
             "/in/x ==> y.doc ==> /out/x.pdf, failed: arrow in the name",
             "/in/a.doc ==> /out/a.pdf, failed: second",
         }) {
        failures.push_back(*ParseFailureLine(line));
    }
    // The second /in/a.doc failure wins even though another failure came between them.
    EXPECT_EQ(FailureFor(failures, "/in/a.doc"),
              (FailureEvent{"/in/a.doc", "/out/a.pdf", "second"}));
    EXPECT_EQ(FailureFor(failures, "/in/x ==> y.doc"),
              (FailureEvent{"/in/x ==> y.doc", "/out/x.pdf", "arrow in the name"}));
    EXPECT_EQ(FailureFor(failures, "/in/a"), std::nullopt);
    EXPECT_EQ(FailureFor(failures, ""), std::nullopt);
}

}  // namespace
}  // namespace contract
