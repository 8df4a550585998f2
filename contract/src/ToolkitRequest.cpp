/*
 * Writes and reads the toolkit's pages value: the file name, behind kInsertBeforeFirstPage for
 * pages going before the first page, and bare for pages going after the last.
 */
#include "contract/ToolkitRequest.h"

namespace contract {

std::string FormatPagesValue(MergePosition position, std::string_view file) {
    std::string value;
    if (position == MergePosition::BeforeFirstPage) {
        value = kInsertBeforeFirstPage;
    }
    value += file;
    return value;
}

std::optional<PagesValue> ParsePagesValue(std::string_view value) {
    if (value.empty()) {
        return std::nullopt;
    }
    // Only one leading prefix is stripped; a value without the prefix at its very start means
    // after the last page.
    if (value.starts_with(kInsertBeforeFirstPage)) {
        return PagesValue{std::string(value.substr(kInsertBeforeFirstPage.size())),
                          MergePosition::BeforeFirstPage};
    }
    return PagesValue{std::string(value), MergePosition::AfterLastPage};
}

}  // namespace contract
