// The temporary-files form over real folders.
#include "FrmTempDirsUnit.h"

#include <FilesUnit.h>
#include <KDialogs.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

namespace {

void WriteFile(const QString &fileName, qint64 size)
{
    QFile file(fileName);
    // A failed assertion here leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

QStringList Row(const TFrmTempDirs &form, int row)
{
    QStringList texts;
    const QTreeWidgetItem *item = form.ListView1->topLevelItem(row);
    for (int column = 0; column < form.ListView1->columnCount(); ++column)
        texts << item->text(column);
    return texts;
}

// Receives the folders the form asks the desktop to open.
class TOpened : public QObject {
    Q_OBJECT
public:
    // The slot is given by name and called through Qt's meta-object, so Open has to stay a public
    // slot with this spelling.
    TOpened() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    // The handler is global to the application and must not outlive the object it points to.
    ~TOpened() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList folders;

public Q_SLOTS:
    void Open(const QUrl &url) { folders << url.toLocalFile(); }
};

class FrmTempDirs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        temp = root.filePath("temp");
        outside = root.filePath("outside");
        QDir().mkpath(temp);
        QDir().mkpath(outside);
    }
    // The folder is added to the list that owns it and to the form that shows it. Tests rely on
    // this to destroy a folder while its row is still there.
    TTempDir *AddDir(const QString &description, const QString &path, const QString &masks = QString())
    {
        TTempDir *dir = dirs.AddNew(description, path, masks);
        form->Add(dir);
        return dir;
    }

    QTemporaryDir root;
    QString temp, outside;
    TTempDirs dirs;
    TFrmTempDirs *form = new TFrmTempDirs;
    // The body of a destructor runs before the members are destroyed, so the form goes first,
    // while the folder list and the files on disk still exist.
    ~FrmTempDirs() override { delete form; }
};

