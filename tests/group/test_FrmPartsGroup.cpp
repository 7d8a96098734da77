// The group index, shown through its action and used through its widgets:
// the rows read from "groups", the quick search, and the double click that
// hands a group number to the detail search.
#include "ModuleViewTest.h"

#include <DemoCatalogueFiles.h>
#include <DmPartsBaseUnit.h>
#include <DmPlexaUnit.h>
#include <EnvUnit.h>
#include <FbAccess.h>
#include <FbTestDatabase.h>
#include <FbTestRelay.h>
#include <FbTestServer.h>
#include <KDialogs.h>
#include <PartsBaseUnit.h>
#include <PlexaAction.h>
#include <PlexaView.h>
#include <RegStorageUnit.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The sample's engine group with a third sub-group and a level below the
// sub-groups, and a second group.
const char *const MoreGroups =
    "insert into groups (id_group, id_parent, num_group, name) values (4, 1, '1007', 'Механизм "
    "газораспределения');"
    "insert into groups (id_group, id_parent, num_group, name) values (5, 2, '100201', 'Гильза цилиндра');"
    "insert into groups (id_group, id_parent, num_group, name) values (6, null, '16', 'Сцепление');"
    "insert into groups (id_group, id_parent, num_group, name) values (7, 6, '1601', 'Картер сцепления');";

