// The catalogue tree over a server across a network: the demo catalogue on
// the test server, reached through the test relay, which counts the round
// trips of each user path. The rows must come as one query per node would
// give them (read here straight from the server, without the relay).
#include "DemoCatalogueFiles.h"
#include "PartsTreeTestSupport.h"

#include <EnvPartsTreeQueries.h>
#include <EnvUnit.h>
#include <FbQuery.h>
#include <FbTestRelay.h>
#include <FbTestRepaints.h>
#include <FbTestServer.h>
#include <FbTransaction.h>
#include <PartsBaseUnit.h>
#include <PartsTreeFramePlugin.h>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <functional>

using namespace std::chrono_literals;

namespace {

class PartsTreeRemoteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TFbTestServer &server = TFbTestServer::Instance();
        Path = new QString(DemoCatalogueCopy(5, 0, server.DataDir()));
    }
    static void TearDownTestSuite()
    {
        delete Path;
        Path = nullptr;
    }

    PartsTreeRemoteTest()
    {
        CatItem().SetAssigned(false);
        Connect();
    }
    ~PartsTreeRemoteTest() override
    {
        PartsTree().Root().Clear();
        DmPartsBase()->Disconnect();
    }

    void Connect()
    {
        const TFbTestServer &server = TFbTestServer::Instance();
        DmPartsBase()->Connect(Relay.Server(), *Path, server.User(), server.Password());
    }

    static TEnvPartsTree &PartsTree() { return PartsTreeFramePlugin->PartsTree(); }
    static TEnvInteger &CatItem() { return PartsTreeFramePlugin->CatItem(); }

    // The items down to level as one query per node reads them, in the
    // order shown: "id(children) ...".
    static QString Expected(int level)
    {
        const TFbTestServer &server = TFbTestServer::Instance();
        TFbDatabase db;
        db.SetDatabaseName(server.RemoteName(*Path));
        db.SetUserName(server.User());
        db.SetPassword(server.Password());
        db.Connect();
        TFbTransaction read(db, TFbTransaction::Mode::Read);
        TFbQuery roots(db, read, TEnvPartsTreeQueries::RootSQL());
        TFbQuery children(db, read, TEnvPartsTreeQueries::ChildrenSQL());
        const auto list = [&](TFbQuery &query, int depth, const auto &self) -> QString {
            std::vector<qint32> ids;
            for (query.Exec(); !query.Eof(); query.Next())
                ids.push_back(query.FieldByName(QStringLiteral("id_dictree")).AsInteger());
            QStringList parts;
            for (const qint32 id : ids) {
                QString part = QString::number(id);
                if (depth < level) {
                    children.ParamByName(QStringLiteral("id_parent")).SetInteger(id);
                    const QString below = self(children, depth + 1, self);
                    if (!below.isEmpty())
                        part += u'(' + below + u')';
                }
                parts << part;
            }
            return parts.join(u' ');
        };
        return list(roots, 1, list);
    }

    // The model's loaded items the same way.
    static QString Loaded(const TEnvPartsTreeList &list)
    {
        QStringList parts;
        for (const TEnvPartsTreeItem *item : list) {
            QString part = QString::number(item->ID_DICTREE());
            if (item->Subitems().Count() > 0)
                part += u'(' + Loaded(item->Subitems()) + u')';
            parts << part;
        }
        return parts.join(u' ');
    }

    int RoundTrips(const std::function<void()> &path)
    {
        Relay.ResetCounts();
        path();
        return Relay.TakeCounts().roundTrips;
    }

    static QString *Path;
    TFbTestRelay Relay;
    // Yes to the question before level 4; any other box fails the test.
    TDialogAnswererScope Yes {[](const DialogRequest &request) {
        if (request.type != mtConfirmation)
            ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
        return int(mrYes);
    }};
};

QString *PartsTreeRemoteTest::Path = nullptr;

TEST_F(PartsTreeRemoteTest, ConnectingShowsTheFirstTreeInAFewRoundTrips)
{
    DmPartsBase()->Disconnect();
    TPartsTreePanel panel(*Catalog, PartsTree(), CatItem());
    const int trips = RoundTrips([&] {
        Connect();
        PartsTree().Root().Reload();
        panel.RefreshView();
    });
    // The attachment alone takes 4 (connect, authentication, wire
    // encryption, attach); then the transaction, and one statement (prepared
    // and run) for the roots and the levels below that start expanded (the
    // demo's three).
    EXPECT_EQ(trips, 4 + 1 + 2);
    EXPECT_GT(panel.Nodes().Top().ChildCount(), 0);
}

TEST_F(PartsTreeRemoteTest, ExpandingANodeTakesOneRoundTrip)
{
    PartsTree().Root().Reload();
    PartsTree().Root().ExpandToLevel(1, 2);
    TPartsTreePanel panel(*Catalog, PartsTree(), CatItem());
    panel.RefreshView();
    // Items of level 2 whose children do not start expanded (those would
    // read their own children too).
    const QString expected = Expected(3);
    int expanded = 0;
    for (const TEnvPartsTreeItem *root : PartsTree().Root()) {
        for (const TEnvPartsTreeItem *item : root->Subitems()) {
            if (item->SubitemsCount() == 0 || item->ID_DICTREE() <= 3 || expanded == 3)
                continue;
            const QModelIndex index = panel.Nodes().IndexOf(panel.Nodes().FindTag(item->ID_DICTREE()));
            // The first expansion prepares its statement.
            EXPECT_EQ(RoundTrips([&] { panel.Tree()->expand(index); }), expanded++ == 0 ? 2 : 1);
            EXPECT_TRUE(item->Expanded());
            EXPECT_TRUE(expected.contains(QString::number(item->ID_DICTREE()) + u'('
                                          + Loaded(item->Subitems()) + u')'));
        }
    }
    EXPECT_GE(expanded, 2);
}

