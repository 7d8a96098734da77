/*
 * These tests check module loading from a directory, starting programs, and version information,
 * using real files and processes in temporary directories. The loading tests read an environment
 * variable to see which modules ran and from which folder. The process tests share a fixture whose
 * small shell script writes its arguments to a file, which is then compared with the expected
 * words. Where a program runs without being waited for, the tests poll the file system up to a
 * deadline.
 */
#include "KSystem.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

const QString kModuleDir = QStringLiteral(KSYSTEM_TEST_MODULE_DIR);

// Entries have the form name@folder. The variable belongs to the process, so entries outlive the
// test that caused them; empty parts are dropped, so an unset variable gives an empty list.
QStringList Loaded()
{
    return qEnvironmentVariable("KSYSTEM_TEST_LOADED").split(u';', Qt::SkipEmptyParts);
}

// The ASSERT leaves only this helper, not the calling test, which goes on without the file.
void WriteFile(const QString &path, const QByteArray &data, bool executable = false)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    // Closing writes out the buffered data. It must also come before the script is started, since
    // Linux refuses to execute a file that is still open for writing.
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Waits, handling events, until path exists; false after ten seconds.
bool WaitForFile(const QString &path)
{
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(path) && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    // Looks once more, so a file that appears just as the time runs out still counts.
    return QFile::exists(path);
}

TEST(LoadPackagesFromDir, LoadsWhatLoadsSkipsTheRestAndRestoresTheCurrentDir)
{
    // The built modules, a folder and a text file named like modules, and a
    // file of another kind.
    QTemporaryDir dir;
    for (const char *name : {"a_broken.so", "b_first.so", "d_second.so"})
        ASSERT_TRUE(QFile::copy(kModuleDir + u'/' + QLatin1String(name), dir.filePath(QLatin1String(name))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("c_folder.so")));
    WriteFile(dir.filePath(QStringLiteral("e_text.so")), "not a module");
    WriteFile(dir.filePath(QStringLiteral("f_other.txt")), "");

    const QString before = QDir::currentPath();
    QStringList failures;
    EXPECT_TRUE(LoadPackagesFromDir(dir.path(), &failures));
    EXPECT_EQ(QDir::currentPath(), before);
    // In name order, each loaded with its own folder current.
    const QString where = QFileInfo(dir.path()).canonicalFilePath();
    // The exact comparison holds only while no earlier test in this process has loaded modules.
    // The folder is in canonical form because the current directory is reported with symbolic
    // links resolved.
    EXPECT_EQ(Loaded(), (QStringList {"b_first@" + where, "d_second@" + where}));
    // Only files that look like modules and fail to load are reported. The folder and the .txt
    // file are passed over silently, and the two failures do not make the call itself fail.
    ASSERT_EQ(failures.size(), 2) << qPrintable(failures.join(u'\n'));
    EXPECT_TRUE(failures.at(0).startsWith(QStringLiteral("a_broken.so: ")));
    EXPECT_TRUE(failures.at(0).contains(QStringLiteral("ksystem_test_symbol_nobody_defines")));
    EXPECT_TRUE(failures.at(1).startsWith(QStringLiteral("e_text.so: ")));

    // Loaded modules are not loaded again; a relative name works too.
    QDir::setCurrent(QFileInfo(dir.path()).absolutePath());
    EXPECT_TRUE(LoadPackagesFromDir(QFileInfo(dir.path()).fileName()));
    EXPECT_EQ(Loaded().size(), 2);
    // The current directory is shared by the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(before);
}

TEST(LoadPackagesFromDir, MissingOrEmptyDirectories)
{
    const QString before = QDir::currentPath();
    // Compared with a snapshot instead of an empty list, because the test above may already have
    // loaded its modules.
    const QStringList loaded = Loaded();
    QTemporaryDir dir;
    EXPECT_FALSE(LoadPackagesFromDir(QString()));
    EXPECT_FALSE(LoadPackagesFromDir(dir.filePath(QStringLiteral("none"))));
    WriteFile(dir.filePath(QStringLiteral("file")), "");
    EXPECT_FALSE(LoadPackagesFromDir(dir.filePath(QStringLiteral("file"))));
    QStringList failures;
    // The directory now holds one file that is no module; that is a success with nothing to
    // report.
    EXPECT_TRUE(LoadPackagesFromDir(dir.path(), &failures));
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(Loaded(), loaded);
    EXPECT_EQ(QDir::currentPath(), before);
}

