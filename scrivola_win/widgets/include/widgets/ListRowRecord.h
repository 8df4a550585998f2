#pragma once
// The record attached to a row of a CSortListCtrl. The list owns it and
// deletes it through this virtual destructor when the row goes away.
#include <QIcon>
#include <QStringList>
#include <memory>

class ListRowRecord {
  public:
    virtual ~ListRowRecord() = default;
};

// Everything one row holds: a text per column, the icon shown in column 0
// and the record the list takes over.
struct ListRow {
    QStringList texts;
    QIcon icon;
    std::unique_ptr<ListRowRecord> record;
};
