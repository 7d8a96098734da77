/*
 * Checks that GetDumpFile gives out names of the form "Dump/0003" that are new within the process
 * and do not meet a file already there. The names are relative, so the fixture moves the process
 * to an empty folder for each test. The counter behind them belongs to the process and runs on
 * from one test to the next, which is why the order of the tests matters.
 */
#include "DumpFilesUnit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <thread>
#include <vector>

namespace {

// Runs a test with a fresh current folder.
class DumpFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FFormer = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(FDir.path()));
    }
    // Leaves the folder before FDir, destroyed after this, removes it.
    void TearDown() override { QDir::setCurrent(FFormer); }

    QTemporaryDir FDir;
    QString FFormer;
};

// First in this file: it needs the counter at 0, as a fresh process has it.
TEST_F(DumpFiles, SkipsNumbersWithFiles)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("Dump")));
    // A number is taken whatever the extension, or with none: 1, 2 and 4 are used, so 3 and then 5
    // are given.
    for (const char *taken : {"Dump/0001.log", "Dump/0002.txt", "Dump/0004"})
        ASSERT_TRUE(QFile(QString::fromLatin1(taken)).open(QIODevice::WriteOnly));
    EXPECT_EQ(GetDumpFile(), QStringLiteral("Dump/0003"));
    EXPECT_EQ(GetDumpFile(), QStringLiteral("Dump/0005"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("Dump/0003"))); // only a name

    // Losing the folder does not set the counter back: 6 follows 5, and the call creates the
    // folder again.
    ASSERT_TRUE(QDir(QStringLiteral("Dump")).removeRecursively());
    EXPECT_EQ(GetDumpFile(), QStringLiteral("Dump/0006"));
    EXPECT_TRUE(QFileInfo(QStringLiteral("Dump")).isDir());
}

TEST_F(DumpFiles, ThreadsGetDifferentNames)
{
    constexpr int Threads = 8;
    constexpr int Calls = 50;
    // Sized before the threads start, so each writes to its own list and needs no lock.
    std::vector<QStringList> names(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&names, t] {
            for (int i = 0; i < Calls; ++i)
                names[t].append(GetDumpFile());
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QSet<QString> all;
    for (const QStringList &list : names) {
        for (const QString &name : list) {
            EXPECT_TRUE(name.startsWith(QStringLiteral("Dump/")));
            all.insert(name);
        }
    }
    // A set drops duplicates, so 8 * 50 = 400 entries mean that no name was given twice.
    EXPECT_EQ(all.size(), Threads * Calls);
}

} // namespace
