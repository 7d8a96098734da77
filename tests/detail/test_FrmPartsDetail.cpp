// The basket view, driven as the user drives it: the plug-in is loaded as
// the program loads it, the view is shown through its action, and buttons,
// list and dialogs are used through the widgets.
#include "DetailTestSupport.h"
#include "ModuleViewTest.h"

#include <DmPlexaUnit.h>
#include <EnvUnit.h>
#include <KDialogs.h>
#include <KStrings.h>
#include <PartsBaseUnit.h>
#include <RegStorageUnit.h>
#include <ReportDocument.h>
#include <ReportPreview.h>
#include <StatusNote.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Tests the basket view against the storage that holds the basket as a list of text lines. The
// module is loaded once for the suite. A test usually writes lines into Basket(), calls
// ShowBasket() to run the show action, works the widgets found by object name, and then compares
// the visible rows with the stored lines. Dialogs would block a click, so a TDialogAnswererScope
// must be in place before the click that opens one. Because the storage is shared by the tests,
// SetUp resets the basket and the panel width before each of them.
class FrmPartsDetailTest : public ::testing::Test {
protected:
    // The views get a fixed size of 900 by 420, and a load error stops the suite here with its
    // text.
    static void SetUpTestSuite()
    {
        const QString error = LoadModuleViews(QStringLiteral("PartsDetail"), QSize(900, 420));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void TearDown() override { ReleaseModuleViews(); }

    void SetUp() override
    {
        // The storage outlives a single test, so whatever the previous one left in the basket is
        // dropped.
        Basket()->SetValue({});
        // 225 differs from the registered default of 235, so a stored width can be told from the
        // default.
        Catalog->Storage().Reg(QStringLiteral("LeftPanelWidth"), qint32(0))->SetValue(225);
    }

    // Value() is used to read the lines, SetValue() to replace them, and EditValue() gives the
    // list itself for changes in place.
    static TStorageItem_Strings *Basket() { return RegBasket(Catalog->Storage()); }

    // The basket view, shown through its action.
    QWidget *ShowBasket()
    {
        // A non-fatal check, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(Catalog->Actions().Execute(QStringLiteral("PartsDetail.Show"), nullptr));
        return ModuleViews().Current();
    }

    // The widgets are looked up by object name, so renaming one in the view makes these helpers
    // return null.
    static QTableWidget *List(QWidget *view)
    {
        return view->findChild<QTableWidget *>(QStringLiteral("Details"));
    }
    static QComboBox *Search(QWidget *view)
    {
        return view->findChild<QComboBox *>(QStringLiteral("EdFastSearch"));
    }
    static QPushButton *Button(QWidget *view, const char *name)
    {
        return view->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // The rows as name, number and quantity, and the ids, in display order.
    static QStringList Shown(QWidget *view)
    {
        // The id has no column of its own: it is kept as user data on the name cell. A row reads,
        // for example, "Амортизатор|1-1-1|1|18", with the id last.
        QStringList rows;
        const QTableWidget *list = List(view);
        for (int row = 0; row < list->rowCount(); ++row)
            rows << QString(list->item(row, 0)->text() + u'|' + list->item(row, 1)->text() + u'|'
                            + list->item(row, 2)->text() + u'|'
                            + list->item(row, 0)->data(Qt::UserRole).toString());
        return rows;
    }

    static void Select(QWidget *view, int row) { List(view)->selectRow(row); }

    // Typing, one key per character (QTest::keyClicks knows Latin letters only).
    static void Type(QWidget *widget, const QString &text)
    {
        // The key code stays unknown and the character travels as the text of the event, which is
        // what an edit field inserts.
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
};

// Lines have the form name,number,quantity=id. Names may hold commas and equals signs themselves,
// so a line has to be taken apart from its right end: in "Шайба d=8,Г-1-2,12=16" the id is 16, the
// quantity 12, the number "Г-1-2", and the rest is the name. The order is deliberately not the
// sorted one.
const QStringList ThreeDetails {
    QStringLiteral("Шайба d=8,Г-1-2,12=16"),
    QStringLiteral("болт М8, крепления, крышки,5320-3101-012А,2=15"),
    QStringLiteral("Ёмкость,7-7-7,1=17"),
    QStringLiteral("Амортизатор,1-1-1,1=18"),
};

TEST_F(FrmPartsDetailTest, TheModuleRegistersItsActionViewImagesAndSettings)
{
    TPlexaAction *show = Catalog->Actions().Find(QStringLiteral("PartsDetail.Show"));
    ASSERT_NE(show, nullptr);
    // The action and the view class are tied together only by this class name, which is looked up
    // again below.
    EXPECT_EQ(show->ViewClassName(), QStringLiteral("TFrmPartsDetail"));
    EXPECT_EQ(
        show->Paths(),
        (QStringList {
            QStringLiteral("Главное меню\\Вид(priority=100)\\Корзина(priority=12000;image=PartsDetail.Show)"),
            QStringLiteral("Вид\\Корзина(priority=12000;image=PartsDetail.Show)")}));
    const TPlexaViewClass *viewClass = Catalog->ViewClasses().FindByClass(QStringLiteral("TFrmPartsDetail"));
    ASSERT_NE(viewClass, nullptr);
    EXPECT_EQ(viewClass->GetViewName(), QStringLiteral("Корзина"));
    // The cast checks the type as well as the presence: the entry has to be an integer one.
    EXPECT_NE(dynamic_cast<TEnvInteger *>(Catalog->Env().Find(QStringLiteral("Detail"))), nullptr);
    // Find is asked for each size, and the image's own size is compared so that a substitute of
    // another size would not pass.
    for (const int size : {16, 24}) {
        const TNamedImage &image = DmPlexa()->Images().Find(QStringLiteral("PartsDetail.Show"), size);
        EXPECT_EQ(image.Size(), size);
        EXPECT_FALSE(image.Icon().isNull());
    }
    // The shared width takes the default of its first registration: the
    // reports manager's, which the basket's order loads before it.
    EXPECT_EQ(Catalog->Storage().Reg(QStringLiteral("LeftPanelWidth"), qint32(0))->Def(), 235);
    // The default is checked, not the value, since SetUp has already written the value.
    EXPECT_TRUE(Basket()->Def().isEmpty());
}

TEST_F(FrmPartsDetailTest, ListsTheBasketSortedByName)
{
    Basket()->SetValue(ThreeDetails);
    QWidget *view = ShowBasket();
    ASSERT_NE(view, nullptr);
    // The order ignores case and follows the alphabet. By character codes "Ёмкость" would come
    // first and the lower-case "болт" last.
    EXPECT_EQ(Shown(view),
              (QStringList {QStringLiteral("Амортизатор|1-1-1|1|18"),
                            QStringLiteral("болт М8, крепления, крышки|5320-3101-012А|2|15"),
                            QStringLiteral("Ёмкость|7-7-7|1|17"), QStringLiteral("Шайба d=8|Г-1-2|12|16")}));
    const QTableWidget *list = List(view);
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), QStringLiteral("Наименование детали"));
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), QStringLiteral("Полный номер детали"));
    EXPECT_EQ(list->horizontalHeaderItem(2)->text(), QStringLiteral("Количество"));
    EXPECT_EQ(list->columnWidth(0), 350);
    EXPECT_EQ(list->columnWidth(1), 150);
    // Quantities are not edited in the cells but through the dialog.
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(FrmPartsDetailTest, AnAdditionWhileHiddenShowsUpSortedWithItsQuantity)
{
    Basket()->SetValue(ThreeDetails);
    ShowBasket();
    // Showing another view hides the basket, so the additions below reach only the stored list.
    ModuleViews().ShowByClass(QStringLiteral("TFrmOther"));

    // What the detail search does with the basket while the view is hidden.
    AddDetailToBasket(Basket()->EditValue(), 17, QStringLiteral("Ёмкость"), QStringLiteral("7-7-7"));
    // Id 17 is already in the basket with quantity 1, so the addition above makes it 2. Id 19 is
    // new and starts with 1.
    AddDetailToBasket(Basket()->EditValue(), 19, QStringLiteral("Втулка"), QStringLiteral("2-2-2"));
    QWidget *view = ShowBasket();
    // Showing the view again must read the storage anew and sort the new line in: "Втулка" lands
    // between "болт" and "Ёмкость".
    EXPECT_EQ(Shown(view),
              (QStringList {QStringLiteral("Амортизатор|1-1-1|1|18"),
                            QStringLiteral("болт М8, крепления, крышки|5320-3101-012А|2|15"),
                            QStringLiteral("Втулка|2-2-2|1|19"), QStringLiteral("Ёмкость|7-7-7|2|17"),
                            QStringLiteral("Шайба d=8|Г-1-2|12|16")}));
}

