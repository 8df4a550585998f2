/*
 * Builds each row's record from its texts, converting them to QString once so sorting and the
 * row's cells use the same strings. Comparison works on those converted texts, ignoring case.
 */
#include "DocumentRecord.h"

#include "widgets/SortRules.h"

DocumentRecord::DocumentRecord(scrivola_win::DocumentTexts texts) : m_texts(std::move(texts)) {
    for (int column = 0; column < scrivola_win::kDocumentColumnCount; ++column) {
        m_sortTexts[column] = QString::fromStdString(m_texts[column]);
    }
}

QStringList DocumentRecord::Cells() const {
    return QStringList(m_sortTexts.begin(), m_sortTexts.end());
}

int CompareDocumentRecords(const ListRowRecord* a, const ListRowRecord* b, int column) {
    const auto* first = dynamic_cast<const DocumentRecord*>(a);
    const auto* second = dynamic_cast<const DocumentRecord*>(b);
    // A null pointer, a record of another type or an out-of-range column compares equal (0).
    if (first == nullptr || second == nullptr || column < 0 ||
        column >= scrivola_win::kDocumentColumnCount) {
        return 0;
    }
    return widgets::CompareTextNoCase(first->SortText(column), second->SortText(column));
}
