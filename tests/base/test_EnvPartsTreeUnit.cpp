// The catalogue tree model over the sample catalogue (FbTestSample.h).
#include <DmPartsBaseUnit.h>
#include <EnvPartsTreeQueries.h>
#include <EnvPartsTreeUnit.h>
#include <FbQuery.h>
#include <FbTestDatabase.h>
#include <FbTestSample.h>

#include <gtest/gtest.h>

#include <QStringList>

using namespace FbTestSample;

namespace {

// Each test works with two connections to one database: Db changes rows as another user would, and
// the module's connection is the one the tree reads through. Items are loaded only when a test
// calls Reload, so rows changed before that are seen at the first reading.
class EnvPartsTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Db.LoadSample();
        // A second root whose value2 sorts before the sample's root.
        Db.Exec(QStringLiteral("insert into dicline (id_dicline, id_dicgroup, value_, value2) values (30, 1, "
                               "'КамАЗ-4310', '4310')"));
        Db.Exec(QStringLiteral(
            "insert into dictree (id_dictree, id_dicline, id_parent, expanded) values (30, 30, null, 0)"));
        DmPartsBase()->Connect(QString(), Db.Path(), QStringLiteral("SYSDBA"), QString());
        // Create returns a smart pointer to a base type, so ownership is released and taken over
        // again as TEnvPartsTree.
        Tree.reset(static_cast<TEnvPartsTree *>(
            EnvClass<TEnvPartsTree>().Create(QStringLiteral("PartsTree")).release()));
    }

    void TearDown() override
    {
        // The tree goes first, while the connection it reads through is still open.
        Tree.reset();
        DmPartsBase()->Disconnect();
    }

    // A change made meanwhile by someone else; the read transaction starts
    // again so the model sees it.
    void Change(const QString &sql)
    {
        Db.Exec(sql);
        // Ending the transaction ends its view of the data, and the model's next query starts a
        // new one. Before the first reading there is nothing to commit, hence the check.
        if (DmPartsBase()->TrRead().Active())
            DmPartsBase()->TrRead().Commit();
    }

    // Finds an item among the loaded ones and throws when it is absent, so a test stops instead of
    // using a null pointer. The reference is good only until an ancestor is collapsed or the roots
    // are reloaded, as both drop the items below.
    TEnvPartsTreeItem &Item(int id)
    {
        TEnvPartsTreeItem *item = Tree->Root().Find(id);
        if (!item)
            throw std::runtime_error("item not loaded");
        return *item;
    }

    // Lists the keys of one level in the order of the list, without going into children, so a
    // comparison checks contents and order at once.
    static QList<int> Ids(const TEnvPartsTreeList &list)
    {
        QList<int> ids;
        for (const TEnvPartsTreeItem *item : list)
            ids << item->ID_DICTREE();
        return ids;
    }

    TFbTestDatabase Db;
    std::unique_ptr<TEnvPartsTree> Tree;
};

TEST_F(EnvPartsTreeTest, ReloadReadsTheRootsInValue2OrderAndExpandsWhatStartsExpanded)
{
    Tree->Root().Reload();
    // As text "4310" sorts before "5320", so root 30 leads although it was inserted last.
    ASSERT_EQ(Ids(Tree->Root()), (QList<int> {30, RootItem}));
    const TEnvPartsTreeItem &other = *Tree->Root().Items(0);
    EXPECT_FALSE(other.Expanded());
    EXPECT_EQ(other.SubitemsCount(), 0);

    const TEnvPartsTreeItem &root = Item(RootItem);
    EXPECT_TRUE(root.Expanded());
    EXPECT_EQ(root.Parent(), nullptr);
    // Levels count from 1 at the roots, so the engine below is at 2.
    EXPECT_EQ(root.GetLevel(), 1);
    EXPECT_EQ(root.Value_(), QStringLiteral("КамАЗ-5320"));
    EXPECT_EQ(root.Value2(), QStringLiteral("5320"));
    EXPECT_EQ(root.ID_DICLINE(), 1);
    EXPECT_EQ(root.ID_DICGROUP(), 1);
    EXPECT_EQ(root.SubitemsCount(), 2);
    ASSERT_EQ(Ids(root.Subitems()), (QList<int> {EngineItem, ClutchItem}));

    const TEnvPartsTreeItem &engine = Item(EngineItem);
    EXPECT_EQ(engine.Parent(), &root);
    EXPECT_EQ(engine.Level(), 2);
    // SubitemsCount is the number of children in the database and is known without loading them;
    // Subitems().Count() is the number loaded, 0 while the item is collapsed.
    EXPECT_EQ(engine.SubitemsCount(), 2);
    EXPECT_FALSE(engine.Expanded());
    EXPECT_EQ(engine.Subitems().Count(), 0);

    // Reload starts over; LoadItems alone appends.
    Tree->Root().Reload();
    EXPECT_EQ(Tree->Root().Count(), 2);
    Tree->Root().LoadItems();
    EXPECT_EQ(Ids(Tree->Root()), (QList<int> {30, RootItem, 30, RootItem}));
}

