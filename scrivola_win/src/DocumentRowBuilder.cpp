/*
 * Turns each pending path into a ListRow. The path is made absolute, its type name and icon come
 * from the catalog kept between calls, and the record's texts become the row's cells.
 */
#include "DocumentRowBuilder.h"

#include <filesystem>
#include <memory>
#include <string>

#include "DocumentRecord.h"
#include "DocumentTexts.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace {

std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If absolute() reports an error, the path is kept as given rather than dropped.
    return error ? path : absolute.string();
}

}  // namespace

std::vector<ListRow> DocumentRowBuilder::Build(const scrivola_win::PendingList& paths) {
    std::vector<ListRow> rows;
    rows.reserve(paths.size());
    for (const std::string& given : paths) {
        const std::string path = AbsolutePath(given);
        // The length is checked after the path is made absolute, so a short relative path can
        // still go over the limit.
        if (path.size() > platform::kMaxPath) {
            continue;
        }
        FileTypeInfo type = m_fileTypes.ForFile(QString::fromStdString(path));
        auto record = std::make_unique<DocumentRecord>(scrivola_win::MakeDocumentTexts(
            path, type.name.toStdString(), platform::GetFileStatus(path)));
        QStringList cells = record->Cells();
        rows.push_back(ListRow{std::move(cells), std::move(type.icon), std::move(record)});
    }
    return rows;
}
