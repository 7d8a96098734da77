// The find-drawing dialog over the sample catalogue, whose drawings are
//   "1002010 - Гильза цилиндра" at item 4 (master "Блок цилиндров") and
//   item 8 (master "Головка цилиндров"), and "1601 - Картер сцепления" at
//   item 7 (master "Сцепление"); drawing 3 has no line and is never listed.
#include "HotSpotDatabaseTest.h"

#include <DmPartsBaseUnit.h>
#include <FbTestSample.h>
#include <FrmFindHotSpotUnit.h>
#include <PartsHotSpotPlugin.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace FbTestSample;

namespace {

const QString Liner = QStringLiteral("1002010 - Гильза цилиндра");
const QString Housing = QStringLiteral("1601 - Картер сцепления");
const QString BothLiners =
    QString(QStringLiteral("Блок цилиндров: ") + Liner + QStringLiteral(" | Головка цилиндров: ") + Liner);
const QString HousingGroup = QString(QStringLiteral("Сцепление: ") + Housing);

// The remembered choice belongs to the dialog's class and outlives each dialog, so it is cleared
// before and after a test; otherwise one test's drawing would be listed and selected in the next.
class FrmFindHotSpotTest : public THotSpotSampleTest {
protected:
    FrmFindHotSpotTest() { TFrmFindHotSpot::SetRememberedChoice({}); }
    ~FrmFindHotSpotTest() override { TFrmFindHotSpot::SetRememberedChoice({}); }

    // Shows the dialog and waits until it has read the drawings.
    static void Open(TFrmFindHotSpot &dialog)
    {
        dialog.show();
        EXPECT_TRUE(
            QTest::qWaitFor([&dialog] { return dialog.StatusText() == QStringLiteral("Готово"); }, 5000));
    }

    // Types text; the search runs when the pause after typing ends.
    static void Find(TFrmFindHotSpot &dialog, const QString &text)
    {
        // Changing the text is what arms the timer. Calling the handler directly then runs the
        // search at once, without waiting out the pause, and it has finished when Find returns.
        // The text has to differ from the one already in the box for the timer check to hold.
        dialog.EdText()->setEditText(text);
        EXPECT_TRUE(dialog.SearchTimer()->isActive());
        EXPECT_EQ(dialog.StatusText(), QStringLiteral("Ожидание перед поиском..."));
        dialog.SearchTimerTimer();
    }

    // The tree as "master: name, name | master: name".
    static QString Listing(const TFrmFindHotSpot &dialog)
    {
        // Only column 0 is read, so the model in column 1 does not show here. An empty tree gives
        // an empty string, which the tests compare with when nothing is found.
        QStringList groups;
        const QTreeWidget *tree = dialog.TreeView1();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *group = tree->topLevelItem(i);
            QStringList names;
            for (int j = 0; j < group->childCount(); ++j)
                names << group->child(j)->text(0);
            groups << QString(group->text(0) + QStringLiteral(": ") + names.join(QStringLiteral(", ")));
        }
        return groups.join(QStringLiteral(" | "));
    }

    // The selected node as "master / name"; empty when none.
    static QString Selected(const TFrmFindHotSpot &dialog)
    {
        const QList<QTreeWidgetItem *> selected = dialog.TreeView1()->selectedItems();
        if (selected.isEmpty())
            return {};
        const QTreeWidgetItem *node = selected.first();
        // A top-level node is a group and has no parent, so its own text is the whole answer.
        return node->parent() ? QString(node->parent()->text(0) + QStringLiteral(" / ") + node->text(0))
                              : node->text(0);
    }

