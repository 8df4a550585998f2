// The toolkit's "-*" value and the failure value of the conversion path.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "contract/ConversionFailure.h"
#include "contract/ToolkitRequest.h"

namespace contract {
namespace {

// Round trips include a file that itself begins like the insert prefix: formatted before the first
// page it carries the prefix twice, and parsing strips just one.
TEST(ToolkitRequestTest, PagesValuesSurviveTheRoundTrip) {
    const PagesValue values[] = {
        {"/tmp/pdf12.pdf", MergePosition::BeforeFirstPage},
        {"/tmp/pdf12.pdf", MergePosition::AfterLastPage},
        {"with space|bar.pdf", MergePosition::BeforeFirstPage},
        {"1|0|starts like an insert.pdf", MergePosition::BeforeFirstPage},
        {"/t/\xC3\xA9 \"q\" \\.pdf", MergePosition::AfterLastPage},
    };
    for (const PagesValue& value : values) {
        EXPECT_EQ(ParsePagesValue(FormatPagesValue(value.position, value.file)), value)
            << value.file;
    }
    // The before-first-page form is the prefix glued to the file name; the after-last-page form is
    // the bare name.
    EXPECT_EQ(FormatPagesValue(MergePosition::BeforeFirstPage, "/tmp/a.pdf"), "1|0|/tmp/a.pdf");
    EXPECT_EQ(FormatPagesValue(MergePosition::AfterLastPage, "/tmp/a.pdf"), "/tmp/a.pdf");
}

// Only the exact prefix at the very start counts: "1|0" without its bar, "1|1|" and a leading
// blank all mean after the last page, and an empty value is no value.
TEST(ToolkitRequestTest, PagesValuesAsTheToolkitReadsThem) {
    const std::pair<const char*, std::optional<PagesValue>> cases[] = {
        {"", std::nullopt},
        {"1|0|", PagesValue{"", MergePosition::BeforeFirstPage}},
        {"1|0", PagesValue{"1|0", MergePosition::AfterLastPage}},
        {"1|1|a.pdf", PagesValue{"1|1|a.pdf", MergePosition::AfterLastPage}},
        {" 1|0|a.pdf", PagesValue{" 1|0|a.pdf", MergePosition::AfterLastPage}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParsePagesValue(text), expected) << text;
    }
}

// Describe joins step, path and reason, drops the separators of empty parts and turns a newline
// into a blank.
TEST(ConversionFailureTest, DescribesItselfOnOneLine) {
    EXPECT_EQ((ConversionFailure{"open", "/in/a.docx", "LibreOffice cannot open this document"}
                   .Describe()),
              "open /in/a.docx: LibreOffice cannot open this document");
    EXPECT_EQ((ConversionFailure{"", "/in/a.docx", "why"}.Describe()), "/in/a.docx: why");
    EXPECT_EQ((ConversionFailure{"print", "", "why"}.Describe()), "print: why");
    EXPECT_EQ((ConversionFailure{"", "", "why\nnot"}.Describe()), "why not");
}

}  // namespace
}  // namespace contract