// Runs the group index against a small Firebird file and reads the result back from its widgets.
// Each test starts with the sample extended by MoreGroups, connected through DmPartsBase, and with
// an empty, unassigned Group value. ShowGroups brings the view up, Shown and Red turn its table
// into plain strings, and Type and DoubleClickRow act as the user. A number travels to the detail
// search through the shared Group value: the index assigns it and runs PartsDetSearch.Show, whose
// handler takes it and clears the assigned flag.
class FrmPartsGroupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString error = LoadModuleViews(QStringLiteral("PartsGroup"), QSize(900, 600));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void SetUp() override
    {
        Db.LoadSample();
        Db.ExecScript(QString::fromUtf8(MoreGroups));
        // The test's own connection to the file ends here, before DmPartsBase opens the same file.
        Db.Close();
        // With an empty server name the file is opened locally; the relay test passes a server, a
        // user and a password instead.
        DmPartsBase()->Connect(QString(), Db.Path(), QStringLiteral("SYSDBA"), QString());
        // The Group value belongs to the catalogue and outlives a single test, so a number left
        // pending by one test would otherwise reach the next.
        Group().SetValue({});
        Group().SetAssigned(false);
    }

    void TearDown() override
    {
        // The views go first, while the connection they read through is still open.
        ReleaseModuleViews();
        DmPartsBase()->Disconnect();
    }

    static TEnvStrings &Group()
    {
        // The result is dereferenced unchecked, so the module that registers the value must be
        // loaded before this is called; SetUpTestSuite sees to that.
        return *dynamic_cast<TEnvStrings *>(Catalog->Env().Find(QStringLiteral("Group")));
    }

    // The view, shown again (after another view) through its action.
    static QWidget *ShowGroups()
    {
        // Naming another view class first makes the action bring the index in anew, and with that
        // read its rows again, even when it was already the current view.
        ModuleViews().ShowByClass(QStringLiteral("TFrmOther"));
        EXPECT_TRUE(Catalog->Actions().Execute(QStringLiteral("PartsGroup.Show"), nullptr));
        return ModuleViews().Current();
    }

    static QTableWidget *List(QWidget *view)
    {
        return view->findChild<QTableWidget *>(QStringLiteral("Groups"));
    }
    static QComboBox *Search(QWidget *view)
    {
        return view->findChild<QComboBox *>(QStringLiteral("EdFastSearch"));
    }

    // The rows as number, name, data and "b" for bold.
    static QStringList Shown(QWidget *view)
    {
        QStringList rows;
        const QTableWidget *list = List(view);
        for (int row = 0; row < list->rowCount(); ++row) {
            // The first column carries the row's data under UserRole: the key for a group, 0 for a
            // sub-group.
            const QTableWidgetItem *caption = list->item(row, 0);
            // The engine group with key 1 becomes "10|Двигатель|1|b", and its sub-group 1002
            // becomes "1002|Блок цилиндров|0".
            rows << QString(caption->text() + u'|' + list->item(row, 1)->text() + u'|'
                            + caption->data(Qt::UserRole).toString()
                            + (caption->font().bold() ? u"|b" : u""));
        }
        return rows;
    }

    // The names drawn in red.
    static QStringList Red(QWidget *view)
    {
        QStringList names;
        const QTableWidget *list = List(view);
        for (int row = 0; row < list->rowCount(); ++row)
            if (list->item(row, 1)->foreground().color() == Qt::red)
                names << list->item(row, 1)->text();
        return names;
    }

    static void Type(QWidget *widget, const QString &text)
    {
        // A line edit inserts the text of a key event, so the key code can stay unknown. This also
        // works for Cyrillic letters.
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // A click, then the double click (QTest's double click alone does not
    // press first, as a real one does).
    static void DoubleClickRow(QWidget *view, int row)
    {
        QTableWidget *list = List(view);
        // The rectangle is in viewport coordinates, and the viewport is also the widget that
        // receives an item view's mouse events, so both clicks go there.
        const QRect cell = list->visualItemRect(list->item(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    // Being a member, this covers SetUp and TearDown as well as the test body. An unexpected box
    // fails the test and is answered with cancel, so that no dialog waits for a user.
    TDialogAnswererScope Unexpected {[](const DialogRequest &request) -> int {
        ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
        return mrCancel;
    }};
    TFbTestDatabase Db;
};

// The detail search's show action as far as the index needs it: it takes
// the pending number, as the detail search does when it is shown.
class TDetSearchStandIn {
public:
    TDetSearchStandIn() : FAction(Catalog->Actions().AddNew(QStringLiteral("PartsDetSearch.Show")))
    {
        FAction->SetOnExec([this](TPlexa &, QObject *sender) {
            Sender = sender;
            TEnvStrings &group = *dynamic_cast<TEnvStrings *>(Catalog->Env().Find(QStringLiteral("Group")));
            // A run with nothing pending leaves Taken unchanged. The flag is cleared in either
            // case, so one request is taken at most once.
            if (group.Assigned())
                Taken << group.Value().join(QString());
            group.SetAssigned(false);
            return true;
        });
    }
    // The handler captures this, so the action has to leave the catalogue before the object is
    // gone. It also keeps the action absent for the test that needs the detail search missing.
    ~TDetSearchStandIn() { Catalog->Actions().Remove(FAction); }
    TDetSearchStandIn(const TDetSearchStandIn &) = delete;
    TDetSearchStandIn &operator=(const TDetSearchStandIn &) = delete;

    QStringList Taken;
    QObject *Sender = nullptr;

private:
    TPlexaAction *FAction;
};

// Fields are number, name, key and the bold mark. Number 100201 from MoreGroups is left out on
// purpose: its parent is itself a sub-group, and the index goes only one level below a group.
const QStringList AllRows {
    QStringLiteral("10|Двигатель|1|b"),         QStringLiteral("1002|Блок цилиндров|0"),
    QStringLiteral("1003|Головка цилиндров|0"), QStringLiteral("1007|Механизм газораспределения|0"),
    QStringLiteral("16|Сцепление|6|b"),         QStringLiteral("1601|Картер сцепления|0"),
};

TEST_F(FrmPartsGroupTest, TheModuleRegistersItsActionViewValueImagesAndSettings)
{
    TPlexaAction *show = Catalog->Actions().Find(QStringLiteral("PartsGroup.Show"));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->ViewClassName(), QStringLiteral("TFrmPartsGroup"));
    EXPECT_EQ(show->Paths(),
              QStringList {QStringLiteral(
                  "Главное меню\\Справка(priority=10000)\\Группы и подгруппы(image=PartsGroup.Show)")});
    const TPlexaViewClass *viewClass = Catalog->ViewClasses().FindByClass(QStringLiteral("TFrmPartsGroup"));
    ASSERT_NE(viewClass, nullptr);
    EXPECT_EQ(viewClass->GetViewName(), QStringLiteral("Указатели групп и подгрупп на автомобиль"));
    EXPECT_NE(dynamic_cast<TEnvStrings *>(Catalog->Env().Find(QStringLiteral("Group"))), nullptr);
    for (const int size : {16, 24})
        EXPECT_FALSE(DmPlexa()->Images().Find(QStringLiteral("PartsGroup.Show"), size).Icon().isNull())
            << size;
    // The tree frame's module registered the shared settings first; these
    // are the index's defaults.
    EXPECT_EQ(Catalog->Storage().Reg(QStringLiteral("LeftPanelWidth"), qint32(0))->Def(), 235);
    // Reg serves as a look-up here: the zero passed in does not replace the default of a setting
    // that is already registered.
    EXPECT_EQ(Catalog->Storage().Reg(QStringLiteral("TreePanelWidth"), qint32(0))->Def(), 225);
}

TEST_F(FrmPartsGroupTest, ListsEachGroupInBoldFollowedByItsSubGroupsOnly)
{
    QWidget *view = ShowGroups();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Shown(view), AllRows);
    const QTableWidget *list = List(view);
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), QStringLiteral("Группа / Подгруппа"));
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), QStringLiteral("Название"));
    EXPECT_EQ(list->columnWidth(0), 120);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    // Filling the table suspends its repainting; if that were not undone, the rows would be there
    // but not drawn.
    EXPECT_TRUE(list->updatesEnabled());
    // The catalogue tree frame is embedded.
    EXPECT_TRUE(view->findChild<QLabel *>(QStringLiteral("LabelNoTree"))->isHidden());

    // Read again at every showing.
    {
        TDmPartsBase *dm = DmPartsBase();
        TFbQuery insert(
            dm->Database(), dm->TrWrite(),
            QStringLiteral(
                "insert into groups (id_group, id_parent, num_group, name) values (8, 6, '1602', 'Привод')"));
        insert.Exec();
        // Firebird hides uncommitted rows from other transactions, so the insert is committed
        // before the view reads again.
        dm->TrWrite().Commit();
    }
    // The new sub-group belongs to group 6, so the six rows become seven.
    EXPECT_EQ(Shown(ShowGroups()).size(), AllRows.size() + 1);
}

