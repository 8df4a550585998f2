// The converter's request: what a caller writes is what the converter reads,
// and the converter keeps its own reading of odd command lines.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "OptionScanner.h"
#include "contract/ArgumentQuoting.h"
#include "contract/ConversionRequest.h"
#include "platform/Process.h"

namespace contract {
namespace {

// argv as the process receives it: the program path first.
class Argv {
  public:
    // Keeps the strings plus a pointer array into them that ends in null, like argv[argc]; the
    // pointers refer to this object's own strings, so they are valid only while it lives and
    // m_texts is unchanged.
    explicit Argv(std::vector<std::string> texts) : m_texts(std::move(texts)) {
        for (const std::string& text : m_texts) {
            m_pointers.push_back(text.c_str());
        }
        m_pointers.push_back(nullptr);
    }
    int Count() const { return static_cast<int>(m_texts.size()); }
    const char* const* Vector() const { return m_pointers.data(); }

  private:
    std::vector<std::string> m_texts;
    std::vector<const char*> m_pointers;
};

std::optional<ConversionRequest> ParseVector(std::vector<std::string> arguments) {
    const Argv argv(std::move(arguments));
    return ParseArguments(argv.Count(), argv.Vector());
}

// Puts the program name in front, because the scanner starts at index 1 and would otherwise take
// the first option as the program path.
std::optional<ConversionRequest> Parse(std::initializer_list<std::string> arguments) {
    std::vector<std::string> texts{"scrivola"};
    texts.insert(texts.end(), arguments);
    return ParseVector(std::move(texts));
}

// Starts from a request with a non-empty input, since a request with an empty input is refused
// when parsed.
ConversionRequest With(void (*change)(ConversionRequest&)) {
    ConversionRequest request;
    request.input = "/home/u/a.doc";
    change(request);
    return request;
}

// The requests a caller can make, with the values that are hard to carry.
std::vector<std::pair<const char*, ConversionRequest>> Requests() {
    // Each case is formatted and parsed back in the round-trip test, so every field set here must
    // come back equal, including values that need quoting or escaping.
    return {
        {"defaults", With([](ConversionRequest&) {})},
        {"every field", With([](ConversionRequest& r) {
             r.output = "/out/a.pdf";
             r.collisionMode = CollisionMode::kAppend;
             r.pageWidth = 612;
             r.pageHeight = 792;
             r.colorMode = 1;
             r.resolution = 600;
             // Zero differs from the default of 1, so the option has to be written and read back.
             r.optionZ = 0;
             r.optionC = 7;
             r.optionQ = 5;
             // A negative value is written as "-9", which the scanner still takes as the value
             // because a value option always consumes the next argument.
             r.optionV = -9;
             r.viewAfterConversion = true;
             r.subject = "Subj";
             r.title = "Title";
             r.author = "Auth";
             r.keywords = "k1, k2";
         })},
        {"blanks and tabs", With([](ConversionRequest& r) {
             r.input = "/home/u/my docs/a b.doc";
             r.output = " lead\tand trail ";
             r.title = "two  words";
         })},
        {"quotes", With([](ConversionRequest& r) {
             r.input = "/in/\"quoted\".doc";
             r.title = "\"";
             r.author = "say \"hi\" \\\"twice\\\"";
         })},
        {"backslashes", With([](ConversionRequest& r) {
             // The trailing backslash lands right before the closing quote, so it must be doubled
             // to keep that quote closing the value.
             r.input = "C:\\dir with blank\\";
             r.output = "/out\\\\";
             r.subject = "\\";
             r.keywords = "a\\\"b\\\\";
         })},
        {"non-ASCII", With([](ConversionRequest& r) {
             // Multi-byte UTF-8 sequences must pass through quoting and splitting byte for byte.
             r.input = "/home/u/\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.docx";
             r.title = "R\xC3\xA9sum\xC3\xA9 \xF0\x9F\x93\x84";
         })},
        {"values that look like options", With([](ConversionRequest& r) {
             // Each value is itself a letter of the option string; it must stay a value because
             // the scanner takes the next argument whatever it starts with.
             r.input = "-i";
             r.output = "-o";
             r.title = "-V";
             r.keywords = "-?";
         })},
        {"empty output and information", With([](ConversionRequest& r) {
             // Empty text fields are left off the command line, as the default line shows no -o or
             // -t, and they parse back as empty.
             r.output.clear();
             r.title.clear();
         })},
        {"unknown collision mode kept",
         With([](ConversionRequest& r) { r.collisionMode = static_cast<CollisionMode>(7); })},
        {"longest values", With([](ConversionRequest& r) {
             // Exactly at the length limits; one more character makes parsing fail, as the
             // malformed-line test checks.
             r.input = std::string(kMaxPathLength, 'p');
             r.output = std::string(kMaxPathLength, 'o');
             r.title = std::string(kMaxInfoText, 't');
         })},
        {"number limits", With([](ConversionRequest& r) {
             // The int32 extremes come back because the decimal conversion saturates only beyond
             // them: "-2147483648" has magnitude 2^31, which negates to the minimum exactly.
             r.pageWidth = std::numeric_limits<std::int32_t>::max();
             r.pageHeight = std::numeric_limits<std::int32_t>::min();
             // 1 is the lowest resolution kept as given; 0 would become 300.
             r.resolution = 1;
         })},
    };
}

// Each request must survive two paths: the argument vector straight into the parser, and the
// quoted one-line form split back by the platform.
TEST(ConversionRequestTest, RequestsSurviveTheArgumentsAndTheCommandLine) {
    for (const auto& [name, request] : Requests()) {
        SCOPED_TRACE(name);
        const std::vector<std::string> arguments = ToArguments("/opt/bin/scrivola", request);
        ASSERT_FALSE(arguments.empty());
        EXPECT_EQ(arguments.front(), "/opt/bin/scrivola");
        EXPECT_EQ(ParseVector(arguments), request);

        // The one-line form splits back into the same arguments.
        const std::string line = ToCommandLine("/opt/my bin/scrivola", request);
        // The program path holds a blank here, so the first split piece also checks that the path
        // is quoted.
        const std::vector<std::string> split = platform::SplitCommandLine(line);
        ASSERT_FALSE(split.empty()) << line;
        EXPECT_EQ(split.front(), "/opt/my bin/scrivola") << line;
        EXPECT_EQ(ParseVector(split), request) << line;
    }
}

// Text is always quoted and numbers bare; -p, -w, -h, -b and -r appear even at their defaults, -q,
// -o, -t and -V only when set, and -i comes last.
TEST(ConversionRequestTest, TheCommandLineQuotesTextAndLeavesNumbersBare) {
    EXPECT_EQ(ToCommandLine("/opt/bin/scrivola", With([](ConversionRequest&) {})),
              "\"/opt/bin/scrivola\" -p 0 -w 595 -h 0 -b 3 -r 100 -i \"/home/u/a.doc\"");
    // kRename is written as -p 3, and the title's quotes become backslash-quote inside the quoted
    // value.
    EXPECT_EQ(ToCommandLine("scrivola", With([](ConversionRequest& r) {
                                r.output = "/out/a.pdf";
                                r.collisionMode = CollisionMode::kRename;
                                r.title = "T \"x\"";
                                r.optionQ = 4;
                                r.viewAfterConversion = true;
                            })),
              "\"scrivola\" -o \"/out/a.pdf\" -p 3 -w 595 -h 0 -b 3 -r 100 -q 4 -t \"T \\\"x\\\"\" "
              "-V -i \"/home/u/a.doc\"");
}

TEST(ConversionRequestTest, QuotingAlwaysQuotesAndKeepsEveryValueWhole) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"two words", "\"two words\""},
        {"a\\b", "\"a\\b\""},
        {"back\\", "\"back\\\\\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
    };
    for (const auto& [value, quoted] : cases) {
        EXPECT_EQ(QuoteArgument(value), quoted) << value;
    }
    // Whatever the value, splitting its quoted form must give exactly that one argument, including
    // the empty string, tabs, newlines and %1.
    for (const std::string value : {"", "\"", "\"\"", "\\", "\\\\\"", "tab\there", "new\nline",
                                    "C:\\dir with blank\\", "%1", "\xC3\xA9\\"}) {
        EXPECT_EQ(platform::SplitCommandLine(QuoteArgument(value)), std::vector<std::string>{value})
            << QuoteArgument(value);
    }
}

