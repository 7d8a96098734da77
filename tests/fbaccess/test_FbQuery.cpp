// Queries, parameters, fields, BLOBs, data sets and transactions on a real
// embedded database.
#include "FbAccess.h"
#include "FbTestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Runs statements on an embedded database that is new for each test, since GoogleTest builds a
// fresh fixture, and with it m_db, every time. SetUp adds the table kinds; tests that need the
// catalogue's rows call LoadSample themselves. Data goes in through a Write transaction or
// m_db.Exec and is read back through a separate Read transaction, so it has to be committed first.
// Exec prepares the statement if needed, starts the transaction if it is not active and stands on
// the first row; Next moves on until Eof.
class FbQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Column sizes matter to the tests: n keeps two decimals, so 1234.56 fits exactly, and c
        // is wider than the text put into it, so it comes back padded. The text columns use
        // win1251, the code page that FbEncodeText produces.
        m_db.Database().ExecuteImmediate(
            QStringLiteral("create table kinds (id integer not null primary key, i smallint, n numeric(12, "
                           "2), d double precision,"
                           " b boolean, c char(6) character set win1251, v varchar(40) character set win1251,"
                           " dt date, tm time, ts timestamp, bin blob sub_type binary, txt blob sub_type "
                           "text character set win1251)"));
    }

    TFbDatabase &Db() { return m_db.Database(); }

    TFbTestDatabase m_db;
};

TEST_F(FbQueryTest, ValuesOfEveryKindComeBackAsWritten)
{
    const QString cyrillic = QStringLiteral("Картер сцепления «А»");
    // A leap day close to midnight with milliseconds: a lost fraction or a shift by a time zone
    // would show. Firebird keeps ten-thousandths of a second, so the 123 ms survive.
    const QDateTime stamp(QDate(2024, 2, 29), QTime(23, 59, 58, 123));
    QByteArray binary;
    // As 7 and 256 have no common factor, the bytes pass through all 256 values before repeating:
    // i = 36 gives 252 and i = 37 gives 259 % 256 = 3. A segment holds at most 65,535 bytes, so
    // 200,000 need at least four.
    for (int i = 0; i < 200000; ++i) // several BLOB segments, every byte value
        binary.append(char(i * 7 % 256));
    {
        TFbTransaction write(Db(), TFbTransaction::Mode::Write);
        TFbQuery insert(Db(), write,
                        QStringLiteral("insert into kinds (id, i, n, d, b, c, v, dt, tm, ts, bin, txt)"
                                       " values (:id, :i, :n, :d, :b, :c, :v, :dt, :tm, :ts, :bin, :txt)"));
        // The SQL says :id, so this also checks that parameter names are found whatever their
        // case.
        insert.ParamByName(QStringLiteral("ID")).SetInteger(1);
        insert.ParamByName(QStringLiteral("i")).SetInteger(-7);
        insert.ParamByName(QStringLiteral("n")).SetDouble(1234.56);
        insert.ParamByName(QStringLiteral("d")).SetDouble(0.125);
        insert.SetParam(QStringLiteral("b"), true);
        insert.ParamByName(QStringLiteral("c")).SetString(QStringLiteral("Ёж"));
        insert.ParamByName(QStringLiteral("v")).SetString(cyrillic);
        insert.ParamByName(QStringLiteral("dt")).SetDate(QDate(1999, 12, 31));
        insert.SetParam(QStringLiteral("tm"), QTime(12, 34, 56));
        insert.ParamByName(QStringLiteral("ts")).SetDateTime(stamp);
        insert.ParamByName(QStringLiteral("bin")).SetBytes(binary);
        insert.ParamByName(QStringLiteral("txt")).SetString(cyrillic);
        insert.Exec();
        EXPECT_EQ(insert.RowsAffected(), 1);
        write.Commit();
    }
    TFbTransaction read(Db(), TFbTransaction::Mode::Read);
    TFbQuery q(Db(), read, QStringLiteral("select * from kinds"));
    q.Exec();
    ASSERT_FALSE(q.Eof());
    // Firebird stores unquoted column names in upper case, so "id" finds ID only because the
    // lookup ignores case.
    EXPECT_EQ(q.FieldByName(QStringLiteral("id")).AsInteger(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("I")).AsInteger(), -7);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("n")).AsDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("d")).AsDouble(), 0.125);
    EXPECT_EQ(q.FieldByName(QStringLiteral("b")).AsInteger(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("c")).AsString(), QStringLiteral("Ёж")); // padding trimmed
    EXPECT_EQ(q.FieldByName(QStringLiteral("v")).AsString(), cyrillic);
    // AsBytes on a text column gives the Windows-1251 bytes as stored, not UTF-8.
    EXPECT_EQ(q.FieldByName(QStringLiteral("v")).AsBytes(), FbEncodeText(cyrillic));
    EXPECT_EQ(q.FieldByName(QStringLiteral("dt")).AsDate(), QDate(1999, 12, 31));
    EXPECT_EQ(q.FieldByName(QStringLiteral("tm")).AsVariant().toTime(), QTime(12, 34, 56));
    EXPECT_EQ(q.FieldByName(QStringLiteral("ts")).AsDateTime(), stamp);
    EXPECT_EQ(q.FieldByName(QStringLiteral("bin")).AsBytes(), binary);
    EXPECT_EQ(q.FieldByName(QStringLiteral("txt")).AsString(), cyrillic);
    EXPECT_EQ(q.FieldByName(QStringLiteral("txt")).Kind(), TFbFieldKind::TextBlob);
    EXPECT_FALSE(q.Next());
    EXPECT_TRUE(q.Eof());
}