TEST_F(FrmTempDirs, RowsShowPathMaskCountAndGroupedSizeOnceEach)
{
    // Only the two .mht files match the mask: 999999 + 1 = 1000000 bytes in 2 files, and the 5
    // bytes of c.txt are left out.
    WriteFile(temp + "/a.mht", 999'999);
    WriteFile(temp + "/b.mht", 1);
    WriteFile(temp + "/c.txt", 5);
    TTempDir *dir = AddDir("Документы", temp, "*.mht");
    dir->SetBinding("Каталог");
    // The same folder added again gets no second row, so the list has two rows in the end.
    form->Add(dir);
    AddDir("Без пути", QString());
    form->RefreshInfo();

    ASSERT_EQ(form->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(Row(*form, 0), (QStringList {"Документы", temp + "/*.mht", "Каталог", "2", "1 000 000 байт"}));
    EXPECT_EQ(Row(*form, 1), (QStringList {"Без пути", "не задан", "", "0", "0 байт"}));

    form->Clear();
    EXPECT_EQ(form->ListView1->topLevelItemCount(), 0);
}

TEST_F(FrmTempDirs, ClearingDeletesOnlyInsideTheFolderAndNeverFollowsLinks)
{
    WriteFile(temp + "/old.mht", 10);
    WriteFile(outside + "/keep.mht", 10);
    QDir().mkpath(outside + "/sub");
    WriteFile(outside + "/sub/deep.mht", 10);
    // The link's own name matches the mask, so it will be deleted; what it points to must stay.
    ASSERT_TRUE(QFile::link(outside + "/keep.mht", temp + "/link.mht"));
    ASSERT_TRUE(QFile::link(outside + "/sub", temp + "/linked-folder"));
    TTempDir *dir = AddDir("Документы", temp, "*.mht");
    // With subfolders included, the linked folder would be entered if links were followed, and
    // deep.mht would be lost.
    dir->SetRecursive(true);
    WriteFile(root.filePath("other.mht"), 10);
    AddDir("Другие", root.path(), "other.mht");

    // Only the first row is selected, so other.mht of the second row has to outlast this step.
    form->ListView1->topLevelItem(0)->setSelected(true);
    form->ADel->trigger();
    EXPECT_FALSE(QFile::exists(temp + "/old.mht"));
    // QFile::exists looks at the target of a link, so the link itself is checked with isSymLink.
    EXPECT_FALSE(QFileInfo(temp + "/link.mht").isSymLink());
    EXPECT_TRUE(QFile::exists(outside + "/keep.mht"));
    EXPECT_TRUE(QFile::exists(outside + "/sub/deep.mht"));
    EXPECT_TRUE(QFile::exists(root.filePath("other.mht")));
    EXPECT_EQ(Row(*form, 0).at(3), "0");

    // This button clears every listed folder whatever is selected, so the file of the second row
    // goes now.
    form->BitBtn3->click();
    EXPECT_FALSE(QFile::exists(root.filePath("other.mht")));
    EXPECT_TRUE(QFile::exists(outside + "/keep.mht"));
}

TEST_F(FrmTempDirs, AFolderDestroyedWhileShownDropsOutOfTheList)
{
    WriteFile(temp + "/a.mht", 10);
    AddDir("Первая", root.path(), "none");
    TTempDir *gone = AddDir("Удалённая", temp, "*.mht");
    AddDir("Третья", outside);
    form->ListView1->selectAll();
    // Destroys the folder while its row is shown and selected; the form is not told by the test.
    dirs.Remove(gone);

    // Every path that reaches the folders: the refresh (the timer's too),
    // clearing the selection, clearing all and adding.
    form->BitBtn4->click();
    ASSERT_EQ(form->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(Row(*form, 0).at(0), "Первая");
    EXPECT_EQ(Row(*form, 1).at(0), "Третья");
    TTempDir *second = dirs.AddNew("Вторая", temp, "*.mht");
    form->Add(second);
    // Destroyed right after being added, so that clearing the selection is the first to meet the
    // dead row.
    dirs.Remove(second);
    form->ListView1->selectAll();
    form->ADel->trigger();
    // The first folder left is "Первая"; clearing all must drop its row and keep "Третья".
    dirs.Remove(dirs.First());
    form->BitBtn3->click();
    ASSERT_EQ(form->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(Row(*form, 0).at(0), "Третья");
    // Both folders with a mask for this file were destroyed before anything was cleared, so their
    // masks must not be applied any more.
    EXPECT_TRUE(QFile::exists(temp + "/a.mht"));
}

TEST_F(FrmTempDirs, OpeningSeveralFoldersAsksOnceThenOpensEach)
{
    const TOpened opened;
    QStringList paths;
    for (const char *name : {"a", "b", "c"}) {
        paths << root.filePath(name);
        QDir().mkpath(paths.last());
        AddDir(name, paths.last());
    }
    // The lambda reads this by reference, so changing it later changes the reply to the next
    // question.
    int answer = mrNo;
    int asked = 0;
    TDialogAnswererScope scope([&](const DialogRequest &r) {
        ++asked;
        EXPECT_EQ(r.text, "Выбрано более одного элемента. Продолжить?");
        return answer;
    });
    // Nothing is selected yet: there is no question, and the check of the opened folders below
    // covers this call too.
    form->AOpen->trigger();
    EXPECT_EQ(asked, 0);

    form->ListView1->selectAll();
    form->AOpen->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(opened.folders.isEmpty());

    answer = mrYes;
    // The button asks the same question as the action. After a yes the folders open one by one in
    // the order of the list.
    form->BitBtn1->click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(opened.folders, paths);

    form->ListView1->clearSelection();
    // A single folder opens without a question, so the count of questions stays at 2.
    form->ListView1->topLevelItem(1)->setSelected(true);
    form->AOpen->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(opened.folders.last(), paths.at(1));
}

} // namespace

#include "test_FrmTempDirsUnit.moc"