// Every option letter in one command line; -p 2 maps to kAppend, and -V takes no value, so the
// next argument -w is read as an option.
TEST(ConversionRequestTest, EveryOptionSetsItsField) {
    const auto parsed =
        Parse({"-o",  "out.pdf",   "-j",  "Subj", "-t", "Title", "-a",        "Auth",
               "-k",  "Key words", "-p",  "2",    "-V", "-w",    "612",       "-h",
               "792", "-b",        "1",   "-z",   "0",  "-c",    "7",         "-q",
               "5",   "-r",        "600", "-v",   "9",  "-i",    "in put.doc"});
    ASSERT_TRUE(parsed);
    const ConversionRequest& r = *parsed;
    EXPECT_EQ(r.input, "in put.doc");
    EXPECT_EQ(r.output, "out.pdf");
    EXPECT_EQ(r.subject, "Subj");
    EXPECT_EQ(r.title, "Title");
    EXPECT_EQ(r.author, "Auth");
    EXPECT_EQ(r.keywords, "Key words");
    EXPECT_EQ(r.collisionMode, CollisionMode::kAppend);
    EXPECT_TRUE(r.viewAfterConversion);
    EXPECT_EQ(r.pageWidth, 612);
    EXPECT_EQ(r.pageHeight, 792);
    EXPECT_EQ(r.colorMode, 1);
    EXPECT_EQ(r.optionZ, 0);
    EXPECT_EQ(r.optionC, 7);
    EXPECT_EQ(r.optionQ, 5);
    EXPECT_EQ(r.resolution, 600);
    EXPECT_EQ(r.optionV, 9);
}

