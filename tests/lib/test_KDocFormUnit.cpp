/*
 * Drives a document form through closing, saving and loading, then compares the file on disk, the
 * modified flag, the remembered file name and the window title with what that outcome should
 * leave. The document holds plain bytes and fails on demand, so error paths run without a broken
 * disk. A scoped answerer plays the user: its lambda receives a dialog request and returns the
 * result code, often noting the text in a list for later checks. The fixture builds a new
 * temporary folder, form and list for each test, so no state passes between tests.
 */
#include "KDialogs.h"
#include "KDocFormUnit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QWindow>

#include <stdexcept>

namespace {

// A document of plain bytes. A save writes the first half, then fails as
// told: by answering false or by raising an error.
class TBytesDoc : public TKDocForm {
    Q_OBJECT
public:
    enum TSaveFault { sfNone, sfRefuse, sfThrow };

    QByteArray content;
    TSaveFault saveFault = sfNone;
    bool loadFails = false;
    // Keeps one entry per notification, in order, so a test can tell a single change from a
    // repeated or a missing one.
    QList<bool> notified;

protected:
    bool DocSaveContent(QIODevice &stream) override
    {
        // The first half goes out before the fault is looked at, so a failed save has already
        // produced output. For the 25 bytes of "a new and longer document" that is 25 / 2 = 12
        // bytes, "a new and lo".
        stream.write(content.left(content.size() / 2));
        if (saveFault == sfThrow)
            throw std::runtime_error("disk gone");
        if (saveFault == sfRefuse)
            return false;
        stream.write(content.mid(content.size() / 2));
        return true;
    }
    bool DocLoadContent(QIODevice &stream) override
    {
        // The content is replaced before the result is known, so a load that answers false has
        // still changed it.
        content = stream.readAll();
        return !loadFails;
    }
    void DocClearContent() override { content.clear(); }
    void DocModifiedChanged(bool modified) override { notified << modified; }
};

QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    // The marker keeps a file that cannot be opened apart from an empty one in comparisons.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    // A fatal assertion needs a void function and leaves only this helper; the calling test runs
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class KDocForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        doc.SetBaseCaption(QStringLiteral("Редактор"));
    }
    QString Path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Declared before the form, so the folder is removed only after the form is destroyed.
    QTemporaryDir dir;
    TBytesDoc doc;
    QStringList asked;
};

TEST_F(KDocForm, CloseAsksOnlyForUnsavedChangesAndCancelKeepsTheWindow)
{
    // Captured by reference: assigning a new value later changes the reply of the scope already
    // installed.
    int answer = mrCancel;
    TDialogAnswererScope scope([&](const DialogRequest &r) {
        asked << r.text;
        EXPECT_TRUE(r.buttons == (TMsgDlgButtons {mbYes, mbNo, mbCancel}));
        return answer;
    });
    doc.show();
    EXPECT_TRUE(doc.close());
    EXPECT_TRUE(asked.isEmpty());

    doc.show();
    doc.DocChange();
    EXPECT_FALSE(doc.close());
    EXPECT_EQ(asked, QStringList {"Документ изменён, сохранить?"});
    EXPECT_TRUE(doc.isVisible());
    EXPECT_TRUE(doc.Modified());

    answer = mrNo;
    EXPECT_TRUE(doc.close());
    // The single entry comes from DocChange; closing with "No" sends no further notification.
    EXPECT_EQ(doc.notified, (QList<bool> {true}));
}

TEST_F(KDocForm, SavingANewDocumentAsksForANameAndCancellingKeepsItModified)
{
    // While this is empty the lambda cancels the dialog; once it holds a path the same lambda
    // accepts with it.
    QString chosen;
    TDialogAnswererScope scope([&](const DialogRequest &r) {
        auto *dialog = qobject_cast<QFileDialog *>(r.dialog);
        EXPECT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        if (chosen.isEmpty())
            return int(QDialog::Rejected);
        // The result code carries no name, so the file has to be selected in the dialog before it
        // is accepted.
        dialog->selectFile(chosen);
        return int(QDialog::Accepted);
    });
    doc.content = "текст";
    doc.DocChange();
    EXPECT_FALSE(doc.DocSave());
    EXPECT_TRUE(doc.Modified());
    EXPECT_TRUE(doc.FileName().isEmpty());

    chosen = Path("новый.txt");
    EXPECT_TRUE(doc.DocSave());
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(doc.FileName(), chosen);
    EXPECT_EQ(ReadAll(chosen), QByteArray("текст"));
    EXPECT_EQ(doc.windowTitle(), chosen + " - Редактор");
}