    // Finds a group by its text or, when a name is given, a drawing below it; among drawings of
    // the same name the first one wins. Returns null when there is no match, which Click and
    // DoubleClick check for.
    static QTreeWidgetItem *Node(const TFrmFindHotSpot &dialog, const QString &master,
                                 const QString &name = {})
    {
        const QTreeWidget *tree = dialog.TreeView1();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *group = tree->topLevelItem(i);
            if (group->text(0) != master)
                continue;
            if (name.isEmpty())
                return group;
            for (int j = 0; j < group->childCount(); ++j) {
                if (group->child(j)->text(0) == name)
                    return group->child(j);
            }
        }
        return nullptr;
    }

    static void Click(const TFrmFindHotSpot &dialog, QTreeWidgetItem *node)
    {
        // A failed ASSERT leaves this helper only; the test that called it goes on.
        ASSERT_NE(node, nullptr);
        // The click goes to the viewport because visualItemRect gives its rectangle in viewport
        // coordinates.
        QTest::mouseClick(dialog.TreeView1()->viewport(), Qt::LeftButton, {},
                          dialog.TreeView1()->visualItemRect(node).center());
    }

    // Press, release, double click, release: what the mouse sends.
    static void DoubleClick(const TFrmFindHotSpot &dialog, QTreeWidgetItem *node)
    {
        ASSERT_NE(node, nullptr);
        QWidget *viewport = dialog.TreeView1()->viewport();
        const QPoint at = dialog.TreeView1()->visualItemRect(node).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }
};

} // namespace

TEST_F(FrmFindHotSpotTest, ReadsTheDrawingsOnceShownAndListsAllUnderTheirMasters)
{
    TFrmFindHotSpot dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Поиск иллюстрации"));
    EXPECT_FALSE(dialog.BtnOk()->isEnabled());
    // The constructor alone reads nothing; the entries come after the dialog is shown.
    EXPECT_EQ(dialog.Pics().Count(), 0);
    Open(dialog);
    ASSERT_EQ(dialog.Pics().Count(), 3);
    // Two of the three entries are the liner's drawing, one for each place it has in the tree,
    // which leaves the housing at index 2.
    EXPECT_EQ(dialog.Pics().Items(2)->picId, HousingPicture);
    EXPECT_EQ(dialog.Pics().Items(2)->itemId, HousingItem);
    EXPECT_FALSE(dialog.EdGroup()->isVisible());
    // The group box is filled although it is hidden; its three entries match the three masters of
    // the sample.
    EXPECT_EQ(dialog.EdGroup()->count(), 3);

    QTest::mouseClick(dialog.BtnAll(), Qt::LeftButton);
    EXPECT_EQ(dialog.EdText()->currentText(), QStringLiteral("*"));
    // The button only puts the star into the box; the search itself still waits for the timer,
    // which is run by hand here.
    dialog.SearchTimerTimer();
    EXPECT_EQ(Listing(dialog), QString(BothLiners + QStringLiteral(" | ") + HousingGroup));
    EXPECT_EQ(dialog.StatusText(), QStringLiteral("Готово. Найдено 3 иллюстраций."));
    // The first drawing found is selected without a click, which is why the OK button is enabled
    // at once.
    EXPECT_EQ(Selected(dialog), QString(QStringLiteral("Блок цилиндров / ") + Liner));
    EXPECT_TRUE(dialog.BtnOk()->isEnabled());
    EXPECT_EQ(dialog.ChosenItemId(), LinerItem);
    EXPECT_FALSE(dialog.BtnStop()->isVisible());

    // The drawings are read once per opening.
    Change(QStringLiteral("update dicline set value_ = 'Картер' where id_dicline = 7"));
    // Item 7 has just lost part of its name in the database, yet the search lists it under its old
    // full name. The search works on the entries read at opening and does not query again.
    Find(dialog, QStringLiteral("картер"));
    EXPECT_EQ(Listing(dialog), HousingGroup);
}

