#pragma once
// Turns the paths of a pending list into document-list rows: the five
// texts, the record and the type's icon.
#include <vector>

#include "FileTypeInfo.h"
#include "scrivola_win/DocumentCollector.h"
#include "widgets/ListRowRecord.h"

class DocumentRowBuilder {
  public:
    // One row per path, in order, duplicates included. Relative paths are
    // made absolute; a path longer than the system's limit gets no row, since
    // no converter call could take it.
    std::vector<ListRow> Build(const scrivola_win::PendingList& paths);

  private:
    // Kept between calls: each drop or folder mostly brings the same kinds.
    FileTypeCatalog m_fileTypes;
};