TEST_F(PartsTreeRemoteTest, FocusingAnItemDeepInACollapsedTreeReadsThePathAndItsChildrenOnce)
{
    PartsTree().Root().Reload();
    PartsTree().Root().ExpandToLevel(1, 4);
    // Two items of level 4 under different items of level 2.
    std::vector<qint32> deep;
    for (const TEnvPartsTreeItem *root : PartsTree().Root()) {
        for (const TEnvPartsTreeItem *group : root->Subitems()) {
            for (const TEnvPartsTreeItem *sub : group->Subitems()) {
                if (sub->Subitems().Count() > 0 && deep.size() < 2
                    && (deep.empty() || PartsTree().Root().Find(deep.front())->Parent()->Parent() != group)) {
                    deep.push_back(sub->Subitems().Items(0)->ID_DICTREE());
                }
            }
        }
    }
    ASSERT_EQ(deep.size(), 2u);
    TPartsTreePanel panel(*Catalog, PartsTree(), CatItem());
    for (const qint32 id : deep) {
        PartsTree().Root().ExpandToLevel(1, 1);
        CatItem().SetValue(id);
        CatItem().SetAssigned(true);
        // The path, the children of the collapsed nodes on it, and the two
        // levels that start expanded below the demo's root (new items each
        // time the root expands); the first time prepares the path's
        // statement too.
        EXPECT_EQ(RoundTrips([&] { panel.RefreshView(); }), (id == deep.front() ? 3 : 2) + 2);
        ASSERT_NE(panel.FocusedNode(), nullptr);
        EXPECT_EQ(panel.FocusedNode()->Tag, id);
        const TEnvPartsTreeItem *item = PartsTree().Root().Find(id);
        EXPECT_EQ(item->GetLevel(), 4);
        EXPECT_TRUE(Expected(4).contains(Loaded(item->Parent()->Subitems())));
    }
}

TEST_F(PartsTreeRemoteTest, LevelsReadOneStatementPerLevelAndGiveTheRowsOfOneQueryPerNode)
{
    PartsTree().Root().Reload();
    TPartsTreePanel panel(*Catalog, PartsTree(), CatItem());
    panel.RefreshView();
    // The first reading attaches the tree's worker (4), starts its
    // transaction and prepares its statement.
    ClickLevel(panel, 1);
    EXPECT_EQ(RoundTrips([&] { ClickLevel(panel, 2); }), 4 + 1 + 1 + 1);
    for (const int level : {2, 3, 4}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(RoundTrips([&] { ClickLevel(panel, 1); }), 0);
        EXPECT_LE(RoundTrips([&] { ClickLevel(panel, level); }), level + 1);
        EXPECT_EQ(Loaded(PartsTree().Root()), Expected(level));
    }
}

TEST_F(PartsTreeRemoteTest, TheWindowAnswersWhileLevelsAreReadAndEscStopsThem)
{
    PartsTree().Root().Reload();
    TPartsTreePanel panel(*Catalog, PartsTree(), CatItem());
    panel.resize(300, 400);
    panel.show();
    panel.RefreshView();
    ClickLevel(panel, 1);
    ClickLevel(panel, 2); // the worker attaches
    ClickLevel(panel, 1);
    Relay.SetDelay(200ms);

    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    panel.BtnLevel(3)->click();
    EXPECT_TRUE(panel.Expanding());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.Expanding(); }, 20000));
    // Two statements of a round trip each, 400 ms apiece.
    EXPECT_GE(clock.elapsed(), 800);
    EXPECT_GE(ticks, int(clock.elapsed() / 20 / 2)) << "the GUI thread waited";
    EXPECT_EQ(Loaded(PartsTree().Root()), Expected(3));

    ClickLevel(panel, 1);
    panel.BtnLevel(4)->click();
    ASSERT_TRUE(panel.Expanding());
    QTest::qWait(100);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(panel.Tree(), &esc);
    EXPECT_FALSE(panel.Expanding());
    for (const TEnvPartsTreeItem *root : PartsTree().Root())
        EXPECT_FALSE(root->Expanded()) << "a level was read after Esc";
    Relay.SetDelay(0ms);
}

TEST_F(PartsTreeRemoteTest, AServerThatStopsAnsweringDoesNotHoldUpTheEndOfTheTreesReader)
{
    PartsTree().Root().Reload();
    TPartsTreePanel panel(*Catalog, PartsTree(), CatItem());
    ClickLevel(panel, 1);
    ClickLevel(panel, 2); // the worker attaches
    const TFbTestServer &server = TFbTestServer::Instance();
    ::kill(pid_t(server.Pid()), SIGSTOP);
    const auto resume = qScopeGuard([&server] { ::kill(pid_t(server.Pid()), SIGCONT); });
    QElapsedTimer clock;
    clock.start();
    // What the database module says before it closes its connection.
    Q_EMIT DmPartsBase()->Disconnecting();
    EXPECT_LT(clock.elapsed(), 10000);
}

} // namespace
