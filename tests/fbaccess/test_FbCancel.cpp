// Stopping a statement that runs on another thread, on the embedded engine.
#include "FbAccess.h"
#include "FbTestDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace {

// Runs for many seconds unless stopped.
const QString Slow =
    QStringLiteral("select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d");

// The ISC code the statement ended with, none when it ended well.
std::optional<long> RunCounting(TFbDatabase &db)
{
    try {
        TFbTransaction read(db, TFbTransaction::Mode::Read);
        TFbQuery query(db, read, Slow);
        query.Exec();
        read.Commit();
        return std::nullopt;
    } catch (const EFbError &error) {
        return error.Code();
    }
}

TEST(FbCancel, ARunningStatementStopsWithCancelledAndTheAttachmentGoesOn)
{
    TFbTestDatabase test;
    TFbDatabase &db = test.Database();
    // Idle: nothing happens, and the next statement is not hit by it.
    db.CancelOperation();
    {
        TFbTransaction read(db, TFbTransaction::Mode::Read);
        TFbQuery one(db, read, QStringLiteral("select 1 from rdb$database"));
        one.Exec();
        EXPECT_EQ(one.Fields(0).AsInteger(), 1);
    }

    const auto start = std::chrono::steady_clock::now();
    auto running = std::async(std::launch::async, [&db] { return RunCounting(db); });
    ASSERT_EQ(running.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    db.CancelOperation();
    ASSERT_EQ(running.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(running.get(), std::optional<long>(FbCodes::Cancelled));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    TFbTransaction read(db, TFbTransaction::Mode::Read);
    TFbQuery one(db, read, QStringLiteral("select 2 from rdb$database"));
    one.Exec();
    EXPECT_EQ(one.Fields(0).AsInteger(), 2);

    TFbDatabase closed;
    closed.CancelOperation();
}

} // namespace
