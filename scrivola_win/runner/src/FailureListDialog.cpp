/*
 * Shows a Make PDF run's failures in a dialog: a heading, a two-column list with one row per
 * failure giving document and reason, and an OK button that accepts and closes it. Show opens a
 * window-modal dialog that deletes itself when closed.
 */
#include "FailureListDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace runner {

FailureListDialog::FailureListDialog(const std::vector<RunFailure>& failures, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FailureListDialog"));
    setWindowTitle(QStringLiteral("Make PDF"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("These documents could not be made into PDF "
                                                "files as asked:"),
                                 this));
    // Every widget is parented to the dialog, so Qt deletes them along with it.
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("FailureList"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Document"), QStringLiteral("Reason")});
    m_list->setRootIsDecorated(false);
    m_list->setWordWrap(true);
    for (const RunFailure& failure : failures) {
        auto* item = new QTreeWidgetItem(m_list, {QString::fromStdString(failure.document),
                                                  QString::fromStdString(failure.reason)});
        // Tooltips repeat the full text for cells too narrow to show all of it.
        item->setToolTip(0, item->text(0));
        item->setToolTip(1, item->text(1));
    }
    m_list->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    // The document column starts at the width of its widest entry and can still be resized by
    // hand.
    m_list->resizeColumnToContents(0);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(640, 320);
}

void FailureListDialog::Show(const std::vector<RunFailure>& failures, QWidget* parent) {
    auto* dialog = new FailureListDialog(failures, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once; the failures vector is needed only while the constructor copies its
    // texts into items.
    dialog->open();
}

}  // namespace runner