// Only -i is required; everything else takes the defaults checked below.
TEST(ConversionRequestTest, DefaultsWithOnlyAnInput) {
    const auto parsed = Parse({"-i", "a.doc"});
    ASSERT_TRUE(parsed);
    ConversionRequest expected;
    expected.input = "a.doc";
    EXPECT_EQ(*parsed, expected);
    EXPECT_EQ(parsed->output, "");
    EXPECT_EQ(parsed->pageWidth, 595);
    EXPECT_EQ(parsed->pageHeight, 0);
    EXPECT_EQ(parsed->colorMode, 3);
    EXPECT_EQ(parsed->optionZ, 1);
    EXPECT_EQ(parsed->optionC, 0);
    EXPECT_EQ(parsed->optionQ, 10);
    EXPECT_EQ(parsed->resolution, 100);
    EXPECT_EQ(parsed->optionV, 0);
    EXPECT_FALSE(parsed->viewAfterConversion);
    EXPECT_EQ(parsed->collisionMode, CollisionMode::kOverwrite);
}

// Anything outside 1 to 1200 becomes 300; "abc" converts to 0 and so also becomes 300, while both
// ends of the range are kept.
TEST(ConversionRequestTest, ResolutionOutsideOneTo1200Becomes300) {
    for (const auto& [given, expected] : std::vector<std::pair<std::string, int>>{
             {"0", 300}, {"-5", 300}, {"1201", 300}, {"abc", 300}, {"1", 1}, {"1200", 1200}}) {
        const auto parsed = Parse({"-r", given, "-i", "a.doc"});
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->resolution, expected) << given;
    }
}

// The collision mode is not range-checked: -1 stays -1, "x" converts to 0 and "2junk" to 2, since
// the conversion stops at the first non-digit.
TEST(ConversionRequestTest, TheCollisionModeIsKeptAsGiven) {
    for (const auto& [given, expected] : std::vector<std::pair<std::string, std::int32_t>>{
             {"0", 0}, {"3", 3}, {"4", 4}, {"-1", -1}, {"x", 0}, {"2junk", 2}}) {
        const auto parsed = Parse({"-p", given, "-i", "a.doc"});
        ASSERT_TRUE(parsed);
        EXPECT_EQ(static_cast<std::int32_t>(parsed->collisionMode), expected) << given;
    }
}

TEST(ConversionRequestTest, ScanningStopsAtTheFirstNonOption) {
    // An unknown letter ends option processing silently.
    auto parsed = Parse({"-i", "a.doc", "-x", "-o", "b.pdf"});
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->input, "a.doc");
    // -o b.pdf came after -x and was never read, so the output keeps its empty default.
    EXPECT_EQ(parsed->output, "");

    // So does a plain argument, before -i was read.
    EXPECT_FALSE(Parse({"-o", "out.pdf", "doc.doc", "-i", "a.doc"}));
}

