/*
 * Checks message boxes and file dialogs: captions, icons, buttons, results, filters and the folder
 * they start in. Some tests install a TDialogAnswererScope, whose callback receives the finished
 * dialog and returns a result in the user's place; file dialogs reach it through ExecDialog.
 * Closing, key presses and button clicks are tested on a real box, which RunShown opens and acts
 * on from inside its event loop. The last test shows file dialogs and reads the cells of their
 * detail view.
 */
#include "HelpContext.h"
#include "KDialogs.h"

#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

QStringList ButtonTexts(const QMessageBox *box)
{
    QStringList texts;
    for (const QAbstractButton *b : box->buttons())
        texts << b->text();
    // The order of a box's buttons depends on the platform's layout, so the labels are compared
    // sorted.
    texts.sort();
    return texts;
}

TEST(MessageDlg, CaptionIconAndButtonsByKind)
{
    const struct {
        TMsgDlgType type;
        const char *caption;
        QMessageBox::Icon icon;
    } kinds[] = {
        {mtWarning, "Предупреждение", QMessageBox::Warning},
        {mtError, "Ошибка", QMessageBox::Critical},
        {mtInformation, "Информация", QMessageBox::Information},
        {mtConfirmation, "Подтверждение", QMessageBox::Question},
        {mtCustom, "Диалоговое окно", QMessageBox::NoIcon},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.caption);
        DialogRequest seen;
        // The box is examined while the callback has it; seen keeps the plain values for the
        // checks after MessageDlg returns.
        TDialogAnswererScope answer([&seen, &k](const DialogRequest &r) {
            seen = r;
            EXPECT_EQ(r.box->windowTitle(), QString::fromUtf8(k.caption));
            EXPECT_EQ(r.box->icon(), k.icon);
            EXPECT_EQ(HelpContext(r.box), 12);
            return mrRetry;
        });
        // The callback's answer must come back as the result, and the help context 12 must reach
        // both the request and the box.
        EXPECT_EQ(MessageDlg(QStringLiteral("Текст"), k.type, {mbRetry, mbAbort}, 12), mrRetry);
        EXPECT_EQ(MsgDlgCaption(k.type), QString::fromUtf8(k.caption));
        EXPECT_EQ(seen.text, QStringLiteral("Текст"));
        EXPECT_EQ(seen.type, k.type);
        EXPECT_EQ(seen.helpContext, 12);
        EXPECT_TRUE(seen.buttons.Contains(mbAbort));
        EXPECT_FALSE(seen.buttons.Contains(mbOK));
    }

    QStringList texts;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    // Stays in force to the end of the test, so it serves both calls below, each overwriting the
    // three values.
    TDialogAnswererScope answer([&](const DialogRequest &r) {
        texts = ButtonTexts(r.box);
        icon = r.box->icon();
        caption = r.box->windowTitle();
        return mrOk;
    });
    MessageDlg(
        QString(), mtInformation,
        {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp});
    QStringList expected {"&Да",           "&Нет",         "Ок",          "Отмена",
                          "&Прервать",     "П&овторить",   "&Пропустить", "&Все",
                          "Н&ет для всех", "Д&а для всех", "&Справка"};
    expected.sort();
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(caption, QStringLiteral("Информация"));

    ShowErrMessage(QStringLiteral("Сбой"));
    EXPECT_EQ(texts, QStringList {"Ок"});
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(caption, QStringLiteral("Ошибка"));
}

TEST(MessageDlg, BooleanDialogsAnswerTrueOnlyForTheirCode)
{
    int answer = mrYes;
    // Captures by reference, so one scope gives a different answer whenever the variable changes.
    TDialogAnswererScope scope([&answer](const DialogRequest &) { return answer; });
    EXPECT_TRUE(ShowYesNoDialog(QStringLiteral("Завершить работу программы?"), mtConfirmation));
    // Only mrYes counts as yes: a cancelled box, no result and even mrOk give false.
    for (const int other : {int(mrNo), int(mrCancel), int(mrNone), int(mrOk)}) {
        answer = other;
        EXPECT_FALSE(ShowYesNoDialog(QStringLiteral("?")));
    }
    answer = mrRetry;
    // The fourth argument is the code that means true, here that of the first button.
    EXPECT_TRUE(ShowBooleanDialog(QStringLiteral("?"), mbRetry, mbCancel, mrRetry, mtWarning));
    answer = mrCancel;
    EXPECT_FALSE(ShowBooleanDialog(QStringLiteral("?"), mbRetry, mbCancel, mrRetry, mtWarning));
}

