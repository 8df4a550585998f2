/*
 * Checks how ConverterOptions become a converter command. Build turns the fixed converter, input
 * and output paths plus the options into a request with MakeConversionRequest, then renders it
 * with contract::ToCommandLine. Each test compares that text, or the argument vector from
 * contract::ToArguments, with expected strings. These strings fix the option order: -o, -p, -w,
 * -h, -b, -r, then any of -a, -j, -t, -k, and -i last. The last test also checks that splitting
 * the rendered command line gives back exactly the arguments ToArguments returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/ConversionRequest.h"
#include "platform/Process.h"
#include "runner/ConverterCommandLine.h"

namespace runner {
namespace {

// Fixed paths with no spaces or quotes, so the only quoting in the expected text is the pair
// ToCommandLine puts around each path.
constexpr std::string_view kConverter = "/opt/scrivola/bin/scrivola";
constexpr std::string_view kInput = "/home/u/Docs/a.doc";
constexpr std::string_view kOutput = "/home/u/Docs/a.pdf";

// Gives "<no request>" instead of failing, so a case whose options make no request shows up as a
// readable mismatch in EXPECT_EQ.
std::string Build(const ConverterOptions& options) {
    const std::optional<contract::ConversionRequest> request =
        MakeConversionRequest(kOutput, kInput, options);
    return request ? contract::ToCommandLine(kConverter, *request) : "<no request>";
}

// Default options give -p 0, -w 595, -h 842, -b 3 and -r 300, with no information options at all.
TEST(ConverterCommandLine, DefaultsGiveTheClassicCommandLine) {
    EXPECT_EQ(Build({}),
              "\"/opt/scrivola/bin/scrivola\" -o \"/home/u/Docs/a.pdf\" -p 0 -w 595 -h 842 -b 3 "
              "-r 300 -i \"/home/u/Docs/a.doc\"");
}

// One named row of the table in EachSettingChangesItsOwnOption, checked between the fixed head and
// tail of the command line.
struct OptionCase {
    const char* name;
    ConverterOptions options;
    // The text between the output and the input.
    std::string middle;
};

// Takes a plain function pointer. Each captureless lambda in the table converts to one, so every
// case starts from default options and changes only the fields its lambda sets.
ConverterOptions With(void (*change)(ConverterOptions&)) {
    ConverterOptions options;
    change(options);
    return options;
}

// Every row differs from the defaults in one setting. colorIndex 0 and 1 give -b 1 and -b 2, while
// 3 and -1 fall back to -b 3. A dpi that is not a plain number (other case, empty, or carrying
// extra text) keeps -r 300 and passes none of that text on, while "600" passes through. pageIndex
// 0 gives 609 by 791, while 43 and -1 keep 595 by 842. landscape swaps -w and -h. Information
// options appear only when set, always as -a, -j, -t, -k.
TEST(ConverterCommandLine, EachSettingChangesItsOwnOption) {
    const OptionCase cases[] = {
        {"colour 0", With([](ConverterOptions& o) { o.colorIndex = 0; }),
         " -p 0 -w 595 -h 842 -b 1 -r 300"},
        {"colour 1", With([](ConverterOptions& o) { o.colorIndex = 1; }),
         " -p 0 -w 595 -h 842 -b 2 -r 300"},
        // No colour of the table: the converter's usual colour, said outright.
        {"colour 3", With([](ConverterOptions& o) { o.colorIndex = 3; }),
         " -p 0 -w 595 -h 842 -b 3 -r 300"},
        {"colour -1", With([](ConverterOptions& o) { o.colorIndex = -1; }),
         " -p 0 -w 595 -h 842 -b 3 -r 300"},
        {"dpi in other case", With([](ConverterOptions& o) { o.dpi = "Default"; }),
         " -p 0 -w 595 -h 842 -b 3 -r 300"},
        {"dpi empty", With([](ConverterOptions& o) { o.dpi = ""; }),
         " -p 0 -w 595 -h 842 -b 3 -r 300"},
        {"dpi with options of its own", With([](ConverterOptions& o) { o.dpi = "72 -p 3 -V 1"; }),
         " -p 0 -w 595 -h 842 -b 3 -r 300"},
        {"dpi number", With([](ConverterOptions& o) { o.dpi = "600"; }),
         " -p 0 -w 595 -h 842 -b 3 -r 600"},
        {"letter", With([](ConverterOptions& o) { o.pageIndex = 0; }),
         " -p 0 -w 609 -h 791 -b 3 -r 300"},
        {"page 43", With([](ConverterOptions& o) { o.pageIndex = 43; }),
         " -p 0 -w 595 -h 842 -b 3 -r 300"},
        {"page -1", With([](ConverterOptions& o) { o.pageIndex = -1; }),
         " -p 0 -w 595 -h 842 -b 3 -r 300"},
        {"landscape", With([](ConverterOptions& o) { o.landscape = true; }),
         " -p 0 -w 842 -h 595 -b 3 -r 300"},
        {"destination 3", With([](ConverterOptions& o) {
             o.destinationMode = scrivola_win::DestinationMode::kFreeName;
         }),
         " -p 3 -w 595 -h 842 -b 3 -r 300"},
        {"destination 1", With([](ConverterOptions& o) {
             o.destinationMode = scrivola_win::DestinationMode::kInsertBefore;
         }),
         " -p 1 -w 595 -h 842 -b 3 -r 300"},
        {"all information", With([](ConverterOptions& o) {
             o.author = "Ann";
             o.subject = "Sub ject";
             o.title = "T";
             o.keywords = "k1, k2";
         }),
         " -p 0 -w 595 -h 842 -b 3 -r 300 -a \"Ann\" -j \"Sub ject\" -t \"T\" -k \"k1, k2\""},
        {"title only", With([](ConverterOptions& o) { o.title = "Report"; }),
         " -p 0 -w 595 -h 842 -b 3 -r 300 -t \"Report\""},
    };
    // The part of the command line before the middle and the part after it are the same for every
    // row.
    const std::string head = "\"/opt/scrivola/bin/scrivola\" -o \"/home/u/Docs/a.pdf\"";
    const std::string tail = " -i \"/home/u/Docs/a.doc\"";
    for (const OptionCase& c : cases) {
        // Names the row in any failure message, since the loop gives no other hint of which case
        // failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Build(c.options), head + c.middle + tail);
    }
}

// Each destination mode of the Save Mode page has its own collision mode;
// a number the page does not offer has none, and no request is made.
TEST(ConverterCommandLine, DestinationModesMapOneToOneOntoCollisionModes) {
    using contract::CollisionMode;
    using scrivola_win::DestinationMode;
    // The four known modes, each with the CollisionMode that CollisionModeFor must return for it.
    const std::pair<DestinationMode, CollisionMode> pairs[] = {
        {DestinationMode::kOverwrite, CollisionMode::kOverwrite},
        {DestinationMode::kInsertBefore, CollisionMode::kInsert},
        {DestinationMode::kAppendAfter, CollisionMode::kAppend},
        {DestinationMode::kFreeName, CollisionMode::kRename},
    };
    for (const auto& [destination, collision] : pairs) {
        // The cast prints the mode as its number when a pair does not match.
        EXPECT_EQ(CollisionModeFor(destination), collision) << static_cast<int>(destination);
    }
    // 7 is none of the four modes in the table, so CollisionModeFor has nothing to map it to.
    const auto unknown = static_cast<DestinationMode>(7);
    EXPECT_EQ(CollisionModeFor(unknown), std::nullopt);
    // An unknown mode also stops the whole request: MakeConversionRequest gives nullopt and does
    // not fall back to a default collision mode.
    ConverterOptions options;
    options.destinationMode = unknown;
    EXPECT_EQ(MakeConversionRequest(kOutput, kInput, options), std::nullopt);
}

// Information values hold quotes and a trailing backslash, and both paths hold spaces.
TEST(ConverterCommandLine, ValuesWithQuotesAndBackslashesArriveWhole) {
    ConverterOptions options;
    options.author = "Ann \"the Author\"";
    options.subject = "ends in backslash\\";
    options.title = "plain title";
    options.keywords = "\"";
    // The output path holds both spaces and quotes.
    const std::string output = "/tmp/out dir/say \"hi\".pdf";
    const std::string input = "/tmp/in dir/a.doc";
    const std::optional<contract::ConversionRequest> request =
        MakeConversionRequest(output, input, options);
    ASSERT_TRUE(request);

    // Each value is a single element that keeps its quotes and backslash, with no quoting added.
    // The converter path here has a space, unlike kConverter.
    const std::vector<std::string> expected = {"/opt/my tools/scrivola",
                                               "-o",
                                               output,
                                               "-p",
                                               "0",
                                               "-w",
                                               "595",
                                               "-h",
                                               "842",
                                               "-b",
                                               "3",
                                               "-r",
                                               "300",
                                               "-a",
                                               options.author,
                                               "-j",
                                               options.subject,
                                               "-t",
                                               options.title,
                                               "-k",
                                               options.keywords,
                                               "-i",
                                               input};
    // ToArguments puts the converter path first, followed by the same options in the same order as
    // the command line.
    EXPECT_EQ(contract::ToArguments("/opt/my tools/scrivola", *request), expected);
    // The command line the debug channel shows reads back the same.
    EXPECT_EQ(
        platform::SplitCommandLine(contract::ToCommandLine("/opt/my tools/scrivola", *request)),
        expected);
}

}  // namespace
}  // namespace runner
