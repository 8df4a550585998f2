#include "widgets/CSortListCtrl.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "SortListModel.h"

// The model gets this view as its QObject parent, so Qt deletes it with the view and the defaulted
// destructor needs nothing more.
CSortListCtrl::CSortListCtrl(QWidget* parent, bool sortable)
    : QTableView(parent), m_model(new SortListModel(this)), m_sortable(sortable) {
    setModel(m_model);
    if (m_sortable) {
        m_header = new CSortHeaderCtrl(this);
        setHorizontalHeader(m_header);
        // A header click sorts; it must not select a column's cells.
        disconnect(m_header, SIGNAL(sectionPressed(int)), this, nullptr);
        disconnect(m_header, SIGNAL(sectionEntered(int)), this, nullptr);
        connect(m_header, &QHeaderView::sectionClicked, this, &CSortListCtrl::OnSectionClicked);
    }
    // Without stretching, the width given to InsertColumn is the width shown, the last column
    // included.
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->hide();
    // Rows keep one fixed height, the font's height plus 4 pixels, so a font 16 pixels high gives
    // rows 20 pixels high.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setIconSize(QSize(16, 16));
    // Tab then moves focus out of the list rather than from cell to cell.
    setTabKeyNavigation(false);
}

CSortListCtrl::~CSortListCtrl() = default;

int CSortListCtrl::InsertColumn(int column, const QString& heading, int widthPixels,
                                Qt::Alignment alignment) {
    // The model may clamp the index, so the width goes to the index it used: InsertColumn(9, ...)
    // on a two-column list widens column 2.
    const int inserted = m_model->InsertColumn(column, heading, alignment);
    setColumnWidth(inserted, widthPixels);
    return inserted;
}

int CSortListCtrl::ColumnCount() const {
    return m_model->columnCount();
}

int CSortListCtrl::InsertRow(int row, const QStringList& texts,
                             std::unique_ptr<ListRowRecord> record, const QIcon& icon) {
    return m_model->InsertRow(row, texts, std::move(record), icon);
}

int CSortListCtrl::AppendRow(const QStringList& texts, std::unique_ptr<ListRowRecord> record,
                             const QIcon& icon) {
    return InsertRow(RowCount(), texts, std::move(record), icon);
}

int CSortListCtrl::AppendRows(std::vector<ListRow> rows) {
    return m_model->AppendRows(std::move(rows));
}

int CSortListCtrl::RowCount() const {
    return m_model->rowCount();
}

bool CSortListCtrl::DeleteRow(int row) {
    return m_model->RemoveRow(row);
}

int CSortListCtrl::DeleteRows(std::vector<int> rows) {
    return m_model->RemoveRows(std::move(rows));
}

void CSortListCtrl::DeleteAllRows() {
    m_model->RemoveAllRows();
}

QString CSortListCtrl::ItemText(int row, int column) const {
    return m_model->Text(row, column);
}

bool CSortListCtrl::SetItemText(int row, int column, const QString& text) {
    return m_model->SetText(row, column, text);
}

QIcon CSortListCtrl::ItemIcon(int row) const {
    return m_model->Icon(row);
}

bool CSortListCtrl::SetItemIcon(int row, const QIcon& icon) {
    return m_model->SetIcon(row, icon);
}

ListRowRecord* CSortListCtrl::Record(int row) const {
    return m_model->Record(row);
}

bool CSortListCtrl::SetRecord(int row, std::unique_ptr<ListRowRecord> record) {
    return m_model->SetRecord(row, std::move(record));
}

bool CSortListCtrl::SwapRows(int a, int b) {
    return m_model->SwapRows(a, b);
}

// Sorted because the selection model gives rows in no promised order; with whole-row selection
// each selected row appears once.
std::vector<int> CSortListCtrl::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CSortListCtrl::FirstSelectedRow() const {
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

void CSortListCtrl::SetRowSelected(int row, bool selected) {
    if (row < 0 || row >= RowCount()) {
        return;
    }
    // Selecting one cell with the Rows flag takes in the whole row.
    selectionModel()->select(m_model->index(row, 0), (selected ? QItemSelectionModel::Select
                                                               : QItemSelectionModel::Deselect) |
                                                         QItemSelectionModel::Rows);
}

void CSortListCtrl::SelectAllRows() {
    selectAll();
}

void CSortListCtrl::ClearRowSelection() {
    selectionModel()->clearSelection();
}

void CSortListCtrl::EnsureRowVisible(int row) {
    if (row >= 0 && row < RowCount()) {
        // Rows just added are not laid out yet; without it the scroll range
        // would still be the old one.
        executeDelayedItemsLayout();
        scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
    }
}

void CSortListCtrl::SetRowComparer(RowComparer comparer) {
    m_comparer = std::move(comparer);
}

// The mark is set first because CompareRows reads the sort column and the direction back from the
// header while the model sorts.
void CSortListCtrl::SortByColumn(int column, bool descending) {
    if (!m_sortable) {
        return;
    }
    m_header->SetSortMark(column, descending);
    m_model->SortRows(
        [this](const ListRowRecord* a, const ListRowRecord* b) { return CompareRows(a, b); });
}

int CSortListCtrl::CompareRows(const ListRowRecord* a, const ListRowRecord* b) const {
    // Without a comparer every pair is equal, and the stable sort then leaves the rows as they
    // were.
    if (!m_comparer || m_header == nullptr) {
        return 0;
    }
    const int ascending = m_comparer(a, b, m_header->SortColumn());
    // Sign only, so reversing cannot overflow.
    const int sign = (ascending > 0) - (ascending < 0);
    // For example a comparer returning INT_MIN gives sign -1, and 1 when descending, where
    // negating INT_MIN itself would overflow.
    return m_header->IsDescending() ? -sign : sign;
}

void CSortListCtrl::OnSectionClicked(int column) {
    // The header's state before the click decides the direction, so a new column starts descending
    // and a repeat click on the current one reverses it.
    SortByColumn(column, widgets::DescendingAfterClick(m_header->State(), column));
    emit HeaderClicked(column);
}

// The base handler runs first; rowAt gives -1 below the last row, and only left double clicks are
// reported.
void CSortListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit RowDoubleClicked(rowAt(event->position().toPoint().y()));
    }
}

void CSortListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    // Accepting the event keeps it from reaching the parent widget's own context menu handling.
    emit ContextMenuRequested(event->globalPos());
    event->accept();
}

void CSortListCtrl::keyPressEvent(QKeyEvent* event) {
    // Receivers see the key while the selection is still as it was before the list moves it.
    emit KeyPressed(event->key(), event->modifiers());
    QTableView::keyPressEvent(event);
}