TEST_F(FrmFindHotSpotTest, DrawingsAlikeUnderTwoModelsAreToldApartByTheModelColumn)
{
    // A second model whose cylinder block shows the liner's drawing too.
    Change(QStringLiteral("insert into dicline (id_dicline, id_dicgroup, value_, value2)"
                          " values (100, 1, 'КамАЗ-4310', '4310')"));
    Change(QStringLiteral("insert into dictree (id_dictree, id_dicline, id_parent) values (100, 100, null)"));
    Change(QStringLiteral("insert into dictree (id_dictree, id_dicline, id_parent) values (101, 3, 100)"));
    Change(QStringLiteral("insert into dictree (id_dictree, id_dicline, id_parent) values (102, 4, 101)"));
    TFrmFindHotSpot dialog;
    Open(dialog);
    Find(dialog, QStringLiteral("гильза"));
    const QTreeWidget &tree = *dialog.TreeView1();
    EXPECT_EQ(tree.headerItem()->text(1), QStringLiteral("Модель"));
    // Groups go by the master's text, so the blocks of both models share one group. Its two
    // children have the same name and only column 1 tells them apart.
    const QTreeWidgetItem *block = Node(dialog, QStringLiteral("Блок цилиндров"));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->childCount(), 2);
    QStringList models;
    for (int i = 0; i < block->childCount(); ++i) {
        EXPECT_EQ(block->child(i)->text(0), Liner);
        models << block->child(i)->text(1);
    }
    // Sorted so that the test does not depend on the order in which the two models are listed.
    models.sort();
    EXPECT_EQ(models, (QStringList {QStringLiteral("КамАЗ-4310"), QStringLiteral("КамАЗ-5320")}));

    // The remembered choice comes back with its model.
    QTreeWidgetItem *second = block->child(block->child(0)->text(1) == QStringLiteral("КамАЗ-4310") ? 0 : 1);
    Click(dialog, second);
    dialog.BtnOk()->click();
    TFrmFindHotSpot again;
    // This dialog has not been shown and has read nothing, so its single group can come only from
    // the remembered choice.
    ASSERT_EQ(again.TreeView1()->topLevelItemCount(), 1);
    EXPECT_EQ(again.TreeView1()->topLevelItem(0)->child(0)->text(1), QStringLiteral("КамАЗ-4310"));
}

TEST_F(FrmFindHotSpotTest, AnEmptyTextAsksForANameAndListsNothing)
{
    TFrmFindHotSpot dialog;
    Open(dialog);
    // Setting an empty text on an empty box would be no change and would not arm the timer that
    // Find checks. The letter gives it a change to make.
    dialog.EdText()->setEditText(QStringLiteral("Г"));
    Find(dialog, QString());
    EXPECT_EQ(dialog.StatusText(), QStringLiteral("Введите название иллюстрации!"));
    EXPECT_EQ(dialog.TreeView1()->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.BtnOk()->isEnabled());
}

TEST_F(FrmFindHotSpotTest, TextsMatchAnywhereInAnyCaseUnlessTheyHoldAStar)
{
    // Without a star the text may match anywhere in the name: "1 - к" is found in "1601 - Картер
    // сцепления" but not in "1002010 - Гильза цилиндра". With a star the whole name has to match,
    // so "гильза*" finds nothing, as the names begin with a number, while "*сцепления" fits the
    // housing's ending. The question mark stands for one character in both forms: "1?01*" takes
    // the 6 of 1601, and "?" alone fits every name.
    const struct {
        const char *text;
        QString listing;
    } cases[] = {
        {"гильза", BothLiners},       {"ЦиЛиНдРа", BothLiners},
        {"1002*", BothLiners},        {"гильза*", QString()},
        {"*сцепления", HousingGroup}, {"1?01*", HousingGroup},
        {"1 - к", HousingGroup},      {"?", QString(BothLiners + QStringLiteral(" | ") + HousingGroup)},
    };
    TFrmFindHotSpot dialog;
    Open(dialog);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Find(dialog, QString::fromUtf8(c.text));
        EXPECT_EQ(Listing(dialog), c.listing);
        EXPECT_EQ(dialog.BtnOk()->isEnabled(), !c.listing.isEmpty());
    }
    // The status is that of the last case, "?", which matches all three.
    EXPECT_EQ(dialog.StatusText(), QStringLiteral("Готово. Найдено 3 иллюстраций."));
}