// Each test gets its own fixture object, hence a fresh directory that is deleted with its contents
// afterwards.
class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Writes its arguments, one a line, to args.txt in its working folder.
        WriteFile(dir.filePath(QStringLiteral("echoargs")), "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\n",
                  true);
    }
    // Returns an empty array while the file does not exist, so it can be called before the script
    // has written anything.
    QByteArray Args() const
    {
        QFile file(dir.filePath(QStringLiteral("args.txt")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Only double quotes group words here. The line splits into five arguments: a b, $(touch,
    // pwned), ; and *. A shell would instead run the command and expand the star.
    const QString shellWords = QStringLiteral("\"a b\" $(touch pwned) \";\" *");
    const QByteArray literalWords = "a b\n$(touch\npwned)\n;\n*\n";
};

TEST_F(ProcessTest, ExecAndWaitGivesExitCodesAndPassesArgumentsAsTheyStand)
{
    EXPECT_EQ(ExecAndWait(QStringLiteral("./echoargs"), shellWords, dir.path(), 10000), 0);
    EXPECT_EQ(Args(), literalWords);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));

    EXPECT_EQ(ExecAndWait(QStringLiteral("sh"), QStringLiteral("-c \"exit 7\"")), 7);
    EXPECT_EQ(ExecAndWait(QStringLiteral("false")), 1);
    // A program ended by a signal gives -1, the same value as one that never started, so the
    // caller cannot tell the two apart.
    EXPECT_EQ(ExecAndWait(QStringLiteral("sh"), QStringLiteral("-c \"kill -9 $$\"")), -1);
    // The program sleeps far longer than the 50 ms limit, so the wait ends first and returns the
    // still-active value instead of an exit code.
    EXPECT_EQ(ExecAndWait(QStringLiteral("sleep"), QStringLiteral("5"), QString(), 50), kStillActive);
    // Nothing started.
    EXPECT_EQ(ExecAndWait(QStringLiteral("no-such-program-here")), -1);
    // This file exists from the first call above but has no execute permission, so nothing can be
    // started.
    EXPECT_EQ(ExecAndWait(dir.filePath(QStringLiteral("args.txt"))), -1);
    EXPECT_EQ(ExecAndWait(QString()), -1);
}

TEST_F(ProcessTest, HandlesAndCommandLines)
{
    // This overload takes program and arguments as one line. The path is quoted so that it stays
    // one word even if the temporary directory has a space in its name.
    TProcessHandle process = ExecByProcess(
        QString(u'"' + dir.filePath(QStringLiteral("echoargs")) + u"\" " + shellWords), dir.path());
    ASSERT_TRUE(process);
    ASSERT_TRUE(process->waitForFinished(10000));
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_EQ(Args(), literalWords);
    EXPECT_FALSE(ExecByProcess(QString()));
    EXPECT_FALSE(RunProcess(QStringLiteral("no-such-program-here")));

    // Releasing the handle leaves the program running.
    TProcessHandle running =
        RunProcess(QStringLiteral("sh"), QStringLiteral("-c \"sleep 0.2; echo > done\""), dir.path());
    ASSERT_TRUE(running);
    // The program still sleeps at this point, so its file can appear only if it outlives the
    // handle.
    running.reset();
    EXPECT_TRUE(WaitForFile(dir.filePath(QStringLiteral("done"))));
}

TEST_F(ProcessTest, ExecuteFileStartsProgramsWithoutWaiting)
{
    EXPECT_EQ(ExecuteFile(QStringLiteral("echoargs"), shellWords, dir.path()), erSuccess);
    ASSERT_TRUE(WaitForFile(dir.filePath(QStringLiteral("args.txt"))));
    QDeadlineTimer deadline(10000);
    // The shell creates args.txt before printf writes to it, so an existing file may still be
    // empty; the loop waits for the content.
    while (Args() != literalWords && !deadline.hasExpired())
        QThread::msleep(5);
    EXPECT_EQ(Args(), literalWords);
    EXPECT_EQ(ExecuteFile(QStringLiteral("missing.doc"), QString(), dir.path()), erFileNotFound);
    EXPECT_EQ(ExecuteFile(QString()), erFileNotFound);
}

TEST(VersionInfo, LinuxBinariesCarryNone)
{
    TVersionInfo info;
    EXPECT_FALSE(info.RefreshInfo(QCoreApplication::applicationFilePath()));
    EXPECT_TRUE(info.GetFileVersion().isEmpty());
    // The table of names can be read without any loaded version data. Checking entries 0 and 9
    // catches a shift in its order.
    EXPECT_STREQ(TVersionInfo::KeyNames[0], "CompanyName");
    EXPECT_STREQ(TVersionInfo::KeyNames[9], "Comments");
}

} // namespace
