/*
 * Produces the five column texts of a document row from its path, type name and optional file
 * status. It also rebuilds the full path from those texts and compares them for sorting.
 */
#include "DocumentTexts.h"

#include <QString>
#include <cstdio>
#include <ctime>

#include "platform/Paths.h"
#include "widgets/SortRules.h"

namespace scrivola_win {

std::string SizeText(std::uint64_t bytes) {
    char text[32];
    // Decimal kilobytes, truncated and right-aligned to five places. For example, 1,999 bytes
    // gives "    1 KB" and 123,456 bytes gives "  123 KB".
    std::snprintf(text, sizeof text, "%5llu KB", static_cast<unsigned long long>(bytes / 1000));
    return text;
}

std::string DateText(std::int64_t secondsSinceEpoch) {
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    // localtime_r returns null for a time it cannot convert; the date cell then stays empty.
    if (localtime_r(&time, &local) == nullptr) {
        return {};
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

DocumentTexts MakeDocumentTexts(std::string_view path, std::string_view typeName,
                                const std::optional<platform::FileStatus>& status) {
    const platform::PathParts parts = platform::SplitPath(path);
    DocumentTexts texts;
    texts[kFilenameColumn] = parts.name + parts.extension;
    // The trailing slash lets DocumentFullPath join the directory and name with no separator of
    // its own.
    texts[kFilepathColumn] = platform::WithTrailingSlash(parts.directory);
    // Without a status the size and date cells stay empty strings.
    if (status) {
        texts[kSizeColumn] = SizeText(status->size);
        texts[kDateColumn] = DateText(status->modifiedSeconds);
    }
    texts[kTypeColumn] = std::string(typeName);
    return texts;
}

std::string DocumentFullPath(const DocumentTexts& texts) {
    return texts[kFilepathColumn] + texts[kFilenameColumn];
}

int CompareDocumentTexts(const DocumentTexts& a, const DocumentTexts& b, int column) {
    if (column < 0 || column >= kDocumentColumnCount) {
        return 0;
    }
    return widgets::CompareTextNoCase(QString::fromStdString(a[column]),
                                      QString::fromStdString(b[column]));
}

}  // namespace scrivola_win
