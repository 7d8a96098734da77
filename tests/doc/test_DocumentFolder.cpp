// The documents folder: what it lists and which names stay inside it.
#include "DocTestSupport.h"

#include <DocumentFolder.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// Only the last ".mht" is cut, so "a.b.mht" gives "a.b". A bare "mht", a longer extension and a
// folder called "folder.mht" are left out, while a name with a leading dot is listed.
TEST(DocumentFolder, ListsTheWebArchivesWithoutTheirExtension)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name :
         {"a.b.mht", "Руководство.mht", ".hidden.mht", "notes.txt", "page.mhtml", "mht", "GUIDE.MHT"})
        ASSERT_TRUE(WriteFile(dir.filePath(QString::fromUtf8(name)), "x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.mht")));
    QStringList names = DocumentNames(dir.path());
    // Sorting makes the comparison independent of the listing order; by character code "." comes
    // before "G", "a" and the Cyrillic letters.
    names.sort();
    EXPECT_EQ(names,
              (QStringList {QStringLiteral(".hidden"), QStringLiteral("GUIDE"), QStringLiteral("a.b"),
                            QStringLiteral("Руководство")}));
    // Each opens from the file it was listed from.
    EXPECT_EQ(DocumentFile(dir.path(), QStringLiteral("GUIDE")), dir.filePath(QStringLiteral("GUIDE.MHT")));
    EXPECT_EQ(DocumentFile(dir.path(), QStringLiteral("a.b")), dir.filePath(QStringLiteral("a.b.mht")));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(DocumentNames(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

// Nothing is created in the folder here, yet "a.b" still gets a path, with ".mht" in small
// letters. "..a" is allowed because only a whole ".." steps up; separators of either kind, the
// empty name and an embedded null character give no value.
TEST(DocumentFolder, ANameIsAFileInTheFolderOrNothing)
{
    const QString folder = QStringLiteral("/app/docs");
    EXPECT_EQ(DocumentFile(folder, QStringLiteral("a.b")), QStringLiteral("/app/docs/a.b.mht"));
    EXPECT_EQ(DocumentFile(folder, QStringLiteral("..a")), QStringLiteral("/app/docs/..a.mht"));
    for (const QString &name :
         {QStringLiteral("../secret"), QStringLiteral(".."), QStringLiteral("."), QStringLiteral("sub/doc"),
          QStringLiteral("/etc/passwd"), QStringLiteral("..\\doc"), QStringLiteral(""),
          QString(QStringLiteral("doc") + QChar(0) + QStringLiteral("x"))}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(DocumentFile(folder, name).has_value());
    }
}

} // namespace