TEST_F(EnvPartsTreeTest, ItemsThatStartExpandedLoadTheirChildrenWhileTheirListIsRead)
{
    // Root, engine and clutch start expanded: reading the root's children
    // reads the engine's and then the clutch's in the middle.
    Change(QStringLiteral("update dictree set expanded = 1 where id_dictree in (2, 6)"));
    Tree->Root().Reload();
    // Had the inner readings disturbed the outer one, the clutch, which comes after the engine,
    // would be missing or doubled here.
    EXPECT_EQ(Ids(Item(RootItem).Subitems()), (QList<int> {EngineItem, ClutchItem}));
    EXPECT_EQ(Ids(Item(EngineItem).Subitems()), (QList<int> {BlockItem, HeadItem}));
    EXPECT_EQ(Ids(Item(ClutchItem).Subitems()), (QList<int> {HousingItem}));
    EXPECT_EQ(Item(HousingItem).GetLevel(), 3);
    EXPECT_EQ(Item(HousingItem).ID_DICGROUP(), 12);
}

TEST_F(EnvPartsTreeTest, AChainThatStartsExpandedDeeperThanOneReadingGoesIsReadToItsEnd)
{
    // 70 levels below the sample's housing, each starting expanded.
    for (int id = 100; id < 170; ++id)
        Change(QStringLiteral(
                   "insert into dictree (id_dictree, id_dicline, id_parent, expanded) values (%1, 7, %2, 1)")
                   .arg(id)
                   .arg(id == 100 ? HousingItem : id - 1));
    // The clutch and the housing lead to the chain. Unless both start expanded, reading stops
    // above item 100.
    Change(QStringLiteral("update dictree set expanded = 1 where id_dictree in (6, 7)"));
    Tree->Root().Reload();
    // The housing is at level 3, so item 100 is at 4 and item 169, 69 steps further down, at 73.
    EXPECT_EQ(Item(169).GetLevel(), 73);
    EXPECT_TRUE(Item(168).Expanded());
    EXPECT_EQ(Ids(Item(168).Subitems()), QList<int> {169});
    // The long chain is read while the root's own list is being read, and that list must still
    // come out whole.
    EXPECT_EQ(Ids(Item(RootItem).Subitems()), (QList<int> {EngineItem, ClutchItem}));
}

TEST_F(EnvPartsTreeTest, CollapsingDropsTheChildrenAndExpandingReadsThemAgain)
{
    Tree->Root().Reload();
    TEnvPartsTreeItem &engine = Item(EngineItem);
    engine.SetExpanded(true);
    ASSERT_EQ(Ids(engine.Subitems()), (QList<int> {BlockItem, HeadItem}));
    // With the block open two levels are loaded below the engine, so the collapse that follows
    // must drop the grandchildren as well as the children.
    Item(BlockItem).SetExpanded(true);
    EXPECT_NE(Tree->Root().Find(LinerItem), nullptr);

    engine.SetExpanded(false);
    EXPECT_FALSE(engine.Expanded());
    EXPECT_EQ(engine.Subitems().Count(), 0);
    EXPECT_EQ(Tree->Root().Find(BlockItem), nullptr);
    EXPECT_EQ(Tree->Root().Find(LinerItem), nullptr);

    // Meanwhile: a new child, and the block now starts expanded.
    Change(QStringLiteral(
        "insert into dictree (id_dictree, id_dicline, id_parent, expanded) values (40, 7, 2, 0)"));
    Change(QStringLiteral("update dictree set expanded = 1 where id_dictree in (2, 3)"));
    engine.SetExpanded(true);
    EXPECT_EQ(Ids(engine.Subitems()), (QList<int> {BlockItem, HeadItem, 40}));
    // The block is a new item: its first load reads "expanded".
    EXPECT_TRUE(Item(BlockItem).Expanded());
    EXPECT_EQ(Ids(Item(BlockItem).Subitems()), (QList<int> {LinerItem}));

    // The engine existed already: a refresh does not read "expanded" again.
    engine.SetExpanded(false);
    engine.Refresh();
    // In the database the engine has expanded = 1 since the update above, yet the loaded item
    // keeps its own state. The count is still brought up to date, from 2 to 3, though no child is
    // loaded.
    EXPECT_FALSE(engine.Expanded());
    EXPECT_EQ(engine.SubitemsCount(), 3);
    // Expanding twice reads nothing more.
    engine.SetExpanded(true);
    engine.SetExpanded(true);
    EXPECT_EQ(engine.Subitems().Count(), 3);
}