TEST_F(FrmPartsDetailTest, ChangingAQuantityToOneStoresItAndCancellingKeepsIt)
{
    Basket()->SetValue(ThreeDetails);
    QWidget *view = ShowBasket();
    // Row numbers refer to the sorted display: row 1 is "болт М8", although the line is second in
    // storage only by chance of the sample.
    Select(view, 1);
    QStringList seen;
    QString typed = QStringLiteral("1");
    bool confirm = true;
    // One answerer serves both halves of the test. It refers to typed and confirm, which are
    // changed before the second opening.
    TDialogAnswererScope answer([&](const DialogRequest &request) {
        const QDialog *dialog = request.dialog;
        seen << dialog->findChild<QLineEdit *>(QStringLiteral("EdCode"))->text()
             << dialog->findChild<QLineEdit *>(QStringLiteral("EdName"))->text()
             << dialog->findChild<QLineEdit *>(QStringLiteral("EdQuan"))->text();
        QLineEdit *quantity = dialog->findChild<QLineEdit *>(QStringLiteral("EdQuan"));
        // The old quantity is selected first, so that the typed digits replace it instead of being
        // appended.
        quantity->selectAll();
        QTest::keyClicks(quantity, typed);
        dialog->findChild<QPushButton *>(confirm ? QStringLiteral("BtnSave") : QStringLiteral("BtnCancel"))
            ->click();
        // The result set by the clicked button is handed on as the outcome of the modal run.
        return dialog->result();
    });

    Button(view, "BtnChange")->click();
    EXPECT_EQ(seen,
              (QStringList {QStringLiteral("5320-3101-012А"), QStringLiteral("болт М8, крепления, крышки"),
                            QStringLiteral("2")}));
    EXPECT_EQ(List(view)->item(1, 2)->text(), QStringLiteral("1"));
    // Only the quantity of the stored line changes, from 2 to 1. Name, number and id stay as they
    // were.
    EXPECT_TRUE(Basket()->Value().contains(QStringLiteral("болт М8, крепления, крышки,5320-3101-012А,1=15")));
    // Updating the list must not lose the selected row.
    EXPECT_EQ(List(view)->selectionModel()->selectedRows().value(0).row(), 1);

    // A double click opens the editor too; cancelling keeps the quantity.
    confirm = false;
    typed = QStringLiteral("7");
    const QTableWidget *list = List(view);
    // The item's rectangle is in viewport coordinates, so the mouse events below go to the
    // viewport and not to the table.
    const QRect cell = list->visualItemRect(list->item(3, 0));
    // A double click starts with a click (the widget test only sends the
    // second press).
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    // The first three entries come from the earlier opening.
    EXPECT_EQ(seen.mid(3),
              (QStringList {QStringLiteral("Г-1-2"), QStringLiteral("Шайба d=8"), QStringLiteral("12")}));
    EXPECT_EQ(List(view)->item(3, 2)->text(), QStringLiteral("12"));
    // 7 was typed before cancelling, so an unchanged 12 shows that the edit was discarded.
    EXPECT_TRUE(Basket()->Value().contains(QStringLiteral("Шайба d=8,Г-1-2,12=16")));
}