TEST_F(FbQueryTest, NullsReadAsEmptyValues)
{
    m_db.Exec(QStringLiteral("insert into kinds (id) values (1)"));
    // A default-constructed QByteArray is null in Qt's terms, yet it must be stored as an empty
    // BLOB and not as NULL.
    m_db.Exec(QStringLiteral("insert into kinds (id, v, bin) values (2, '', :bin)"), {QByteArray()});
    TFbTransaction read(Db(), TFbTransaction::Mode::Read);
    TFbQuery q(Db(), read, QStringLiteral("select * from kinds order by id"));
    q.Exec();
    for (const char *name : {"i", "n", "b", "c", "v", "dt", "ts", "bin", "txt"}) {
        const TFbField field = q.FieldByName(QString::fromLatin1(name));
        EXPECT_TRUE(field.IsNull()) << name;
        EXPECT_EQ(field.AsInteger(), 0) << name;
        EXPECT_TRUE(field.AsString().isEmpty()) << name;
        EXPECT_FALSE(field.AsDate().isValid()) << name;
        EXPECT_TRUE(field.AsBytes().isEmpty()) << name;
        // AsString gives an empty text for NULL and for '' alike; the invalid QVariant and IsNull
        // are what tell them apart.
        EXPECT_FALSE(field.AsVariant().isValid()) << name;
    }
    ASSERT_TRUE(q.Next());
    // An empty text and an empty BLOB are values, not NULL.
    EXPECT_FALSE(q.FieldByName(QStringLiteral("v")).IsNull());
    EXPECT_FALSE(q.FieldByName(QStringLiteral("bin")).IsNull());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("bin")).AsBytes().isEmpty());
}

TEST_F(FbQueryTest, CyrillicParameterFindsItsRow)
{
    m_db.LoadSample();
    TFbTransaction read(Db(), TFbTransaction::Mode::Read);
    // The lower-case word finds its row only if the parameter arrives in the right code page and
    // the server's upper knows Cyrillic letters.
    TFbQuery q(Db(), read,
               QStringLiteral("select id_dicline from dicline where upper(value_) like upper(:name) || '%' "
                              "order by id_dicline"));
    q.SetParam(QStringLiteral("name"), QStringLiteral("гильза"));
    q.Exec();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName(QStringLiteral("ID_DICLINE")).AsInteger(), 4);
    EXPECT_FALSE(q.Next());
}

