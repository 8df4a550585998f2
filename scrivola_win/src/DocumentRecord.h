#pragma once
// The record attached to each document-list row: its five texts as they
// were when the row was added. Sorting compares records, not the cells.
#include <QString>
#include <QStringList>
#include <array>

#include "DocumentTexts.h"
#include "widgets/ListRowRecord.h"

class DocumentRecord : public ListRowRecord {
  public:
    explicit DocumentRecord(scrivola_win::DocumentTexts texts);
    const scrivola_win::DocumentTexts& Texts() const { return m_texts; }
    // The same texts as the cells show them; they share the record's strings.
    QStringList Cells() const;
    // A sort compares each row many times: its texts are converted once.
    const QString& SortText(int column) const { return m_sortTexts[column]; }

  private:
    scrivola_win::DocumentTexts m_texts;
    std::array<QString, scrivola_win::kDocumentColumnCount> m_sortTexts;
};

// Ascending order of two rows' records by one column; rows without a
// document record compare equal.
int CompareDocumentRecords(const ListRowRecord* a, const ListRowRecord* b, int column);