TEST_F(FrmPartsDetailTest, LinesAnotherInstanceSavedMeanwhileShowUpAndSurviveTheNextChange)
{
    Basket()->SetValue(ThreeDetails);
    // Saved first, so that the second storage loads the same four lines.
    Catalog->Storage().SaveChanged();
    QWidget *view = ShowBasket();
    const QString sleeve = QStringLiteral("Гильза цилиндра,740-1002021,1=11");
    {
        // A second storage on the same key plays the other instance. Its save on destruction is
        // turned off, so it writes only at the explicit SaveChanged() below.
        TRegStorage other;
        other.SetSaveOnDestroy(false);
        other.SetKey(Catalog->Storage().Key());
        // The item has to be registered before Load(), which fills the registered items.
        TStorageItem_Strings *basket = RegBasket(other);
        other.Load();
        basket->EditValue().append(sleeve);
        other.SaveChanged();
    }

    // This instance deletes a row: its save takes in the other's line, and
    // the list shows it, so the next change keeps it.
    TDialogAnswererScope yes([](const DialogRequest &) { return int(mrYes); });
    Select(view, 0);
    Button(view, "BtnDel")->click();
    Catalog->Storage().SaveChanged();
    // "Амортизатор" is gone and the other's line has come in, so there are four rows again,
    // sorted.
    EXPECT_EQ(Shown(view),
              (QStringList {QStringLiteral("болт М8, крепления, крышки|5320-3101-012А|2|15"),
                            QStringLiteral("Гильза цилиндра|740-1002021|1|11"),
                            QStringLiteral("Ёмкость|7-7-7|1|17"), QStringLiteral("Шайба d=8|Г-1-2|12|16")}));
    Select(view, 0);
    Button(view, "BtnDel")->click();
    Catalog->Storage().SaveChanged();
    // The second save is the critical one: it writes this instance's list, which would drop the
    // line if the first save had not taken it in.
    EXPECT_TRUE(Basket()->Value().contains(sleeve));
    // Of the four rows shown before, "болт М8" was deleted.
    EXPECT_EQ(List(view)->rowCount(), 3);
}