TEST_F(EnvPartsTreeTest, RefreshRereadsOneItemAndMarksADeletedOne)
{
    Tree->Root().Reload();
    TEnvPartsTreeItem &engine = Item(EngineItem);
    engine.SetExpanded(true);
    engine.Refresh();
    // Re-reading equal values does not count as a change, because the setters compare before they
    // mark.
    EXPECT_FALSE(engine.Changed());

    Change(
        QStringLiteral("update dicline set value_ = 'Двигатель 740', id_dicgroup = 3 where id_dicline = 2"));
    Change(QStringLiteral("delete from dictree where id_dictree = 8"));
    Change(QStringLiteral("delete from dictree where id_dictree = 5"));
    engine.Refresh();
    EXPECT_TRUE(engine.Changed());
    EXPECT_EQ(engine.Value_(), QStringLiteral("Двигатель 740"));
    EXPECT_EQ(engine.ID_DICGROUP(), 3);
    // The count comes from the database and drops to 1, while the list still holds the two items
    // of the last load. Code that walks the children must not take one for the other.
    EXPECT_EQ(engine.SubitemsCount(), 1);
    // The loaded children are left alone, the deleted one among them.
    ASSERT_EQ(Ids(engine.Subitems()), (QList<int> {BlockItem, HeadItem}));

    TEnvPartsTreeItem &head = Item(HeadItem);
    // The mark is cleared so that the one seen after Refresh can only come from finding the row
    // gone.
    head.SetChanged(false);
    head.Refresh();
    EXPECT_TRUE(head.Changed());
    EXPECT_EQ(head.Value2(), QStringLiteral("<Удалено>"));
    // Only value2 is replaced by the deletion text. The name and the key stay, so the item can
    // still be shown and found.
    EXPECT_EQ(head.Value_(), QStringLiteral("Головка цилиндров"));
    EXPECT_EQ(head.ID_DICTREE(), HeadItem);
}

TEST_F(EnvPartsTreeTest, SettersMarkOnlyRealChanges)
{
    // An item can stand alone, without a tree or a connection. It starts with empty texts and zero
    // keys, which is why setting an empty Value2 or group 0 below changes nothing.
    TEnvPartsTreeItem item;
    item.Set_Value_(QStringLiteral("Гильза"));
    item.Set_ID_DICLINE(4);
    EXPECT_TRUE(item.Changed());
    item.SetChanged(false);
    item.Set_Value_(QStringLiteral("Гильза"));
    item.Set_Value2(QString());
    item.Set_ID_DICLINE(4);
    item.Set_ID_DICGROUP(0);
    EXPECT_FALSE(item.Changed());
    // Texts are compared as they are, without trimming: a single space differs from an empty text.
    item.Set_Value2(QStringLiteral(" "));
    EXPECT_TRUE(item.Changed());
}