// Runs action on the modal box once its event loop runs, then returns the
// result of the real, shown box.
template<class Action> int RunShown(TMsgDlgButtons buttons, Action action)
{
    // Queued before MessageDlg blocks, so it runs in the box's own event loop, when the box is the
    // active modal widget.
    QTimer::singleShot(0, [action] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        action(box);
    });
    return MessageDlg(QStringLiteral("?"), mtConfirmation, buttons, 0);
}

void PressKey(QWidget *widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // Sent straight to the widget, so the key arrives whichever window has the focus.
    QApplication::sendEvent(widget, &press);
}

QAbstractButton *ButtonWithText(QMessageBox *box, const char *text)
{
    for (QAbstractButton *b : box->buttons()) {
        // Compares the whole label with its & mark, so "&Да" doesn't match "Д&а для всех".
        if (b->text() == QString::fromUtf8(text))
            return b;
    }
    return nullptr;
}

TEST(MessageDlg, ShownBoxResults)
{
    EXPECT_EQ(RunShown({mbYes, mbNo}, [](QMessageBox *box) { ButtonWithText(box, "&Да")->click(); }), mrYes);
    // Closing the window gives mrCancel even when the box has no such button.
    EXPECT_EQ(RunShown({mbYes, mbNo}, [](QMessageBox *box) { box->close(); }), mrCancel);
    EXPECT_EQ(RunShown({mbOK}, [](QMessageBox *box) { box->close(); }), mrCancel);
    // Escape, unlike closing, goes by the buttons: Cancel if there is one, as in the next check,
    // otherwise No.
    EXPECT_EQ(RunShown({mbYes, mbNo}, [](QMessageBox *box) { PressKey(box, Qt::Key_Escape); }), mrNo);
    EXPECT_EQ(RunShown({mbYes, mbNo, mbCancel}, [](QMessageBox *box) { PressKey(box, Qt::Key_Escape); }),
              mrCancel);
    EXPECT_EQ(RunShown({mbAll, mbNo}, [](QMessageBox *box) { ButtonWithText(box, "&Все")->click(); }), mrAll);
    // Help leaves the box open; the next press decides.
    EXPECT_EQ(RunShown({mbYes, mbHelp},
                       [](QMessageBox *box) {
                           // Help must not end the box, so the result comes from the second click.
                           ButtonWithText(box, "&Справка")->click();
                           EXPECT_TRUE(box->isVisible());
                           ButtonWithText(box, "&Да")->click();
                       }),
              mrYes);
    EXPECT_EQ(RunShown({mbOK, mbYes},
                       [](QMessageBox *box) {
                           // Ок is the default although Да is there too, so Return gives mrOk.
                           EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Ок"));
                           PressKey(box, Qt::Key_Return);
                       }),
              mrOk);
}