TEST_F(FrmPartsDetailTest, WithoutASelectionDeleteAndChangeDoNothing)
{
    Basket()->SetValue(ThreeDetails);
    QWidget *view = ShowBasket();
    // Cleared explicitly, so the test does not depend on what the view selects when it is shown.
    List(view)->clearSelection();
    int asked = 0;
    TDialogAnswererScope answer([&](const DialogRequest &) {
        ++asked;
        return int(mrYes);
    });
    Button(view, "BtnDel")->click();
    Button(view, "BtnChange")->click();
    // Neither the question nor the editor may appear, so the count covers both buttons.
    EXPECT_EQ(asked, 0);
    // The comparison includes the order: merely showing the sorted list must not rewrite the
    // stored lines.
    EXPECT_EQ(Basket()->Value(), ThreeDetails);
}

TEST_F(FrmPartsDetailTest, DeletingAsksFirst)
{
    Basket()->SetValue(ThreeDetails);
    QWidget *view = ShowBasket();
    Select(view, 0);
    // Held by reference in the answerer, so the same question can be refused first and accepted
    // later.
    int answer = mrNo;
    QStringList questions;
    TDialogAnswererScope answerer([&](const DialogRequest &request) {
        questions << request.text;
        return answer;
    });
    Button(view, "BtnDel")->click();
    EXPECT_EQ(List(view)->rowCount(), 4);
    EXPECT_EQ(Basket()->Value(), ThreeDetails);

    answer = mrYes;
    Button(view, "BtnDel")->click();
    // Two equal texts: the question was asked once for each click.
    EXPECT_EQ(questions,
              (QStringList(2, QStringLiteral("Вы действительно хотите удалить деталь из списка?"))));
    // After a change the list is stored in display order, so "Шайба", first in the sample, is now
    // last.
    EXPECT_EQ(Basket()->Value(),
              (QStringList {QStringLiteral("болт М8, крепления, крышки,5320-3101-012А,2=15"),
                            QStringLiteral("Ёмкость,7-7-7,1=17"), QStringLiteral("Шайба d=8,Г-1-2,12=16")}));
}

TEST_F(FrmPartsDetailTest, EnterChangesAndDeleteDeletesTheSelectedRow)
{
    Basket()->SetValue(ThreeDetails);
    QWidget *view = ShowBasket();
    Select(view, 0);
    QStringList asked;
    TDialogAnswererScope answer([&](const DialogRequest &request) {
        // Both the editor and the delete question arrive here. The editor is recognised by its
        // quantity field, and a request without a dialog is taken as the question.
        if (auto *quantity =
                request.dialog ? request.dialog->findChild<QLineEdit *>(QStringLiteral("EdQuan")) : nullptr) {
            asked << quantity->text();
            quantity->setText(QStringLiteral("3"));
            // Returning Accepted confirms the editor without a click on its button.
            return int(QDialog::Accepted);
        }
        asked << request.text;
        return int(mrYes);
    });
    QTest::keyClick(List(view), Qt::Key_Return);
    EXPECT_EQ(List(view)->item(0, 2)->text(), QStringLiteral("3"));
    EXPECT_TRUE(Basket()->Value().contains(QStringLiteral("Амортизатор,1-1-1,3=18")));
    QTest::keyClick(List(view), Qt::Key_Delete);
    // The first entry is the quantity the editor opened with, 1. The second shows that the Delete
    // key asks just as the button does.
    EXPECT_EQ(asked,
              (QStringList {QStringLiteral("1"),
                            QStringLiteral("Вы действительно хотите удалить деталь из списка?")}));
    EXPECT_EQ(List(view)->rowCount(), 3);
    // The lines are joined, so a leftover anywhere in the basket is found whatever its quantity.
    EXPECT_FALSE(Basket()->Value().join(u'|').contains(QStringLiteral("Амортизатор")));
}

TEST_F(FrmPartsDetailTest, TabLeavesTheList)
{
    Basket()->SetValue(ThreeDetails);
    QWidget *view = ShowBasket();
    view->window()->activateWindow();
    // Focus moves are visible through focusWidget() only while the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    List(view)->setFocus();
    Select(view, 0);
    // A table widget by default uses Tab to step through its cells, which would trap keyboard
    // users in the list.
    QTest::keyClick(List(view), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), List(view));
}

TEST_F(FrmPartsDetailTest, ClearingEmptiesTheBasketWithoutAsking)
{
    // The added line is not in the basket form and is not shown as a row, yet clearing must remove
    // it as well.
    Basket()->SetValue(QStringList(ThreeDetails) << QStringLiteral("запись не из корзины"));
    QWidget *view = ShowBasket();
    // No dialog is expected, so one that appears fails the test with its text and is closed with
    // No.
    TDialogAnswererScope answer([](const DialogRequest &request) {
        ADD_FAILURE() << request.text.toStdString();
        return int(mrNo);
    });
    Button(view, "BitBtn1")->click();
    EXPECT_EQ(List(view)->rowCount(), 0);
    EXPECT_TRUE(Basket()->Value().isEmpty());

    // The next addition starts a new basket.
    AddDetailToBasket(Basket()->EditValue(), 15, QStringLiteral("Болт"), QStringLiteral("5320-3101-012А"));
    // The cleared state must not stick to the view: the new line is shown, and with quantity 1.
    EXPECT_EQ(Shown(ShowBasket()), QStringList {QStringLiteral("Болт|5320-3101-012А|1|15")});
}