// Two groups share the number 05, so their keys 9 and 11 decide that "Кабина" precedes "Рама".
// Sub-group 1001 has the late key 10 but still comes before 1002, because the number is compared
// first.
TEST_F(FrmPartsGroupTest, GroupsAndSubGroupsComeByNumberThenKey)
{
    {
        TDmPartsBase *dm = DmPartsBase();
        for (const char *sql :
             {"insert into groups (id_group, id_parent, num_group, name) values (9, null, '05', 'Кабина')",
              "insert into groups (id_group, id_parent, num_group, name) values (10, 1, '1001', 'Блок')",
              "insert into groups (id_group, id_parent, num_group, name) values (11, null, '05', "
              "'Рама')"}) {
            TFbQuery insert(dm->Database(), dm->TrWrite(), QString::fromUtf8(sql));
            insert.Exec();
        }
        dm->TrWrite().Commit();
    }
    QStringList rows;
    // Keeps the first two fields only, for example "05|Кабина", since the order is what matters
    // here and not the key or the bold mark.
    for (const QString &row : Shown(ShowGroups()))
        rows << row.section(u'|', 0, 1);
    EXPECT_EQ(rows,
              (QStringList {"05|Кабина", "05|Рама", "10|Двигатель", "1001|Блок", "1002|Блок цилиндров",
                            "1003|Головка цилиндров", "1007|Механизм газораспределения", "16|Сцепление",
                            "1601|Картер сцепления"}));
}

TEST_F(FrmPartsGroupTest, QuickSearchColoursMatchingNamesASecondAfterTyping)
{
    QWidget *view = ShowGroups();
    ASSERT_NE(view, nullptr);
    QComboBox *search = Search(view);
    QTimer *timer = view->findChild<QTimer *>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1000);

    struct Case {
        const char *text;
        QStringList red;
    };
    // Plain text matches anywhere in a name without regard to case, so "ЦИЛИНДР" finds two names.
    // A star stands for a run of characters and a question mark for one: "*ение" finds "Сцепление"
    // but not "Картер сцепления", which ends in "ения", and in "?вигател?" the marks stand for the
    // first and last letters of "Двигатель".
    const Case cases[] = {
        {"ЦИЛИНДР", {QStringLiteral("Блок цилиндров"), QStringLiteral("Головка цилиндров")}},
        {"сцеплен", {QStringLiteral("Сцепление"), QStringLiteral("Картер сцепления")}},
        {"*ение", {QStringLiteral("Сцепление")}},
        {"?вигател?", {QStringLiteral("Двигатель")}},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        search->setFocus();
        search->lineEdit()->clear();
        Type(search->lineEdit(), text);
        EXPECT_TRUE(timer->isActive()) << c.text;
        // The colouring follows the timer's timeout, so a stopped timer is the sign that the
        // search has run. Three seconds leave room over the one-second interval.
        EXPECT_TRUE(QTest::qWaitFor([timer] { return !timer->isActive(); }, 3000)) << c.text;
        EXPECT_EQ(Red(view), c.red) << c.text;
        EXPECT_EQ(search->currentText(), text);
        // The text just searched for goes to the top of the drop-down list.
        EXPECT_EQ(search->itemText(0), text) << c.text;
    }
    // Bold stays with the groups, and an empty field marks nothing.
    search->lineEdit()->clear();
    EXPECT_TRUE(QTest::qWaitFor([timer] { return !timer->isActive(); }, 3000));
    EXPECT_TRUE(Red(view).isEmpty());
    EXPECT_EQ(Shown(view), AllRows);
    // One entry for each of the four cases; the search with the empty field adds none.
    EXPECT_EQ(search->count(), 4);
}

