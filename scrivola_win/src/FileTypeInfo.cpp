/*
 * Maps a path to its type description and icon. Known extensions are cached, so the MIME database
 * is asked once per extension; a missing or unknown extension falls back to a content lookup every
 * time. Icons come from the theme first, then the platform icon provider, then the program's own.
 */
#include "FileTypeInfo.h"

#include <QFileIconProvider>
#include <QFileInfo>

#include "AppIcons.h"

namespace {

// From the last dot of the file-name part, dot included; case kept, since a
// few types differ by case alone.
QString ExtensionOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Requiring dot > slash + 1 rules out dots in folder names and names that start with a dot.
    // "/a.b/c" and "/d/.profile" give no extension, while "/d/x.Doc" gives ".Doc".
    return dot > slash + 1 ? path.mid(dot) : QString();
}

}  // namespace

FileTypeInfo FileTypeCatalog::ForFile(const QString& path) {
    const QString extension = ExtensionOf(path);
    if (extension.isEmpty()) {
        return Describe(m_database.mimeTypeForFile(path), path);
    }
    if (const auto known = m_byExtension.constFind(extension); known != m_byExtension.cend()) {
        return *known;
    }
    const QMimeType byName = m_database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // A default type means the extension matched nothing. It is not cached, so the content lookup
    // repeats for each such file.
    if (byName.isDefault()) {
        return Describe(m_database.mimeTypeForFile(path), path);
    }
    return *m_byExtension.insert(extension, Describe(byName, path));
}

FileTypeInfo FileTypeCatalog::Describe(const QMimeType& type, const QString& path) const {
    FileTypeInfo info{type.comment(), {}};
    for (const QString& name : {type.iconName(), type.genericIconName()}) {
        info.icon = QIcon::fromTheme(name);
        if (!info.icon.isNull()) {
            return info;
        }
    }
    // The provider is created once and shared by every call.
    static const QFileIconProvider provider;
    info.icon = provider.icon(QFileInfo(path));
    if (info.icon.isNull()) {
        info.icon = AppIcon(AppIconId::Document);
    }
    return info;
}