TEST_F(FbQueryTest, PreparedOnceAndReexecutedWithNewParameters)
{
    m_db.LoadSample();
    TFbTransaction read(Db(), TFbTransaction::Mode::Read);
    TFbQuery children(
        Db(), read,
        QStringLiteral("select count(*) from dictree where id_parent = :parent or id_dictree = :parent"));
    // The name stands in two places but counts as one parameter, so a single SetInteger fills
    // both.
    EXPECT_EQ(children.ParamCount(), 1);
    const auto count = [&](int parent) {
        children.ParamByName(QStringLiteral("parent")).SetInteger(parent);
        children.Exec();
        return children.Fields(0).AsInteger();
    };
    EXPECT_EQ(count(1), 3);
    EXPECT_TRUE(children.Prepared());
    // Node 2 itself and its two children, 3 and 5, make 3. The statement is not prepared again
    // between these calls; only the value changes.
    EXPECT_EQ(count(2), 3);
    EXPECT_EQ(count(7), 1);
    // New SQL text drops the prepared statement at once, without waiting for the next Exec.
    children.SetSQL(QStringLiteral("select 1 from rdb$database"));
    EXPECT_FALSE(children.Prepared());
}

TEST_F(FbQueryTest, ParametersTakeTextForNumbersAndConvertOnTheServer)
{
    // Values fill the question marks in list order. They stay text up to the server, which turns
    // "2.50" into the numeric 2.5 and the ISO text into a date.
    m_db.Exec(QStringLiteral("insert into kinds (id, n, dt) values (?, ?, ?)"),
              {QStringLiteral("5"), QStringLiteral("2.50"), QStringLiteral("2020-01-02")});
    EXPECT_EQ(m_db.Value(QStringLiteral("select n from kinds where id = 5")).toDouble(), 2.5);
    EXPECT_EQ(m_db.Value(QStringLiteral("select dt from kinds where id = :id"), {5}).toDate(),
              QDate(2020, 1, 2));
}

TEST_F(FbQueryTest, MisusesRaiseClientErrors)
{
    m_db.Exec(QStringLiteral("insert into kinds (id, v) values (1, 'abc')"));
    TFbTransaction read(Db(), TFbTransaction::Mode::Read);
    TFbQuery q(Db(), read, QStringLiteral("select id, v from kinds where id = :id"));
    // An unknown parameter raises at the lookup, before anything has been executed.
    EXPECT_THROW(q.ParamByName(QStringLiteral("nope")), EFbError);
    q.SetParam(QStringLiteral("id"), 1);
    q.Exec();
    try {
        q.FieldByName(QStringLiteral("missing"));
        FAIL() << "no error for an unknown field";
    } catch (const EFbError &e) {
        EXPECT_EQ(e.GetKind(), EFbError::Kind::Client);
        // Client errors have no Firebird code, so 0 together with the kind separates them from
        // errors that the engine reports.
        EXPECT_EQ(e.Code(), 0);
        EXPECT_EQ(e.KindName(), QStringLiteral("EFbClientError"));
    }
    // Text that is no number raises, unlike NULL, which reads as 0: a caller cannot mistake 'abc'
    // for zero.
    EXPECT_THROW(q.FieldByName(QStringLiteral("v")).AsInteger(), EFbError);
    EXPECT_THROW(q.FieldByName(QStringLiteral("v")).AsDate(), EFbError);
}