TEST(ConversionRequestTest, ValuesAreTakenFromTheNextArgumentEvenWithADash) {
    // -t consumes the first -i as its title; the second -i then reads a.doc.
    auto parsed = Parse({"-t", "-i", "-i", "a.doc"});
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->title, "-i");
    EXPECT_EQ(parsed->input, "a.doc");

    // -V takes no value, so -i is read as the next option rather than swallowed.
    parsed = Parse({"-V", "-i", "a.doc"});
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->viewAfterConversion);
    EXPECT_EQ(parsed->input, "a.doc");

    // Only the second character counts: -ifile.doc is -i taking the next argument.
    parsed = Parse({"-ifile.doc", "b.doc", "-title", "T"});
    ASSERT_TRUE(parsed);
    // "-ifile.doc" counts as -i, whose value is b.doc, and the rest of that argument is ignored;
    // "-title" likewise acts as -t.
    EXPECT_EQ(parsed->input, "b.doc");
    EXPECT_EQ(parsed->title, "T");

    // A later occurrence overwrites an earlier one.
    parsed = Parse({"-p", "1", "-i", "a.doc", "-p", "3", "-i", "b.doc"});
    ASSERT_TRUE(parsed);
    // -p 3 replaced -p 1, and 3 is kRename.
    EXPECT_EQ(parsed->collisionMode, CollisionMode::kRename);
    EXPECT_EQ(parsed->input, "b.doc");
}

// Each of these must fail: no arguments, -? before or after the input, a missing or empty input, a
// plain first argument, "-" and "-:", and any path or text one character past its limit.
TEST(ConversionRequestTest, MalformedCommandLinesAskForTheUsageText) {
    const std::string longestPath(kMaxPathLength, 'p');
    const std::string longestText(kMaxInfoText, 't');
    EXPECT_FALSE(Parse({}));
    EXPECT_FALSE(Parse({"-?"}));
    EXPECT_FALSE(Parse({"-i", "a.doc", "-?"}));
    // A trailing -i gets the empty string as its value, which counts as no input.
    EXPECT_FALSE(Parse({"-i"}));
    EXPECT_FALSE(Parse({"-i", ""}));
    EXPECT_FALSE(Parse({"a.doc"}));
    EXPECT_FALSE(Parse({"-", "-i", "a.doc"}));
    EXPECT_FALSE(Parse({"-:", "-i", "a.doc"}));
    EXPECT_FALSE(Parse({"-i", longestPath + "x"}));
    EXPECT_FALSE(Parse({"-i", "a.doc", "-o", longestPath + "x"}));
    EXPECT_FALSE(Parse({"-t", longestText + "x", "-i", "a.doc"}));
    EXPECT_FALSE(Parse({"-k", longestText + "x", "-i", "a.doc"}));
    // A request with an empty input gives a command line the converter refuses.
    EXPECT_FALSE(ParseVector(ToArguments("scrivola", ConversionRequest{})));

    const auto longest = Parse({"-t", longestText, "-o", longestPath, "-i", longestPath});
    ASSERT_TRUE(longest);
    EXPECT_EQ(longest->title, longestText);
    EXPECT_EQ(longest->input, longestPath);
}

// Walks the scanner by hand over argc 5 (scrivola -abc x -V -q): index goes 1, 3, 4, then 6 when
// -q finds no next argument, and a later call sees index >= argc.
TEST(ConversionRequestTest, NextOptionReportsLettersValuesAndTheEnd) {
    const Argv argv({"scrivola", "-abc", "x", "-V", "-q"});
    OptionScanner scanner;
    const char* value = nullptr;
    EXPECT_EQ(NextOption(scanner, argv.Count(), argv.Vector(), kOptionString, value), 'a');
    EXPECT_STREQ(value, "x");
    EXPECT_EQ(NextOption(scanner, argv.Count(), argv.Vector(), kOptionString, value), 'V');
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(NextOption(scanner, argv.Count(), argv.Vector(), kOptionString, value), 'q');
    EXPECT_STREQ(value, "");  // a value option as the last argument
    EXPECT_EQ(scanner.index, 6);
    EXPECT_EQ(NextOption(scanner, argv.Count(), argv.Vector(), kOptionString, value),
              kEndOfOptions);
}

// "- 3" has a sign but no digit right after it, so it gives 0; twenty nines saturate at the int32
// maximum, or at the minimum when negative.
TEST(ConversionRequestTest, IntegersConvertLikeTheStandardDecimalConversion) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    for (const auto& [text, expected] :
         std::vector<std::pair<std::string, std::int32_t>>{{"42", 42},
                                                           {"  \t-5", -5},
                                                           {"+7", 7},
                                                           {"12abc", 12},
                                                           {"abc", 0},
                                                           {"", 0},
                                                           {"- 3", 0},
                                                           {"2147483647", kMax},
                                                           {"99999999999999999999", kMax},
                                                           {"-2147483648", kMin},
                                                           {"-99999999999999999999", kMin}}) {
        EXPECT_EQ(ParseDecimalInteger(text), expected) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace contract