TEST_F(FrmPartsDetailTest, AClearingIsUndoneFromTheStatusBarOrWithCtrlZOnce)
{
    // Includes a line that the list does not show, to see that undoing restores it too.
    const QStringList before = QStringList(ThreeDetails) << QStringLiteral("запись не из корзины");
    QWidget *view = ShowBasket();
    // The window owns the bar. It has to exist before the clearing, since the note with the undo
    // button is looked up in it.
    auto *statusBar = new QStatusBar(view->window());
    // Each way of undoing gets a full round, starting from the same stored lines.
    for (const bool fromStatusBar : {true, false}) {
        SCOPED_TRACE(fromStatusBar ? "status bar" : "Ctrl+Z");
        Basket()->SetValue(before);
        view = ShowBasket();
        Button(view, "BitBtn1")->click();
        ASSERT_TRUE(Basket()->Value().isEmpty());
        QWidget *note = CurrentStatusNote(statusBar);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->findChild<QLabel *>()->text(), QStringLiteral("Список очищен."));
        auto *undo = note->findChild<QToolButton *>();
        ASSERT_NE(undo, nullptr);
        EXPECT_EQ(undo->text(), QStringLiteral("Отменить"));
        // A detail added meanwhile stays, with its quantity.
        AddDetailToBasket(Basket()->EditValue(), 15, QStringLiteral("Болт М8"),
                          QStringLiteral("5320-3101-012А"));
        if (fromStatusBar) {
            undo->click();
        } else {
            // Shortcuts reach the active window.
            view->window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
            List(view)->setFocus();
            // The key goes to the focused list and not to the button of the note.
            QTest::keyClick(List(view), Qt::Key_Z, Qt::ControlModifier);
        }
        // Id 15 is in the cleared basket with quantity 2 and is added again with 1. The line added
        // later wins: its shorter name and quantity 1 stay, and the quantities are not summed.
        EXPECT_EQ(Shown(view),
                  (QStringList {
                      QStringLiteral("Амортизатор|1-1-1|1|18"), QStringLiteral("Болт М8|5320-3101-012А|1|15"),
                      QStringLiteral("Ёмкость|7-7-7|1|17"), QStringLiteral("Шайба d=8|Г-1-2|12|16")}));
        EXPECT_TRUE(Basket()->Value().contains(QStringLiteral("запись не из корзины")));
        // Undoing also takes the note away, so no button for a spent undo remains.
        EXPECT_EQ(CurrentStatusNote(statusBar), nullptr);
        // Once: a second undo changes nothing.
        const QStringList undone = Basket()->Value();
        QTest::keyClick(List(view), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Basket()->Value(), undone);
    }
}

// The texts of a prepared page, top to bottom and left to right.
QStringList PageTexts(const TPreparedPage &page)
{
    // Pointers into the page's items avoid copying them, and they are used only while the page is
    // alive inside this function.
    std::vector<const TPreparedItem *> items;
    for (const TPreparedItem &item : page.items)
        if (item.kind == TPreparedItem::Kind::Text)
            items.push_back(&item);
    // Texts count as one line only if their tops are exactly equal, and then the left edge
    // decides. The stable sort keeps the page's own order for texts at the same place.
    std::stable_sort(items.begin(), items.end(), [](const TPreparedItem *a, const TPreparedItem *b) {
        return a->rect.top() < b->rect.top()
            || (a->rect.top() == b->rect.top() && a->rect.left() < b->rect.left());
    });
    QStringList texts;
    for (const TPreparedItem *item : items)
        texts << item->text.trimmed();
    return texts;
}

