#pragma once
// The one window that tells the user what a Make PDF run could not do:
// each document (or output) and the reason.
#include <QDialog>
#include <vector>

#include "runner/ConverterResult.h"

class QTreeWidget;

namespace runner {

class FailureListDialog : public QDialog {
  public:
    FailureListDialog(const std::vector<RunFailure>& failures, QWidget* parent);

    // Opens a list that deletes itself when closed; the caller goes on at once.
    static void Show(const std::vector<RunFailure>& failures, QWidget* parent);

    QTreeWidget* List() const { return m_list; }

  private:
    QTreeWidget* m_list = nullptr;
};

}  // namespace runner