TEST_F(KDocForm, AFailedSaveKeepsThePreviousFileNameAndModifiedState)
{
    const QString fileName = Path("doc.txt");
    WriteAll(fileName, "old document");
    ASSERT_TRUE(doc.DocLoad(fileName));
    doc.content = "a new and longer document";
    doc.DocChange();

    doc.saveFault = TBytesDoc::sfRefuse;
    EXPECT_FALSE(doc.DocSave());
    // The half already written must not reach the target, which still holds the old text in full.
    EXPECT_EQ(ReadAll(fileName), QByteArray("old document"));
    EXPECT_TRUE(doc.Modified());

    doc.saveFault = TBytesDoc::sfThrow;
    EXPECT_THROW(doc.DocSave(Path("other.txt")), std::runtime_error);
    EXPECT_EQ(ReadAll(fileName), QByteArray("old document"));
    EXPECT_FALSE(QFile::exists(Path("other.txt")));
    EXPECT_EQ(doc.FileName(), fileName);
    EXPECT_TRUE(doc.Modified());
    // Listing the whole folder also catches leftovers under other names, such as a temporary file
    // of the failed save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"doc.txt"});

    // A folder that is not there: the error reaches the caller.
    doc.saveFault = TBytesDoc::sfNone;
    EXPECT_THROW(doc.DocSave(Path("missing/doc.txt")), std::runtime_error);
    EXPECT_EQ(doc.FileName(), fileName);

    // Closing the window with that error shows it and keeps the window.
    doc.SetDocFilename(Path("missing/doc.txt"));
    // Two dialogs are expected: the confirmation, answered "Yes" to start the save, then the error
    // message, answered "OK".
    TDialogAnswererScope scope([&](const DialogRequest &r) {
        asked << r.text;
        return r.type == mtConfirmation ? int(mrYes) : int(mrOk);
    });
    doc.show();
    EXPECT_FALSE(doc.close());
    // Fatal, because at(1) below would be out of range with fewer than two entries.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked.at(1).startsWith(QStringLiteral("Не удалось записать файл")))
        << asked.at(1).toStdString();
    EXPECT_TRUE(doc.isVisible());
}

TEST_F(KDocForm, LoadingShowsTheNameInTheTitleAndReportsUnreadableContent)
{
    TDialogAnswererScope scope([&](const DialogRequest &r) {
        asked << r.text;
        return int(mrOk);
    });
    // A missing file gives a plain false with no dialog, unlike content that cannot be loaded,
    // which is reported below.
    EXPECT_FALSE(doc.DocLoad(Path("missing.txt")));
    EXPECT_TRUE(asked.isEmpty());

    // "[*]" in a file name is shown as it stands, not taken for the mark of
    // a modified window.
    const QString fileName = Path("план [*].txt");
    WriteAll(fileName, "содержимое");
    ASSERT_TRUE(doc.DocLoad(fileName));
    EXPECT_EQ(doc.content, QByteArray("содержимое"));
    EXPECT_EQ(doc.FileName(), fileName);
    doc.show();
    // The native window exists once the form is shown. Its title is read because
    // QWidget::windowTitle returns the text before Qt handles the "[*]" placeholder.
    ASSERT_NE(doc.windowHandle(), nullptr);
    EXPECT_EQ(doc.windowHandle()->title(), fileName + " - Редактор");

    doc.loadFails = true;
    WriteAll(Path("bad.txt"), "x");
    EXPECT_FALSE(doc.DocLoad(Path("bad.txt")));
    EXPECT_EQ(asked, QStringList {"Ошибка при загрузке файла."});
    EXPECT_EQ(doc.FileName(), fileName);

    // Without a base caption the separator goes too, leaving the bare file name.
    doc.SetBaseCaption(QString());
    EXPECT_EQ(doc.windowHandle()->title(), fileName);
    doc.DocNew();
    EXPECT_TRUE(doc.FileName().isEmpty());
    EXPECT_TRUE(doc.content.isEmpty());
}

} // namespace

#include "test_KDocFormUnit.moc"