TEST_F(FbQueryTest, SyntaxErrorCarriesTheServerMessage)
{
    TFbTransaction read(Db(), TFbTransaction::Mode::Read);
    // Constructed outside the try block, because a constructor does not look at the SQL; the error
    // comes from Exec, which prepares it.
    TFbQuery q(Db(), read, QStringLiteral("selec id from kinds"));
    try {
        q.Exec();
        FAIL() << "no error";
    } catch (const EFbError &e) {
        EXPECT_TRUE(e.IsDatabaseError());
        EXPECT_NE(e.Code(), 0);
        EXPECT_EQ(e.KindName(), QStringLiteral("EFbDatabaseError"));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Token unknown"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(q.Prepared());
}

TEST_F(FbQueryTest, ReadTransactionRefusesWrites)
{
    TFbTransaction read(Db(), TFbTransaction::Mode::Read);
    TFbQuery q(Db(), read, QStringLiteral("insert into kinds (id) values (1)"));
    try {
        q.Exec();
        FAIL() << "no error";
    } catch (const EFbError &e) {
        // The exact code matters, as a mistake in the SQL would raise an EFbError too.
        EXPECT_EQ(e.Code(), FbCodes::ReadOnlyTrans);
    }
}

TEST_F(FbQueryTest, EndingTheTransactionClosesItsCursorsAndRollbackUndoes)
{
    m_db.Exec(QStringLiteral("insert into kinds (id) values (1)"));
    m_db.Exec(QStringLiteral("insert into kinds (id) values (2)"));
    TFbTransaction write(Db(), TFbTransaction::Mode::Write);
    TFbQuery q(Db(), write, QStringLiteral("select id from kinds"));
    q.Exec();
    EXPECT_TRUE(write.Active());
    EXPECT_TRUE(q.Open());
    // Only the first of the two rows has been reached. Committing closes the cursor anyway and
    // leaves the query at Eof, so rows still needed must be read before the commit.
    write.Commit();
    EXPECT_FALSE(write.Active());
    EXPECT_FALSE(q.Open());
    EXPECT_TRUE(q.Eof());

    TFbQuery del(Db(), write, QStringLiteral("delete from kinds"));
    del.Exec(); // starts the transaction again
    EXPECT_EQ(del.RowsAffected(), 2);
    write.Rollback();
    // m_db reads in a transaction of its own, so 2 means that the delete was undone in the
    // database.
    EXPECT_EQ(m_db.Value(QStringLiteral("select count(*) from kinds")).toInt(), 2);
}

TEST_F(FbQueryTest, ReadTransactionSeesCommittedChangesOfOthers)
{
    TFbTransaction read(Db(), TFbTransaction::Mode::Read);
    TFbQuery count(Db(), read, QStringLiteral("select count(*) from kinds"));
    count.Exec();
    EXPECT_EQ(count.Fields(0).AsInteger(), 0);
    m_db.Exec(QStringLiteral("insert into kinds (id) values (1)"));
    // The read transaction has stayed open since the first count. Seeing the new row means that
    // each statement reads what is committed when it starts, not a snapshot from the transaction's
    // start.
    count.Exec();
    EXPECT_EQ(count.Fields(0).AsInteger(), 1);
}

TEST_F(FbQueryTest, DataSetHoldsAllRowsAfterTheTransactionEnds)
{
    m_db.LoadSample();
    TFbTransaction read(Db(), TFbTransaction::Mode::Read);
    TFbDataSet set(Db(), read,
                   QStringLiteral("select id_dictree, value_ from dictree join dicline using (id_dicline) "
                                  "where id_parent = :p order by value2"));
    set.ParamByName(QStringLiteral("p")).SetInteger(2);
    // Open fetches all rows into memory, which is why moving, searching and reading still work
    // after the commit below. A TFbQuery would have lost its cursor there.
    set.Open();
    read.Commit();
    ASSERT_EQ(set.RecordCount(), 2);
    EXPECT_EQ(set.FieldByName(QStringLiteral("ID_DICTREE")).AsInteger(), 3);
    set.Next();
    EXPECT_EQ(set.FieldByName(QStringLiteral("value_")).AsString(), QStringLiteral("Головка цилиндров"));
    set.Next();
    EXPECT_TRUE(set.Eof());
    // The set stands at Eof here, so finding row 0 shows that Locate does not search only forward
    // from the current row.
    EXPECT_TRUE(set.Locate(QStringLiteral("value_"), QStringLiteral("Блок цилиндров")));
    EXPECT_EQ(set.RecNo(), 0);
    EXPECT_FALSE(set.Locate(QStringLiteral("id_dictree"), 99));
    // A search without a match leaves the position where it was.
    EXPECT_EQ(set.RecNo(), 0);
    EXPECT_EQ(set.Value(1, QStringLiteral("id_dictree")).toInt(), 5);
    // Rows count from 0, so with two rows index 2 is the first one out of range and raises instead
    // of giving an empty value.
    EXPECT_THROW(set.Value(2, QStringLiteral("id_dictree")), EFbError);
}

} // namespace
