// The catalogue schema: its script, its columns and indexes, and the four
// selectable procedures on the sample catalogue.
#include <CatalogSchema.h>
#include <FbAccess.h>
#include <FbTestDatabase.h>
#include <FbTestSample.h>

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace {

using namespace FbTestSample;

// SET TERM lines switch the terminator and are not returned as statements, and comments are
// dropped, so the trailing one adds no empty fifth entry.
TEST(CatalogSchema, ScriptSplitsAtTerminatorsOutsideQuotesAndComments)
{
    const QString script = QStringLiteral("/* head; comment */ create table a (x varchar(5) default ';');\n"
                                          "-- line; comment\n"
                                          "insert into a values ('it''s; fine');\n"
                                          "set term ^ ;\n"
                                          "create procedure p as begin exit; end^\n"
                                          "set term ; ^\n"
                                          "select 1 from rdb$database;\n"
                                          "/* trailing; comment */\n");
    const QStringList statements = SplitSqlScript(script);
    // Stops the test here if the count is wrong, as the lines below index the list.
    ASSERT_EQ(statements.size(), 4);
    EXPECT_EQ(statements[0], QStringLiteral("create table a (x varchar(5) default ';')"));
    EXPECT_EQ(statements[1], QStringLiteral("insert into a values ('it''s; fine')"));
    // While "^" is the terminator, the semicolon inside the procedure body is ordinary text.
    EXPECT_EQ(statements[2], QStringLiteral("create procedure p as begin exit; end"));
    EXPECT_EQ(statements[3], QStringLiteral("select 1 from rdb$database"));
}

// GoogleTest builds a new fixture object for each test, so m_db is constructed and loaded with the
// sample anew, and rows inserted by one test are not meant for another.
class CatalogSchemaTest : public ::testing::Test {
protected:
    void SetUp() override { m_db.LoadSample(); }

    // Every row of a query, each as its columns' values (NULL as -1).
    std::vector<std::vector<int>> Rows(const QString &sql)
    {
        TFbDatabase &db = m_db.Database();
        // Declared before the query, so it is destroyed after it: the query never outlives the
        // transaction it runs in.
        TFbTransaction read(db, TFbTransaction::Mode::Read);
        TFbQuery q(db, read, sql);
        std::vector<std::vector<int>> rows;
        for (q.Exec(); !q.Eof(); q.Next()) {
            std::vector<int> row;
            // Only for integer columns. NULL becomes -1 so that a missing parent can be written in
            // the expected rows; a stored -1 would look the same.
            for (int i = 0; i < q.FieldCount(); ++i)
                row.push_back(q.Fields(i).IsNull() ? -1 : q.Fields(i).AsInteger());
            rows.push_back(row);
        }
        return rows;
    }

    // For queries whose row order is not part of what is tested. A set also merges equal rows, so
    // use Rows where order or repeated rows matter.
    std::set<std::vector<int>> RowSet(const QString &sql)
    {
        const auto rows = Rows(sql);
        return {rows.begin(), rows.end()};
    }

    TFbTestDatabase m_db;
};

TEST_F(CatalogSchemaTest, TextColumnsAreWin1251AndTheQueryIndexesExist)
{
    const QStringList tables = {"DICGROUP", "DICLINE",    "DICTREE", "PICTURE", "HOT_SPOT", "DETAIL",
                                "DET4SPOT", "ENTERPRISE", "DET4ENT", "DOC_MHT", "DOC4TREE", "GROUPS"};
    TFbDatabase &db = m_db.Database();
    TFbTransaction read(db, TFbTransaction::Mode::Read);
    // Reads the character set of every CHAR and VARCHAR column from the system tables (field types
    // 14 and 37), leaving out the tables of Firebird itself by their prefixes. The names are
    // trimmed because system names may be padded with blanks.
    TFbQuery columns(
        db, read,
        QStringLiteral(
            "select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name), f.rdb$character_set_id"
            " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
            " where f.rdb$field_type in (14, 37) and rf.rdb$relation_name not starting with 'RDB$'"
            " and rf.rdb$relation_name not starting with 'MON$' and rf.rdb$relation_name not starting with "
            "'SEC$'"));
    int texts = 0;
    for (columns.Exec(); !columns.Eof(); columns.Next(), ++texts)
        EXPECT_EQ(columns.Fields(1).AsInteger(), 52) << columns.Fields(0).AsString().toStdString();
    // Without this the loop above would pass on a database with no text columns at all.
    EXPECT_GT(texts, 0);

    // One query serves all tables, run again with a new parameter each time. count(*) gives a row
    // even for an unknown table, so the field can be read without asking Eof().
    TFbQuery tableCount(db, read,
                        QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = :name"));
    for (const QString &table : tables) {
        tableCount.SetParam(QStringLiteral("name"), table);
        tableCount.Exec();
        EXPECT_EQ(tableCount.Fields(0).AsInteger(), 1) << table.toStdString();
    }

    // Gives the table and column of an index as one text, such as "DICTREE.ID_PARENT", from the
    // index and its segment.
    TFbQuery index(
        db, read,
        QStringLiteral("select trim(rdb$relation_name) || '.' || trim(s.rdb$field_name) from rdb$indices i"
                       " join rdb$index_segments s using (rdb$index_name) where i.rdb$index_name = :name"));
    const std::pair<const char *, const char *> indexes[] = {
        {"IX_DICTREE_PARENT", "DICTREE.ID_PARENT"},     {"IX_DICTREE_DICLINE", "DICTREE.ID_DICLINE"},
        {"IX_HOT_SPOT_PIC", "HOT_SPOT.ID_PIC"},         {"IX_DET4SPOT_DETAIL", "DET4SPOT.ID_DETAIL"},
        {"IX_DET4SPOT_SPOT", "DET4SPOT.ID_SPOT"},       {"IX_PICTURE_DICLINE", "PICTURE.ID_DICLINE"},
        {"IX_DICLINE_VALUE", "DICLINE.VALUE_"},         {"IX_DET4ENT_DETAIL", "DET4ENT.ID_DETAIL"},
        {"IX_DOC4TREE_DICTREE", "DOC4TREE.ID_DICTREE"}, {"IX_GROUPS_PARENT", "GROUPS.ID_PARENT"}};
    for (const auto &[name, column] : indexes) {
        index.SetParam(QStringLiteral("name"), QString::fromLatin1(name));
        index.Exec();
        // Unlike the count above, this query has no row when the index is missing, so the test
        // must stop before reading the field.
        ASSERT_FALSE(index.Eof()) << name;
        EXPECT_EQ(index.Fields(0).AsString(), QString::fromLatin1(column));
    }
}

TEST_F(CatalogSchemaTest, GetPathRunsFromTheRootDownToTheItem)
{
    // Compared as a list, not a set, because the order from the root to the item is the point.
    // Each row has a single value, so the procedure returns one column.
    const auto path = Rows(QStringLiteral("select * from get_path(%1)").arg(LinerItem2));
    EXPECT_EQ(path, (std::vector<std::vector<int>> {{RootItem}, {EngineItem}, {HeadItem}, {LinerItem2}}));
    EXPECT_EQ(Rows(QStringLiteral("select id_dictree from get_path(%1)").arg(RootItem)),
              (std::vector<std::vector<int>> {{RootItem}}));
    // An unknown item gives no rows, rather than one row of NULLs.
    EXPECT_TRUE(Rows(QStringLiteral("select * from get_path(999)")).empty());
}

// The root has nothing above it, so its id_master is NULL and shows as -1 in the expected row.
TEST_F(CatalogSchemaTest, GetItemGivesTheItemAndTheItemAboveIt)
{
    EXPECT_EQ(Rows(QStringLiteral("select id_dictree, id_master from get_item(%1)").arg(LinerItem)),
              (std::vector<std::vector<int>> {{LinerItem, BlockItem}}));
    EXPECT_EQ(Rows(QStringLiteral("select id_dictree, id_master from get_item(%1)").arg(RootItem)),
              (std::vector<std::vector<int>> {{RootItem, -1}}));
    EXPECT_TRUE(Rows(QStringLiteral("select * from get_item(999)")).empty());
}

TEST_F(CatalogSchemaTest, GetItemsByDetailListsEveryPlaceOptionAndSpot)
{
    // The same text serves each detail, with %1 replaced by the detail's id.
    const QString sql = QStringLiteral("select id_dictree, id_spot, id_detail, id_option, id_dicline, "
                                       "id_master from get_items_by_detail(%1)");
    // The drawing of detail 1 shows a line that stands at two places.
    EXPECT_EQ(RowSet(sql.arg(LinerDetail)),
              (std::set<std::vector<int>> {{LinerItem, 1, LinerDetail, OptionBase, LinerLine, BlockItem},
                                           {LinerItem, 1, LinerDetail, OptionHeated, LinerLine, BlockItem},
                                           {LinerItem2, 1, LinerDetail, OptionBase, LinerLine, HeadItem},
                                           {LinerItem2, 1, LinerDetail, OptionHeated, LinerLine, HeadItem}}));
    // One place, one spot and one option give a single row, where detail 1 above gets two places
    // times two options, four rows with the same spot.
    EXPECT_EQ(RowSet(sql.arg(HousingDetail)),
              (std::set<std::vector<int>> {{HousingItem, 4, HousingDetail, OptionBase, 7, ClutchItem}}));
    EXPECT_TRUE(Rows(sql.arg(999)).empty());
}

TEST_F(CatalogSchemaTest, GetItemsByDiclineListsEveryPlaceOfTheLine)
{
    EXPECT_EQ(
        RowSet(QStringLiteral("select id_dictree, id_master from get_items_by_dicline(%1)").arg(LinerLine)),
        (std::set<std::vector<int>> {{LinerItem, BlockItem}, {LinerItem2, HeadItem}}));
    EXPECT_EQ(RowSet(QStringLiteral("select id_dictree, id_master from get_items_by_dicline(1)")),
              (std::set<std::vector<int>> {{RootItem, -1}}));
    EXPECT_TRUE(Rows(QStringLiteral("select * from get_items_by_dicline(999)")).empty());
}

TEST_F(CatalogSchemaTest, DrawingMayPointToNoLineAndRootsHaveNoParent)
{
    m_db.Exec(QStringLiteral("insert into picture (id_pic, id_dicline) values (9, 12345)"));
    // The left join keeps drawings whose line is missing, with NULL for the line. The count is 2
    // because the sample already holds one such drawing beside the one just added.
    EXPECT_EQ(
        m_db.Value(QStringLiteral("select count(*) from picture p left join dicline d using (id_dicline)"
                                  " where d.id_dicline is null"))
            .toInt(),
        2);
    // Top items are found by their NULL parent, and the inner join also requires their line to
    // exist. The sample has just one.
    EXPECT_EQ(Rows(QStringLiteral("select dt.id_dictree from dictree dt join dicline dic on dic.id_dicline ="
                                  " dt.id_dicline where dt.id_parent is null order by dic.value2")),
              (std::vector<std::vector<int>> {{RootItem}}));
    // Keys are checked: an item of an unknown line is refused.
    EXPECT_THROW(m_db.Exec(QStringLiteral("insert into dictree (id_dictree, id_dicline) values (99, 12345)")),
                 EFbError);
}

} // namespace