TEST_F(FrmFindHotSpotTest, TheSearchRunsWhenTheTypingPauses)
{
    TFrmFindHotSpot dialog;
    Open(dialog);
    // The keys go to the line edit inside the combo box. Unlike in Find, the timer is left to fire
    // by itself, so this test covers the real pause.
    QTest::keyClicks(dialog.EdText()->lineEdit(), QStringLiteral("160"));
    EXPECT_EQ(dialog.StatusText(), QStringLiteral("Ожидание перед поиском..."));
    EXPECT_EQ(dialog.TreeView1()->topLevelItemCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&dialog] { return dialog.StatusText() == QStringLiteral("Готово. Найдено 1 иллюстраций."); }, 5000));
    EXPECT_EQ(Listing(dialog), HousingGroup);
    EXPECT_FALSE(dialog.SearchTimer()->isActive());
}

TEST_F(FrmFindHotSpotTest, ReopensWithTheRememberedChoiceAndSelectsItAgain)
{
    {
        // The inner block destroys the first dialog, so the second one can know the choice only
        // through RememberedChoice.
        TFrmFindHotSpot dialog;
        Open(dialog);
        Find(dialog, QStringLiteral("*"));
        Click(dialog, Node(dialog, QStringLiteral("Сцепление"), Housing));
        EXPECT_EQ(dialog.ChosenItemId(), HousingItem);
        QTest::mouseClick(dialog.BtnOk(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(TFrmFindHotSpot::RememberedChoice().itemId, HousingItem);

    TFrmFindHotSpot dialog;
    // Listed before the dialog is shown: the remembered choice alone is enough to build its group
    // and node.
    EXPECT_EQ(Listing(dialog), HousingGroup);
    EXPECT_EQ(Selected(dialog), QString(QStringLiteral("Сцепление / ") + Housing));
    EXPECT_TRUE(dialog.BtnOk()->isEnabled());
    EXPECT_EQ(dialog.ChosenItemId(), HousingItem);

    Open(dialog);
    Find(dialog, QStringLiteral("*"));
    // A search for everything would otherwise select the first liner; the remembered drawing is
    // preferred as long as it is among the matches.
    EXPECT_EQ(Selected(dialog), QString(QStringLiteral("Сцепление / ") + Housing));
    Find(dialog, QStringLiteral("гильза"));
    // The housing is not among these matches, so the selection falls back to the first one found.
    EXPECT_EQ(Selected(dialog), QString(QStringLiteral("Блок цилиндров / ") + Liner));
    EXPECT_EQ(dialog.ChosenItemId(), LinerItem);

    // Cancelling keeps the choice of the last confirmed opening.
    QTest::mouseClick(dialog.BtnCancel(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(TFrmFindHotSpot::RememberedChoice().itemId, HousingItem);
    EXPECT_EQ(TFrmFindHotSpot::RememberedChoice().name, Housing);
    EXPECT_EQ(TFrmFindHotSpot::RememberedChoice().master, QStringLiteral("Сцепление"));
}

TEST_F(FrmFindHotSpotTest, StopKeepsTheMatchesFoundSoFar)
{
    TFrmFindHotSpot dialog;
    Open(dialog);
    int drawingsBeforeStop = -1;
    QObject::connect(dialog.TreeView1()->model(), &QAbstractItemModel::rowsInserted, &dialog,
                     [&dialog, &drawingsBeforeStop](const QModelIndex &parent) {
                         // A row inserted under an invalid parent is a group; the first row with a
                         // valid parent is a drawing. Once that has been seen, later insertions
                         // are ignored, so Stop is clicked just once.
                         if (!parent.isValid() || drawingsBeforeStop >= 0)
                             return;
                         EXPECT_TRUE(dialog.BtnStop()->isVisible());
                         EXPECT_TRUE(dialog.Running());
                         drawingsBeforeStop = 1;
                         // The user's click, handled while the search yields.
                         QMetaObject::invokeMethod(dialog.BtnStop(), &QPushButton::click,
                                                   Qt::QueuedConnection);
                     });
    Find(dialog, QStringLiteral("*"));
    EXPECT_EQ(drawingsBeforeStop, 1);
    // One drawing was in the tree when Stop was clicked. If the search did not handle events
    // between two matches, the click would come too late and all three would be listed.
    EXPECT_EQ(Listing(dialog), QString(QStringLiteral("Блок цилиндров: ") + Liner));
    EXPECT_EQ(dialog.StatusText(), QStringLiteral("Поиск прерван."));
    EXPECT_FALSE(dialog.Running());
    EXPECT_FALSE(dialog.BtnStop()->isVisible());
    EXPECT_TRUE(dialog.BtnOk()->isEnabled());
}

TEST_F(FrmFindHotSpotTest, DoubleClicksConfirmADrawingAndNarrowToAGroup)
{
    TFrmFindHotSpot dialog;
    Open(dialog);
    Find(dialog, QStringLiteral("*"));
    DoubleClick(dialog, Node(dialog, QStringLiteral("Сцепление")));
    EXPECT_TRUE(dialog.isVisible());
    // A group is selected now, and a group is not a drawing that could be confirmed.
    EXPECT_FALSE(dialog.BtnOk()->isEnabled());
    EXPECT_EQ(dialog.EdGroup()->currentText(), QStringLiteral("Сцепление"));
    EXPECT_TRUE(dialog.SearchTimer()->isActive());
    dialog.SearchTimerTimer();
    EXPECT_EQ(Listing(dialog), HousingGroup);
    // The narrowing to a group outlasts a new text: both liners belong to other masters, so
    // nothing is found.
    Find(dialog, QStringLiteral("гильза"));
    EXPECT_EQ(Listing(dialog), QString());
    EXPECT_EQ(dialog.StatusText(), QStringLiteral("Готово. Найдено 0 иллюстраций."));

    // Still narrowed to the one group, whose drawing is now double clicked.
    Find(dialog, QStringLiteral("*"));
    DoubleClick(dialog, Node(dialog, QStringLiteral("Сцепление"), Housing));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(TFrmFindHotSpot::RememberedChoice().itemId, HousingItem);
}

TEST_F(FrmFindHotSpotTest, FindHotSpotGivesTheChosenItemOrNone)
{
    QWidget owner;
    // FindHotSpot runs the dialog itself and returns only when it has closed. The answerer
    // receives that dialog, searches, clicks the button given as a member pointer and hands the
    // dialog's result back.
    const auto choose = [&owner](const QString &text, QPushButton *(TFrmFindHotSpot::*button)() const) {
        const TDialogAnswererScope answer([&](const DialogRequest &request) {
            auto *dialog = qobject_cast<TFrmFindHotSpot *>(request.dialog);
            EXPECT_NE(dialog, nullptr);
            // EXPECT_NE does not stop the lambda, so a null dialog has to be turned away before it
            // is used.
            if (!dialog)
                return int(QDialog::Rejected);
            EXPECT_EQ(dialog->parentWidget(), &owner);
            Open(*dialog);
            Find(*dialog, text);
            QTest::mouseClick((dialog->*button)(), Qt::LeftButton);
            return dialog->result();
        });
        return PartsHotSpotPlugin->FindHotSpot(&owner);
    };
    EXPECT_EQ(choose(QStringLiteral("картер"), &TFrmFindHotSpot::BtnOk), HousingItem);
    // The search has selected a liner, but cancelling gives 0 and leaves the housing remembered.
    EXPECT_EQ(choose(QStringLiteral("гильза"), &TFrmFindHotSpot::BtnCancel), 0);
    EXPECT_EQ(TFrmFindHotSpot::RememberedChoice().itemId, HousingItem);
}

TEST_F(FrmFindHotSpotTest, AFailedReadingIsReported)
{
    // Without a connection the reading that starts after show has to fail.
    DmPartsBase()->Disconnect();
    QStringList messages;
    // This answerer takes the message box in place of the fixture's Unexpected, which would fail
    // the test.
    const TDialogAnswererScope answer([&messages](const DialogRequest &request) {
        messages << request.text;
        return int(mrOk);
    });
    TFrmFindHotSpot dialog;
    dialog.show();
    EXPECT_TRUE(QTest::qWaitFor([&messages] { return !messages.isEmpty(); }, 5000));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(dialog.Pics().Count(), 0);
}
