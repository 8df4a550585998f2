/*
 * Holds each row's texts, icon and owned record in one vector, next to a vector of column headings
 * and alignments, as a flat table for CSortListCtrl. Every change is wrapped in Qt's begin/end
 * notices or a dataChanged signal, so the view and its selection follow along. A row may hold
 * fewer texts than there are columns; the missing ones read as empty. Indexes outside the rows are
 * ignored or answered with empty values. Sorting orders a permutation of row indexes, moves the
 * rows, then maps each persistent index to its row's new place.
 */
#include "SortListModel.h"

#include <algorithm>
#include <functional>
#include <numeric>

SortListModel::SortListModel(QObject* parent) : QAbstractTableModel(parent) {}

SortListModel::~SortListModel() = default;

int SortListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: any valid parent has no rows or columns below it.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SortListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant SortListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !IsRow(index.row())) {
        return {};
    }
    const Row& row = m_rows[index.row()];
    switch (role) {
        case Qt::DisplayRole:
            // value() gives an empty string where the row holds fewer texts than the column needs.
            return row.texts.value(index.column());
        case Qt::DecorationRole:
            if (index.column() == 0 && !row.icon.isNull()) {
                return row.icon;
            }
            return {};
        case Qt::TextAlignmentRole:
            if (index.column() < static_cast<int>(m_columns.size())) {
                // Vertical centring is added to each column's own horizontal alignment.
                return QVariant::fromValue(m_columns[index.column()].alignment | Qt::AlignVCenter);
            }
            return {};
        default:
            return {};
    }
}

QVariant SortListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(m_columns.size())) {
        // Vertical headers and sections outside the columns are left to the base class.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (role) {
        case Qt::DisplayRole:
            return m_columns[section].heading;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(m_columns[section].alignment | Qt::AlignVCenter);
        default:
            return {};
    }
}

int SortListModel::InsertColumn(int column, const QString& heading, Qt::Alignment alignment) {
    // Clamped, so -5 becomes 0 and 10 on a three-column table becomes 3, an append.
    column = std::clamp(column, 0, static_cast<int>(m_columns.size()));
    beginInsertColumns({}, column, column);
    m_columns.insert(m_columns.begin() + column, Column{heading, alignment});
    for (Row& row : m_rows) {
        // Only rows whose texts reach this column get an empty text, so the later ones shift
        // right: ["a"] stays as it is for column 2 but becomes ["", "a"] for column 0.
        if (column <= row.texts.size()) {
            row.texts.insert(column, QString());
        }
    }
    endInsertColumns();
    return column;
}

int SortListModel::InsertRow(int row, const QStringList& texts,
                             std::unique_ptr<ListRowRecord> record, const QIcon& icon) {
    row = std::clamp(row, 0, static_cast<int>(m_rows.size()));
    beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, Row{texts, icon, std::move(record)});
    endInsertRows();
    return row;
}

int SortListModel::AppendRows(std::vector<ListRow> rows) {
    const int first = static_cast<int>(m_rows.size());
    // An empty batch sends no notice and returns the current row count.
    if (rows.empty()) {
        return first;
    }
    // Appending 3 rows to 5 announces rows 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    endInsertRows();
    return first;
}

bool SortListModel::RemoveRow(int row) {
    if (!IsRow(row)) {
        return false;
    }
    beginRemoveRows({}, row, row);
    // Take the row out first, so the record is released after the view
    // has stopped referring to it.
    Row removed = std::move(m_rows[row]);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

int SortListModel::RemoveRows(std::vector<int> rows) {
    // Invalid indexes go first, so they are neither removed nor counted.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int row) { return !IsRow(row); }),
               rows.end());
    // From the bottom up, so the rows still to go keep their indexes.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // unique only drops neighbouring duplicates, which is why it comes after the sort.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::size_t next = 0;
    while (next < rows.size()) {
        const int last = rows[next];
        int first = last;
        // Runs are found on the descending list: [7, 6, 5, 2] gives rows 5 to 7 in one notice,
        // then row 2 alone.
        while (++next < rows.size() && rows[next] == first - 1) {
            --first;
        }
        beginRemoveRows({}, first, last);
        // Released after the view has stopped referring to them.
        std::vector<Row> removed(std::make_move_iterator(m_rows.begin() + first),
                                 std::make_move_iterator(m_rows.begin() + last + 1));
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
    }
    // The count is that of distinct valid rows, and each of them is removed.
    return static_cast<int>(rows.size());
}