TEST(FileDialogs, FilterTranslation)
{
    // Filters come as pairs of description and masks split by "|". The semicolons between masks
    // become spaces, and "*.*" becomes "*", which also matches names without a dot. An empty
    // filter gives the one for all files, and a description without masks gives none.
    const struct {
        const char *filter;
        QStringList expected;
    } cases[] = {
        {"", {"Все файлы (*.*) (*)"}},
        {"Рисунки|*.gif;*.bmp; *.JPG", {"Рисунки (*.gif *.bmp *.JPG)"}},
        {"Текст (*.txt)|*.txt|Все файлы (*.*)|*.*", {"Текст (*.txt) (*.txt)", "Все файлы (*.*) (*)"}},
        {"Без пары", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(FileDialogFilters(QString::fromUtf8(c.filter)), c.expected);
    }
}

TEST(FileDialogs, OpenAndSaveDialogsStartWhereTheFileIs)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("a.txt"));
    QFile file(existing);
    // Creates the file, so that the open dialog has something real to select.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QWidget owner;
    // The dialog has owner as its Qt parent and is also held by a smart pointer. Being declared
    // after owner, it is destroyed first and so isn't deleted twice.
    auto open = CreateOpenDialog(&owner, QString(), existing, QStringLiteral("Открыть"));
    EXPECT_EQ(open->parent(), &owner);
    EXPECT_EQ(open->windowTitle(), QStringLiteral("Открыть"));
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open->nameFilters(), QStringList {"Все файлы (*.*) (*)"});
    EXPECT_EQ(open->directory().absolutePath(), dir.path());
    EXPECT_EQ(open->selectedFiles(), QStringList {existing});

    // The file needn't exist: its folder is still where the dialog starts.
    auto missing = CreateOpenDialog(nullptr, QString(), dir.filePath(QStringLiteral("none.txt")), QString());
    EXPECT_EQ(missing->directory().absolutePath(), dir.path());

    auto save = CreateSaveDialog(nullptr, QStringLiteral("Книга Excel|*.xlsx"), QStringLiteral(".xlsx"),
                                 dir.filePath(QStringLiteral("Детали")), QStringLiteral("Сохранить"));
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    // Given as ".xlsx", kept without the dot.
    EXPECT_EQ(save->defaultSuffix(), QStringLiteral("xlsx"));
    EXPECT_FALSE(save->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save->directory().absolutePath(), dir.path());

    // A test answers the dialog through the same seam as message boxes.
    TDialogAnswererScope answer([&](const DialogRequest &r) {
        // A file dialog comes with no message box but with dialog set, which is what the cast
        // below relies on.
        EXPECT_EQ(r.box, nullptr);
        static_cast<QFileDialog *>(r.dialog)->selectFile(dir.filePath(QStringLiteral("out.xlsx")));
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(ExecDialog(save.get()), QDialog::Accepted);
    // The file chosen inside the callback can still be read from the dialog after ExecDialog
    // returns.
    EXPECT_EQ(save->selectedFiles(), QStringList {dir.filePath(QStringLiteral("out.xlsx"))});
}

// Qt's file model writes dates and sizes in the computer's locale (C on a
// server, English on many desktops); the dialogs show the program's.
TEST(FileDialogs, DatesAndSizesStandInTheProgramsLocale)
{
    // The capture reads the locale in force before the next line changes it. The guard restores it
    // on every way out, including a failed ASSERT, which returns early.
    const auto restore = qScopeGuard([previous = QLocale()] { QLocale::setDefault(previous); });
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1536 bytes are 1.5 KB, shown below as a whole "2 КБ".
    file.write(QByteArray(1536, 'x'));
    // Written out before the date is set; data still buffered would go out on close and change the
    // modification time again.
    file.flush();
    const QDateTime modified(QDate(2001, 3, 15), QTime(14, 30));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();
    // A folder, to check that its size cell stays empty.
    QDir().mkdir(dir.filePath(QStringLiteral("sub")));

    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        const auto dialog = save ? CreateSaveDialog(nullptr, QString(), QString(), path, QString())
                                 : CreateOpenDialog(nullptr, QString(), path, QString());
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        // The model the view itself shows, so the cells are read as the user sees them.
        const QAbstractItemModel *shown = tree->model();
        // Looks the name up afresh on each call, since rows can appear and move while the folder
        // loads; -1 means not there yet.
        const auto row = [&](const QString &name) {
            const QModelIndex root = tree->rootIndex();
            for (int i = 0; i < shown->rowCount(root); ++i)
                if (shown->index(i, 0, root).data().toString() == name)
                    return i;
            return -1;
        };
        // Qt reads the folder in the background, so the rows appear only after events have been
        // processed for a while.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return row(QStringLiteral("a.txt")) >= 0 && row(QStringLiteral("sub")) >= 0; }));
        const QModelIndex a = shown->index(row(QStringLiteral("a.txt")), 0, tree->rootIndex());
        // Column 3 holds the date and column 1 the size.
        EXPECT_EQ(a.siblingAtColumn(3).data().toString(), QStringLiteral("15.03.2001 14:30"));
        EXPECT_EQ(a.siblingAtColumn(1).data().toString(), QStringLiteral("2 КБ"));
        EXPECT_EQ(shown->index(row(QStringLiteral("sub")), 1, tree->rootIndex()).data().toString(),
                  QString());
        // The date shows whole.
        EXPECT_GE(tree->columnWidth(3), static_cast<const QAbstractItemView *>(tree)->sizeHintForColumn(3));
    }
}

} // namespace