// Counted from zero, row 2 is 1003, row 4 is the group 16 and row 1 is 1002. The expected list
// therefore shows that groups and sub-groups are handed over alike, and that Enter does the same
// as a double click.
TEST_F(FrmPartsGroupTest, DoubleClickHandsTheNumberToTheDetailSearch)
{
    TDetSearchStandIn detSearch;
    QWidget *view = ShowGroups();
    ASSERT_NE(view, nullptr);
    DoubleClickRow(view, 2); // a sub-group
    DoubleClickRow(view, 4); // a group
    // Enter on the current row, as from the keyboard
    List(view)->setCurrentCell(1, 0);
    QTest::keyClick(List(view), Qt::Key_Return);
    EXPECT_EQ(detSearch.Taken,
              (QStringList {QStringLiteral("1003"), QStringLiteral("16"), QStringLiteral("1002")}));
    // The index passes its table as the sender of the action.
    EXPECT_EQ(detSearch.Sender, List(view));
    EXPECT_FALSE(Group().Assigned());
}

TEST_F(FrmPartsGroupTest, WithoutTheDetailSearchTheRequestStaysPending)
{
    ASSERT_EQ(Catalog->Actions().Find(QStringLiteral("PartsDetSearch.Show")), nullptr);
    QWidget *view = ShowGroups();
    ASSERT_NE(view, nullptr);
    DoubleClickRow(view, 1);
    // With nobody to take it, number 1002 from row 1 stays assigned, and the index remains the
    // current view.
    EXPECT_TRUE(Group().Assigned());
    EXPECT_EQ(Group().Value(), QStringList {QStringLiteral("1002")});
    EXPECT_EQ(ModuleViews().Current(), view);
}

TEST_F(FrmPartsGroupTest, DoubleClickWithoutAFocusedRowClearsThePendingRequest)
{
    TDetSearchStandIn detSearch;
    QWidget *view = ShowGroups();
    ASSERT_NE(view, nullptr);
    // A number from an earlier request is put in place, so the test can tell a cleared request
    // from one that was never made.
    Group().SetValue({QStringLiteral("1601")});
    Group().SetAssigned(true);
    QTableWidget *list = List(view);
    ASSERT_EQ(list->currentRow(), -1);
    // The point lies just above the lower edge of the viewport, away from the few rows at the top,
    // and no press comes first that could make a row current.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(10, list->viewport()->height() - 5));
    EXPECT_FALSE(Group().Assigned());
    EXPECT_TRUE(detSearch.Taken.isEmpty());
}

TEST_F(FrmPartsGroupTest, ADatabaseErrorEndsTheLoadAndTheBatchUpdate)
{
    QWidget *view = ShowGroups();
    ASSERT_NE(view, nullptr);
    // Takes the connection away under a view that is already showing, so that its next read fails.
    // TearDown then calls Disconnect a second time, which has to be harmless.
    DmPartsBase()->Disconnect();
    EXPECT_THROW(static_cast<TPlexaView *>(view)->RefreshView(), EFbError);
    // The exception leaves RefreshView in the middle of the load, yet the table must be able to
    // repaint afterwards.
    EXPECT_TRUE(List(view)->updatesEnabled());
}

TEST_F(FrmPartsGroupTest, TheArrowPanelHidesAndRestoresTheTreePanel)
{
    // Both widths are stored before the view is shown and differ from the defaults 225 and 235, so
    // a view that ignored the settings would not pass.
    Catalog->Storage().Reg(QStringLiteral("TreePanelWidth"), qint32(0))->SetValue(180);
    Catalog->Storage().Reg(QStringLiteral("LeftPanelWidth"), qint32(0))->SetValue(210);
    QWidget *view = ShowGroups();
    ASSERT_NE(view, nullptr);
    QWidget *tree = view->findChild<QWidget *>(QStringLiteral("TreePanel"));
    QWidget *left = view->findChild<QWidget *>(QStringLiteral("LeftPanel"));
    QPushButton *arrow = view->findChild<QPushButton *>(QStringLiteral("Panel1"));
    EXPECT_EQ(tree->width(), 180);
    EXPECT_EQ(left->width(), 210);
    arrow->click();
    EXPECT_EQ(arrow->text(), QStringLiteral(">"));
    EXPECT_EQ(tree->width(), 0);
    arrow->click();
    EXPECT_EQ(arrow->text(), QStringLiteral("<"));
    // The panel returns to the width it had before it was hidden, 180, and not to the default.
    EXPECT_EQ(tree->width(), 180);
}