TEST_F(EnvPartsTreeTest, LocateExpandsTheWayToAnItemAndNothingForAMissingOne)
{
    Tree->Root().Reload();
    // With the root collapsed nothing below it is loaded, so Locate has to open the whole way
    // itself.
    Item(RootItem).SetExpanded(false);

    EXPECT_EQ(Tree->Locate(999), nullptr);
    // The way is established before anything is expanded, so a key that does not exist leaves the
    // tree as it was.
    EXPECT_FALSE(Item(RootItem).Expanded());

    TEnvPartsTreeItem *liner = Tree->Locate(LinerItem);
    ASSERT_NE(liner, nullptr);
    EXPECT_EQ(liner->ID_DICTREE(), LinerItem);
    // Root 1, engine 2, block 3, liner 4. The three ancestors are expanded, while the item found
    // and the siblings along the way stay collapsed.
    EXPECT_EQ(liner->GetLevel(), 4);
    EXPECT_FALSE(liner->Expanded());
    for (const int id : {RootItem, EngineItem, BlockItem})
        EXPECT_TRUE(Item(id).Expanded()) << id;
    EXPECT_FALSE(Item(HeadItem).Expanded());
    EXPECT_FALSE(Item(ClutchItem).Expanded());

    // A node added below the engine after its children were read is not
    // among the loaded items: the way cannot be followed.
    Change(QStringLiteral(
        "insert into dictree (id_dictree, id_dicline, id_parent, expanded) values (40, 7, 2, 0)"));
    EXPECT_EQ(Tree->Locate(40), nullptr);
    // Collapsing throws the old list away, so the next Locate reads the engine's children again
    // and item 40 is among them.
    Item(EngineItem).SetExpanded(false);
    ASSERT_NE(Tree->Locate(40), nullptr);
    EXPECT_EQ(Tree->Locate(40)->Parent(), &Item(EngineItem));
}

TEST_F(EnvPartsTreeTest, FindSearchesOnlyLoadedItems)
{
    Tree->Root().Reload();
    EXPECT_EQ(Tree->Root().Find(BlockItem), nullptr);
    TEnvPartsTreeItem &engine = Item(EngineItem);
    engine.SetExpanded(true);
    EXPECT_EQ(Tree->Root().Find(BlockItem), engine.Subitems().Items(0));
    EXPECT_EQ(Item(RootItem).Subitems().Find(BlockItem), engine.Subitems().Items(0));
    // Find on a list covers that list and what is loaded below it, not the rest of the tree.
    EXPECT_EQ(Item(ClutchItem).Subitems().Find(BlockItem), nullptr);
    // The engine is dropped with the root's children, so the reference taken above must not be
    // used from here on.
    Item(RootItem).SetExpanded(false);
    EXPECT_EQ(Tree->Root().Find(BlockItem), nullptr);
    EXPECT_EQ(Tree->Root().Find(EngineItem), nullptr);
    EXPECT_NE(Tree->Root().Find(RootItem), nullptr);
}

TEST_F(EnvPartsTreeTest, AFailedReadingLeavesTheItemCollapsed)
{
    Tree->Root().Reload();
    TEnvPartsTreeItem &engine = Item(EngineItem);
    // Disconnecting does not drop loaded items, so the engine reference stays good and the same
    // item is expanded again after the reconnect.
    DmPartsBase()->Disconnect();
    EXPECT_ANY_THROW(engine.SetExpanded(true));
    // The item must not be left marked as expanded with an empty list: SetExpanded(true) on an
    // expanded item reads nothing, so the children could then not be loaded by trying again.
    EXPECT_FALSE(engine.Expanded());
    EXPECT_EQ(engine.Subitems().Count(), 0);
    // A failed reading raises, while a null result is kept for an item that cannot be reached.
    EXPECT_ANY_THROW(Tree->Locate(LinerItem));

    // The statements work again on the next connection.
    DmPartsBase()->Connect(QString(), Db.Path(), QStringLiteral("SYSDBA"), QString());
    engine.SetExpanded(true);
    EXPECT_EQ(engine.Subitems().Count(), 2);
}

