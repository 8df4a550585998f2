#pragma once
// The type name and small icon a document row shows, from the freedesktop
// MIME database and the icon theme.
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QString>

struct FileTypeInfo {
    QString name;  // the MIME type's description, e.g. "Word 97-2003 document"
    QIcon icon;    // the theme's icon for the type, or the program's own document icon
};

// A file's type goes by its extension, and each extension is looked up
// once: asking the database per file reads the file and costs far more than
// the row it is for. A name without an extension, or with one the database
// does not know, is looked up by its content each time.
class FileTypeCatalog {
  public:
    FileTypeInfo ForFile(const QString& path);

  private:
    FileTypeInfo Describe(const QMimeType& type, const QString& path) const;

    QMimeDatabase m_database;
    QHash<QString, FileTypeInfo> m_byExtension;
};