void SortListModel::RemoveAllRows() {
    beginResetModel();
    // Swapping into a local empties the rows inside the reset, and the records are released only
    // once the reset has ended.
    std::vector<Row> removed;
    removed.swap(m_rows);
    endResetModel();
}

QString SortListModel::Text(int row, int column) const {
    return IsRow(row) ? m_rows[row].texts.value(column) : QString();
}

bool SortListModel::SetText(int row, int column, const QString& text) {
    if (!IsRow(row) || column < 0 || column >= static_cast<int>(m_columns.size())) {
        return false;
    }
    QStringList& texts = m_rows[row].texts;
    // Padding is needed when the row holds fewer texts than the column: one text and column 3
    // appends three empty ones.
    while (texts.size() <= column) {
        texts.append(QString());
    }
    texts[column] = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
    return true;
}

QIcon SortListModel::Icon(int row) const {
    return IsRow(row) ? m_rows[row].icon : QIcon();
}

bool SortListModel::SetIcon(int row, const QIcon& icon) {
    if (!IsRow(row)) {
        return false;
    }
    m_rows[row].icon = icon;
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell, {Qt::DecorationRole});
    return true;
}

ListRowRecord* SortListModel::Record(int row) const {
    return IsRow(row) ? m_rows[row].record.get() : nullptr;
}

bool SortListModel::SetRecord(int row, std::unique_ptr<ListRowRecord> record) {
    if (!IsRow(row)) {
        return false;
    }
    // The old record is destroyed by the assignment; no signal goes out because records are never
    // displayed.
    m_rows[row].record = std::move(record);
    return true;
}

bool SortListModel::SwapRows(int a, int b) {
    if (a == b || !IsRow(a) || !IsRow(b)) {
        return false;
    }
    // Whole rows swap, records included, while persistent indexes stay put, so the selection stays
    // with the positions.
    std::swap(m_rows[a], m_rows[b]);
    RowChanged(a);
    RowChanged(b);
    return true;
}

void SortListModel::RowChanged(int row) {
    // With no columns there is no valid cell range to report.
    if (!m_columns.empty()) {
        emit dataChanged(index(row, 0), index(row, static_cast<int>(m_columns.size()) - 1));
    }
}

void SortListModel::SortRows(const RecordOrder& order) {
    // Fewer than two rows cannot change order, so no layout notices go out.
    if (m_rows.size() < 2) {
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // Sorting indexes instead of rows keeps each row's old position, which newPosition needs: an
    // order of [2, 0, 1] gives newPosition[2] = 0, [0] = 1 and [1] = 2.
    std::vector<int> newOrder(m_rows.size());
    std::iota(newOrder.begin(), newOrder.end(), 0);
    // A stable merge sort never reads outside the range, even when a
    // comparison hook is not a consistent ordering.
    std::stable_sort(newOrder.begin(), newOrder.end(), [&](int a, int b) {
        return order(m_rows[a].record.get(), m_rows[b].record.get()) < 0;
    });

    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newPosition(m_rows.size());
    for (std::size_t i = 0; i < newOrder.size(); ++i) {
        sorted.push_back(std::move(m_rows[newOrder[i]]));
        newPosition[newOrder[i]] = static_cast<int>(i);
    }
    m_rows = std::move(sorted);

    // The persistent indexes, the selection among them, keep their column and follow their row;
    // any that did not point at a row become invalid.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before) {
        after.append(IsRow(old.row()) ? index(newPosition[old.row()], old.column())
                                      : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