TEST_F(FrmPartsDetailTest, TheOrderListsTheBasketByNameWithItsTotalsInTheReportsManager)
{
    // The extra line is not a detail and must not be counted among the positions of the order.
    Basket()->SetValue(QStringList(ThreeDetails) << QStringLiteral("запись не из корзины"));
    QWidget *basket = ShowBasket();
    auto *order = basket->findChild<QToolButton *>(QStringLiteral("BtnOrder"));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->text(), QStringLiteral("Заказ"));
    ASSERT_TRUE(order->isEnabled());
    order->click();
    QWidget *reports = ModuleViews().Current();
    // Clicking the order button has made another view current. The preview is searched in that
    // one.
    ASSERT_NE(reports, basket);
    auto *preview = reports->findChild<TReportPreview *>();
    ASSERT_NE(preview, nullptr);
    const TPreparedReport &prepared = preview->Prepared();
    EXPECT_EQ(prepared.title, QStringLiteral("Заказ"));
    ASSERT_EQ(prepared.pages.size(), 1u);
    // The reading order gives four texts for each row: running number, detail number, name and
    // quantity. The totals are 4 positions and 1 + 2 + 1 + 12 = 16 pieces.
    EXPECT_EQ(
        PageTexts(prepared.pages[0]),
        (QStringList {"Заказ",
                      QStringLiteral("от ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
                      "№",
                      "Полный номер детали",
                      "Наименование детали",
                      "Кол-во, шт.",
                      "1",
                      "1-1-1",
                      "Амортизатор",
                      "1",
                      "2",
                      "5320-3101-012А",
                      "болт М8, крепления, крышки",
                      "2",
                      "3",
                      "7-7-7",
                      "Ёмкость",
                      "1",
                      "4",
                      "Г-1-2",
                      "Шайба d=8",
                      "12",
                      "Позиций: 4, деталей всего: 16 шт.",
                      "Страница 1"}));

    // A long basket: the totals once, after the last line, on the last page.
    QStringList many;
    // The names are padded to two digits, so sorting by name keeps the numeric order: "Деталь 02"
    // comes before "Деталь 10", and "Деталь 70" is last. With 2 of each, the total is 140.
    for (int i = 1; i <= 70; ++i)
        many << BuildBasketLine(QStringLiteral("Деталь %1").arg(i, 2, 10, QChar(u'0')),
                                QStringLiteral("1-2-%1").arg(i), 2, i);
    Basket()->SetValue(many);
    ShowBasket();
    order->click();
    const TPreparedReport &long_ = preview->Prepared();
    // The list has to spill onto a second page, or the check of where the totals stand would prove
    // nothing.
    ASSERT_GE(long_.pages.size(), 2u);
    // Collected over all pages, so totals repeated on an earlier page would show up as a second
    // entry.
    QStringList totals;
    for (const TPreparedPage &page : long_.pages)
        for (const QString &text : PageTexts(page))
            if (text.startsWith(QStringLiteral("Позиций:")))
                totals << text;
    EXPECT_EQ(totals, QStringList {QStringLiteral("Позиций: 70, деталей всего: 140 шт.")});
    const QStringList last = PageTexts(long_.pages.back());
    // The last page ends with the name, the quantity, the totals and the page number, so counting
    // from the end the quantity is third and the name fourth.
    EXPECT_EQ(last.at(last.size() - 3), QStringLiteral("2"));
    EXPECT_EQ(last.at(last.size() - 4), QStringLiteral("Деталь 70"));
}

TEST_F(FrmPartsDetailTest, LinesNotInTheBasketFormAreKeptWhenTheListIsSaved)
{
    // It has an id after the equals sign but no number or quantity, so it cannot be split into the
    // columns.
    const QString foreign = QStringLiteral("запись без номера=5");
    Basket()->SetValue({foreign, QStringLiteral("Гайка,1-1-1,3=1"), QStringLiteral("Болт,2-2-2,1=2")});
    QWidget *view = ShowBasket();
    EXPECT_EQ(Shown(view),
              (QStringList {QStringLiteral("Болт|2-2-2|1|2"), QStringLiteral("Гайка|1-1-1|3|1")}));
    Select(view, 0);
    TDialogAnswererScope yes([](const DialogRequest &) { return int(mrYes); });
    Button(view, "BtnDel")->click();
    // Saving writes the listed details first and puts the lines it could not show behind them, so
    // the foreign line moves from first to last.
    EXPECT_EQ(Basket()->Value(), (QStringList {QStringLiteral("Гайка,1-1-1,3=1"), foreign}));
}

TEST_F(FrmPartsDetailTest, APlainWordHighlightsRowsByNameOrNumberAfterASecond)
{
    Basket()->SetValue(ThreeDetails);
    QWidget *view = ShowBasket();
    QComboBox *search = Search(view);
    QTimer *timer = view->findChild<QTimer *>(QStringLiteral("Timer2"));
    ASSERT_NE(timer, nullptr);
    // The search waits for a second without typing; the waits below allow three.
    EXPECT_EQ(timer->interval(), 1000);

    Type(search, QStringLiteral("БОЛТ"));
    EXPECT_TRUE(timer->isActive());
    const QTableWidget *list = List(view);
    // The highlight is read from the text colour of the name cell.
    const auto red = [list](int row) { return list->item(row, 0)->foreground().color() == QColor(Qt::red); };
    EXPECT_FALSE(red(1)); // not before the timer fires
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 3000);
    // The text is in capitals and the name begins with "болт", so the match does not depend on
    // case.
    EXPECT_EQ((QList<bool> {red(0), red(1), red(2), red(3)}), (QList<bool> {false, true, false, false}));
    // A search that has run is put at the top of the list of recent texts.
    EXPECT_EQ(search->itemText(0), QStringLiteral("БОЛТ"));

    // By number, and the list keeps ten recent values, the last first.
    for (int i = 0; i < 11; ++i) {
        // Each text waits for its timer, since only a search that has run is remembered. Eleven of
        // them, from "-1-0" to "-1-10", exceed the ten places.
        search->setEditText(QString(QStringLiteral("-1-") + QString::number(i)));
        QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 3000);
    }
    search->setEditText(QStringLiteral("г-1"));
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 3000);
    // "г-1" is found in the number "Г-1-2" of the last row, and the earlier highlight of row 1 is
    // gone.
    EXPECT_EQ((QList<bool> {red(0), red(1), red(2), red(3)}), (QList<bool> {false, false, false, true}));
    EXPECT_EQ(search->count(), 10);
    EXPECT_EQ(search->itemText(0), QStringLiteral("г-1"));
    // Rearranging the recent texts must not change what stands in the edit field.
    EXPECT_EQ(search->currentText(), QStringLiteral("г-1"));

    // Emptied: nothing is highlighted.
    search->setEditText(QString());
    // An emptied field goes through the same timer, so the red colour is removed only when it
    // fires.
    QTRY_VERIFY_WITH_TIMEOUT(!timer->isActive(), 3000);
    EXPECT_FALSE(red(3));
}

