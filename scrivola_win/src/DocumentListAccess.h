/*
 * Declares the adapter that presents a CSortListCtrl as a DocumentRowAccess. It holds only a
 * reference, so the list must outlive it; the window creates one on the stack for each list
 * command.
 */
#pragma once
// The document-list rules applied to the window's list control.
#include "DocumentListOperations.h"

class CSortListCtrl;

class DocumentListAccess : public scrivola_win::DocumentRowAccess {
  public:
    explicit DocumentListAccess(CSortListCtrl& list) : m_list(list) {}

    int RowCount() const override;
    std::vector<int> SelectedRows() const override;
    void ExchangeRows(int a, int b) override;
    void ClearSelection() override;
    void SelectRow(int row) override;
    void ScrollToRow(int row) override;
    void RemoveRow(int row) override;
    void RemoveRows(std::vector<int> rows) override;
    void RemoveAllRows() override;

  private:
    CSortListCtrl& m_list;
};
