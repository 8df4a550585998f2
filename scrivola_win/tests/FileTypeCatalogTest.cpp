// The type name and icon of a row: looked up once per extension, by content
// where the extension says nothing.
#include <gtest/gtest.h>

#include <QMimeDatabase>

#include "FileTypeInfo.h"
#include "testing/PrivateHome.h"

namespace {

QString Comment(const char* mimeType) {
    return QMimeDatabase().mimeTypeForName(QString::fromLatin1(mimeType)).comment();
}

TEST(FileTypeCatalogTest, KnownExtensionsNameTheTypeAndOtherNamesAreJudgedOneByOne) {
    testsupport::PrivateHome home;
    const auto path = [&](const char* name, std::string_view bytes) {
        return QString::fromStdString(home.Write(std::string("files/") + name, bytes));
    };
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    FileTypeCatalog catalog;

    // Content does not change what a known extension says.
    const FileTypeInfo memo = catalog.ForFile(path("memo.doc", "plain words\n"));
    EXPECT_EQ(memo.name, Comment("application/msword"));
    EXPECT_FALSE(memo.icon.isNull());
    EXPECT_EQ(catalog.ForFile(path("picture.doc", png)).name, memo.name);
    EXPECT_EQ(catalog.ForFile(path("sheet.xls", "")).name, Comment("application/vnd.ms-excel"));

    // No extension, or one nobody knows: each file by its own content, so
    // the first such file does not decide for the others.
    for (const char* extension : {"", ".zzqx"}) {
        const std::string text = std::string("notes") + extension;
        const std::string image = std::string("image") + extension;
        EXPECT_EQ(catalog.ForFile(path(text.c_str(), "plain words\n")).name, Comment("text/plain"))
            << text;
        const FileTypeInfo picture = catalog.ForFile(path(image.c_str(), png));
        EXPECT_EQ(picture.name, Comment("image/png")) << image;
        EXPECT_FALSE(picture.icon.isNull());
    }
}

}  // namespace