TEST_F(EnvPartsTreeTest, LevelsAndOneNodeReadWhatOneQueryPerNodeReads)
{
    // Siblings of equal value2, written in an order of their own.
    for (const int id : {43, 41, 45, 42, 44}) {
        // All five share value2 '7000', so sorting by it alone leaves their order open, and their
        // keys are inserted out of order on purpose.
        Change(QStringLiteral("insert into dicline (id_dicline, id_dicgroup, value_, value2) values (%1, 1, "
                              "'Деталь %1', '7000')")
                   .arg(id));
        Change(QStringLiteral("insert into dictree (id_dictree, id_dicline, id_parent) values (%1, %1, 6)")
                   .arg(id));
    }
    // The query for the children of one node gives the reference order. Reading by levels and
    // reading one node must both return equal value2 in that same order, or rows would jump about
    // depending on how a node was opened.
    TFbQuery children(DmPartsBase()->Database(), DmPartsBase()->TrRead(),
                      TEnvPartsTreeQueries::ChildrenSQL());
    children.ParamByName(QStringLiteral("id_parent")).SetInteger(ClutchItem);
    QList<int> clutch;
    for (children.Exec(); !children.Eof(); children.Next())
        clutch << children.FieldByName(QStringLiteral("id_dictree")).AsInteger();
    children.Close();
    // The five new rows and the sample's housing.
    ASSERT_EQ(clutch.size(), 6);

    Tree->Root().Reload();
    Item(EngineItem).SetExpanded(true);
    TEnvPartsTreeItem *block = &Item(BlockItem);
    // Down to level 3 means that levels 1 and 2 end expanded and level 3 is loaded but collapsed.
    // The block is at level 3, so its liner is not read until the call with 4.
    Tree->Root().ExpandToLevel(1, 3);
    EXPECT_EQ(Ids(Item(ClutchItem).Subitems()), clutch);
    EXPECT_EQ(Item(43).GetLevel(), 3);
    EXPECT_EQ(Item(43).Value_(), QStringLiteral("Деталь 43"));
    // What was loaded stays; the items at the level are collapsed.
    EXPECT_EQ(&Item(BlockItem), block);
    EXPECT_FALSE(block->Expanded());
    EXPECT_EQ(Tree->Root().Find(LinerItem), nullptr);

    Tree->Root().ExpandToLevel(1, 4);
    EXPECT_EQ(Ids(Item(BlockItem).Subitems()), (QList<int> {LinerItem}));
    // A lower level also closes what is open: the items at level 2 are collapsed, which drops
    // everything at level 3.
    Tree->Root().ExpandToLevel(1, 2);
    EXPECT_EQ(Tree->Root().Find(43), nullptr);

    // One node: the item re-read and its children, in one statement.
    TEnvPartsTreeItem &clutchItem = Item(ClutchItem);
    Change(QStringLiteral("update dicline set value_ = 'Сцепление 14' where id_dicline = 6"));
    // The clutch was collapsed by the call with level 2, so this one has both to re-read the item
    // and to load its children.
    clutchItem.RefreshAndExpand();
    EXPECT_TRUE(clutchItem.Changed());
    EXPECT_EQ(clutchItem.Value_(), QStringLiteral("Сцепление 14"));
    EXPECT_EQ(Ids(clutchItem.Subitems()), clutch);
    // Expanded already: only the refresh.
    Change(QStringLiteral("delete from dictree where id_dictree = 44"));
    clutchItem.RefreshAndExpand();
    // As with Refresh, the count follows the database, 6 less the deleted 44, while the loaded
    // list keeps all six.
    EXPECT_EQ(clutchItem.SubitemsCount(), 5);
    EXPECT_EQ(clutchItem.Subitems().Count(), 6);
    // A node deleted meanwhile is marked as Refresh marks it.
    TEnvPartsTreeItem &housing = Item(HousingItem);
    Change(QStringLiteral("delete from dictree where id_dictree = 7"));
    housing.RefreshAndExpand();
    EXPECT_EQ(housing.Value2(), TEnvPartsTreeItem::DeletedText());
    // A deleted node still ends expanded, with nothing below it, and does not raise.
    EXPECT_TRUE(housing.Expanded());
}

// Stands outside the fixture because each turn needs a database of its own, made with the given
// kind of text columns, and a fresh connection to it.
TEST(EnvPartsTreeTextColumns, LevelsReadTheTextsOfEitherKindOfCatalogue)
{
    for (const TCatalogTextColumns columns : BothTextColumns) {
        SCOPED_TRACE(TextColumnsName(columns));
        TFbTestDatabase db(columns);
        db.LoadSample();
        DmPartsBase()->Connect(QString(), db.Path(), QStringLiteral("SYSDBA"), QString());
        std::unique_ptr<TEnvPartsTree> tree(static_cast<TEnvPartsTree *>(
            EnvClass<TEnvPartsTree>().Create(QStringLiteral("PartsTree")).release()));
        tree->Root().Reload();
        // The housing is at level 3 and the liners no deeper than 4, so this one call loads each
        // item looked up below.
        tree->Root().ExpandToLevel(1, 4);
        ASSERT_NE(tree->Root().Find(HousingItem), nullptr);
        EXPECT_EQ(tree->Root().Find(HousingItem)->Value_(), QStringLiteral("Картер сцепления"));
        EXPECT_NE(tree->Root().Find(LinerItem2), nullptr);
        tree.reset();
        DmPartsBase()->Disconnect();
    }
}

} // namespace