TEST_F(FrmPartsDetailTest, TheLeftPanelFollowsItsSetting)
{
    // Set before the view is shown, to see that it takes the stored width.
    Catalog->Storage().Reg(QStringLiteral("LeftPanelWidth"), qint32(0))->SetValue(260);
    QWidget *view = ShowBasket();
    QWidget *panel = view->findChild<QWidget *>(QStringLiteral("LeftPanel"));
    EXPECT_EQ(panel->width(), 260);

    auto *splitter = view->findChild<QSplitter *>(QStringLiteral("Splitter1"));
    // Handle 1 lies between the first and the second widget; Qt keeps handle 0 hidden.
    QSplitterHandle *handle = splitter->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // Dragged 40 pixels to the right, in the coordinates of the handle.
    QTest::mouseMove(handle, grip + QPoint(40, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(40, 0));
    // Compared with the width the panel really has, because the splitter may limit how far the
    // drag goes.
    EXPECT_EQ(Catalog->Storage().Reg(QStringLiteral("LeftPanelWidth"), qint32(0))->Value(), panel->width());
    EXPECT_GT(panel->width(), 260);
}

// The save dialog answered with a file name (none: cancelled) and the index
// of its file type; message boxes are noted and closed.
class TSaveAnswer {
public:
    // The handler writes into this object through this, so the object has to stay in place while
    // the scope is active. One instance covers one save and the message boxes it raises.
    TSaveAnswer(const QString &fileName, int type)
        : FScope([fileName, type, this](const DialogRequest &request) {
              // Boxes are told apart first, since an error message can follow the file dialog
              // within the same click.
              if (request.box) {
                  Boxes << request.text;
                  return int(mrOk);
              }
              auto *dialog = qobject_cast<QFileDialog *>(request.dialog);
              if (!dialog || fileName.isEmpty())
                  return int(QDialog::Rejected);
              // What the dialog offers is read before anything is chosen: selecting a file below
              // would overwrite the proposed name.
              Filters = dialog->nameFilters();
              Folder = dialog->directory().absolutePath();
              Proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
              // The type is an index into the offered filters, 0 for text and 1 for the workbook.
              dialog->selectNameFilter(Filters.value(type));
              dialog->selectFile(fileName);
              return int(QDialog::Accepted);
          })
    {
    }

    QStringList Filters;
    QStringList Boxes;
    QString Folder;
    QString Proposed;

private:
    // Declared last, so the lists the handler fills exist before it is installed and are destroyed
    // after it is removed.
    TDialogAnswererScope FScope;
};

TEST_F(FrmPartsDetailTest, SavesTheListAsTextOrWorkbookInDisplayOrder)
{
    Basket()->SetValue(ThreeDetails);
    QWidget *view = ShowBasket();
    const QTemporaryDir dir;
    // A name without an extension gets the chosen type's.
    const QString text = dir.filePath(QStringLiteral("корзина.txt"));
    {
        // The block ends the answerer before the next one is set up.
        TSaveAnswer answer(dir.filePath(QStringLiteral("корзина")), 0);
        Button(view, "BtnPrint")->click();
        EXPECT_EQ(answer.Filters,
                  FileDialogFilters(
                      QStringLiteral("Текстовый документ (*.txt)|*.txt|Документ MS Excel (*.xlsx)|*.xlsx")));
        // The proposed name carries the current date, written with dots.
        EXPECT_EQ(answer.Proposed,
                  QStringLiteral("Корзина ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    }
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = FromWin1251(file.readAll()).split(QStringLiteral("\r\n"));
    // The rows follow the display order. The empty last entry comes from the line end after the
    // last row.
    EXPECT_EQ(lines,
              (QStringList {QStringLiteral("Код детали\tНазвание детали\tКоличество"),
                            QStringLiteral("1-1-1\tАмортизатор\t1"),
                            QStringLiteral("5320-3101-012А\tболт М8, крепления, крышки\t2"),
                            QStringLiteral("7-7-7\tЁмкость\t1"), QStringLiteral("Г-1-2\tШайба d=8\t12"),
                            QString()}));

    // The dots in the date make ".2026" look like an extension, yet the name must still get .xlsx.
    const QString workbook = dir.filePath(QStringLiteral("Корзина 18.12.2026.xlsx"));
    {
        TSaveAnswer answer(dir.filePath(QStringLiteral("Корзина 18.12.2026")), 1);
        Button(view, "BtnPrint")->click();
        // The dialog opens where the last export went.
        EXPECT_EQ(answer.Folder, QDir(dir.path()).absolutePath());
    }
    const QMap<QString, QString> cells = WorkbookCells(workbook);
    EXPECT_EQ(cells.value(QStringLiteral("A1")), QStringLiteral("1-1-1"));
    EXPECT_EQ(cells.value(QStringLiteral("B4")), QStringLiteral("Шайба d=8"));
    EXPECT_EQ(cells.value(QStringLiteral("C4")), QStringLiteral("12"));
    // Four details with three cells each, and no header row.
    EXPECT_EQ(cells.size(), 12);

    // Cancelling writes nothing.
    {
        TSaveAnswer answer(QString(), 0);
        Button(view, "BtnPrint")->click();
    }
    // Only the text and the workbook from before are there.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(FrmPartsDetailTest, AFailedSaveShowsAMessageAndLeavesNoFile)
{
    Basket()->SetValue(ThreeDetails);
    QWidget *view = ShowBasket();
    const QTemporaryDir dir;
    {
        // The folder "нет" does not exist, so the workbook cannot be written.
        TSaveAnswer answer(dir.filePath(QStringLiteral("нет/корзина.xlsx")), 1);
        Button(view, "BtnPrint")->click();
        EXPECT_EQ(answer.Boxes, QStringList {QStringLiteral("Ошибка сохранения лог-файла в формате excel!")});
    }
    {
        const QString text = dir.filePath(QStringLiteral("нет/корзина.txt"));
        TSaveAnswer answer(text, 0);
        Button(view, "BtnPrint")->click();
        // Fatal, because first() below needs an entry.
        ASSERT_EQ(answer.Boxes.size(), 1);
        EXPECT_TRUE(answer.Boxes.first().contains(text)) << answer.Boxes.first().toStdString();
    }
    // Lists folders as well, so a folder created on the way would also fail the test.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(FrmPartsDetailTest, LooksRight)
{
    Basket()->SetValue(ThreeDetails);
    QWidget *view = ShowBasket();
    Type(Search(view), QStringLiteral("болт"));
    // The picture may be taken only after the timer has fired, since the red colour is set then.
    QTRY_VERIFY_WITH_TIMEOUT(!view->findChild<QTimer *>(QStringLiteral("Timer2"))->isActive(), 3000);
    const QImage shot = view->grab().toImage();
    if (qEnvironmentVariableIsSet("CATALOG_SCREENSHOT_DIR"))
        shot.save(
            QDir(qEnvironmentVariable("CATALOG_SCREENSHOT_DIR")).filePath(QStringLiteral("PartsDetail.png")));

    // The highlighted row's text is drawn in red, the others' is not.
    const QTableWidget *list = List(view);
    // Counts strongly red pixels in the name cell of a row. The cell's rectangle is relative to
    // the viewport, while the picture shows the whole view, so its corner is mapped first.
    const auto redPixels = [&](int row) {
        const QRect cell = list->visualItemRect(list->item(row, 0));
        const QRect area(list->viewport()->mapTo(view, cell.topLeft()), cell.size());
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Each comparison that holds adds 1. The limits leave room for the softened edges
                // of letters but exclude black and grey.
                count += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return count;
    };
    // More than a few pixels are asked for, so the text itself has to be red and not just a stray
    // dot. The rows above and below must have none.
    EXPECT_GT(redPixels(1), 20);
    EXPECT_EQ(redPixels(0), 0);
    EXPECT_EQ(redPixels(2), 0);
    // The captions of the left panel are there and bold.
    for (const char *caption : {"Быстрый поиск деталей", "Действия"}) {
        const auto labels = view->findChildren<QLabel *>();
        const auto it = std::find_if(labels.begin(), labels.end(), [&](const QLabel *label) {
            return label->text() == QString::fromUtf8(caption);
        });
        // Checked before the iterator is used: a missing caption ends the test with its text.
        ASSERT_NE(it, labels.end()) << caption;
        EXPECT_TRUE((*it)->font().bold());
    }
}

} // namespace
