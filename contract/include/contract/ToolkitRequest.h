#pragma once
// The toolkit's "-*" value: which file's pages go into the -i file, and where.
#include <optional>
#include <string>
#include <string_view>

namespace contract {

// In front of the file, the value inserts its pages before the first page.
inline constexpr std::string_view kInsertBeforeFirstPage = "1|0|";

enum class MergePosition { AfterLastPage, BeforeFirstPage };

// "1|0|FILE" inserts FILE's pages, a bare "FILE" appends them.
std::string FormatPagesValue(MergePosition position, std::string_view file);

struct PagesValue {
    std::string file;
    MergePosition position = MergePosition::AfterLastPage;
    bool operator==(const PagesValue&) const = default;
};

// The toolkit's reading: nothing for an empty value (nothing to merge). The
// file may come back empty ("1|0|" alone), which the toolkit refuses.
std::optional<PagesValue> ParsePagesValue(std::string_view value);

}  // namespace contract