// The demo catalogue's index: every group with its sub-groups.
TEST_F(FrmPartsGroupTest, TheDemoCatalogueIndexIsListedWhole)
{
    // SetUp has already connected to the sample, so that connection is closed before the demo copy
    // is opened.
    DmPartsBase()->Disconnect();
    const QTemporaryDir dir;
    DmPartsBase()->Connect(QString(), DemoCatalogueCopy(5, 0, dir.path()), QStringLiteral("SYSDBA"),
                           QString());
    TDmPartsBase *dm = DmPartsBase();
    // The table rdb$database has a single row, so the statement returns both counts at once. The
    // join counts only children of top-level groups, which leaves out the deeper levels just as
    // the index does.
    TFbQuery count(dm->Database(), dm->TrRead(),
                   QStringLiteral("select (select count(*) from groups where id_parent is null), "
                                  "(select count(*) from groups g join groups p on p.id_group = g.id_parent "
                                  "where p.id_parent is null) from rdb$database"));
    count.Exec();
    const int groups = count.Fields(0).AsInteger();
    const int subGroups = count.Fields(1).AsInteger();
    count.Close();
    ASSERT_GT(groups, 1);
    // Makes sure the catalogue is large enough for the comparison below to mean something.
    ASSERT_GT(subGroups, groups);

    QWidget *view = ShowGroups();
    ASSERT_NE(view, nullptr);
    const QStringList rows = Shown(view);
    EXPECT_EQ(rows.size(), groups + subGroups);
    EXPECT_EQ(rows.filter(QStringLiteral("|b")).size(), groups);
    EXPECT_TRUE(rows.first().endsWith(u"|b"));
    // Closed here and not left to TearDown, because dir removes the database copy when the test
    // body ends.
    DmPartsBase()->Disconnect();
}

// On a server across a network the index is one statement: a few round
// trips however many groups it has, the same rows as on the local file,
// and the window's timers run while a slow network delays it.
TEST_F(FrmPartsGroupTest, ThroughARelayTheIndexCostsAFewRoundTripsAndTheWindowStaysAlive)
{
    // The file is copied byte by byte below, and a copy of a database in use could be
    // inconsistent.
    DmPartsBase()->Disconnect();
    TFbTestServer &server = TFbTestServer::Instance();
    // The server gets a copy in its own data directory. The process id in the name keeps runs at
    // the same time apart.
    const QString copy =
        QDir(server.DataDir())
            .filePath(QStringLiteral("groups-%1.fdb").arg(QCoreApplication::applicationPid()));
    // QFile::copy does not overwrite, so a file left by an interrupted run with the same process
    // id would make the copy fail.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(Db.Path(), copy));
    DmPartsBase()->Connect(QString(), Db.Path(), QStringLiteral("SYSDBA"), QString());
    // The rows read from the local file are the expected result for both readings through the
    // relay.
    const QStringList local = Shown(ShowGroups());
    DmPartsBase()->Disconnect();

    TFbTestRelay relay;
    DmPartsBase()->Connect(relay.Server(), copy, server.User(), server.Password());
    auto *view = dynamic_cast<TPlexaView *>(ShowGroups()); // the reader attaches
    ASSERT_NE(view, nullptr);
    // Drops the traffic of attaching and of the first showing, so that only the refresh is
    // counted.
    relay.ResetCounts();
    view->RefreshView();
    EXPECT_LE(relay.TakeCounts().roundTrips, 3);
    EXPECT_EQ(Shown(view), local);

    QTest::qWait(300); // the embedded tree settles
    // The delay applies in each direction, so one round trip now takes at least 300 ms, the lower
    // limit checked below.
    relay.SetDelay(std::chrono::milliseconds(150));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    QElapsedTimer clock;
    clock.start();
    view->RefreshView();
    EXPECT_GE(clock.elapsed(), 300);
    // A 20 ms timer could fire about 15 times in 300 ms; 3 are asked for, to allow for a busy
    // machine. With a blocked event loop there would be none during the wait.
    EXPECT_GE(ticks, clock.elapsed() / 100);
    EXPECT_EQ(Shown(view), local);
    // Disconnects while the relay still exists and before the copy is removed.
    DmPartsBase()->Disconnect();
    QFile::remove(copy);
}

} // namespace
