// How a remote cursor's rows reach the GUI thread: several rows cross from
// the call thread at a time, while the rows, their order and a cursor's
// error stay those of a thread that calls the client itself.
#include <FbAccess.h>
#include <FbCallThread.h>
#include <FbTestDatabase.h>
#include <FbTestServer.h>

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>
#include <thread>

namespace {

// 2,000 rows of a number and a text; with a failing row the statement
// divides by zero at that row.
QString Rows(int failingRow = 0)
{
    return QStringLiteral("execute block returns (n integer, t varchar(40), d integer) as begin"
                          " n = 0; while (n < 2000) do begin n = n + 1;"
                          " t = 'Гильза цилиндра ' || n; d = 1 / (%1 - n); suspend; end end")
        .arg(failingRow > 0 ? failingRow : 1000000);
}

struct TRead {
    QStringList rows;
    std::optional<long> error;
    bool operator==(const TRead &) const = default;
};

// Reads at most limit rows (-1: all), then closes the cursor.
TRead Read(TFbDatabase &db, const QString &sql, int limit)
{
    TRead read;
    {
        TFbTransaction transaction(db, TFbTransaction::Mode::Read);
        TFbQuery query(db, transaction, sql);
        try {
            for (query.Exec(); !query.Eof() && (limit < 0 || read.rows.size() < limit); query.Next())
                read.rows << query.FieldByName(QStringLiteral("n")).AsString() + u' '
                        + query.FieldByName(QStringLiteral("t")).AsString();
        } catch (const EFbError &error) {
            read.error = error.Code();
        }
        query.Close();
        transaction.Commit();
    }
    return read;
}

class FbRemoteRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        file.emplace(TFbTestServer::Instance().DataDir());
        file->Close();
        TFbTestServer &server = TFbTestServer::Instance();
        db.SetDatabaseName(server.RemoteName(file->Path()));
        db.SetUserName(server.User());
        db.SetPassword(server.Password());
        db.Connect();
    }

    // The same reading on a thread of its own, straight into the client.
    TRead ReadOnAWorker(const QString &sql, int limit)
    {
        TRead read;
        std::thread([&] { read = Read(db, sql, limit); }).join();
        return read;
    }

    std::optional<TFbTestDatabase> file;
    TFbDatabase db;
};

TEST_F(FbRemoteRows, TheGuiThreadGetsTheRowsOfADirectReading)
{
    for (const int limit : {1, 2, 3, 10, 40, 300, 1500, -1}) {
        SCOPED_TRACE(limit);
        const TRead direct = ReadOnAWorker(Rows(), limit);
        ASSERT_EQ(direct.rows.size(), limit < 0 ? 2000 : limit);
        EXPECT_EQ(Read(db, Rows(), limit), direct);
    }
}

TEST_F(FbRemoteRows, ACursorThatFailsGivesItsRowsFirstThenTheError)
{
    for (const int failingRow : {1, 2, 700}) {
        SCOPED_TRACE(failingRow);
        const TRead direct = ReadOnAWorker(Rows(failingRow), -1);
        ASSERT_TRUE(direct.error);
        EXPECT_EQ(Read(db, Rows(failingRow), -1), direct);
    }
}

TEST_F(FbRemoteRows, RowsCrossFromTheCallThreadManyAtATime)
{
    const long before = FbCallThread::CallsRun();
    EXPECT_EQ(Read(db, Rows(), -1).rows.size(), 2000);
    // Start, prepare, open with the first row, free, commit; the other rows
    // in batches that grow to a few hundred.
    EXPECT_LT(FbCallThread::CallsRun() - before, 30);
}

} // namespace
