// Register mode as an administrator runs it in a plain ssh session: the real
// program, with no display at all, writes its list file and says on the
// standard error stream what went wrong; a normal start without a display
// ends with one line instead of an abort.
#include "AppTestSupport.h"
#include "ConnectionList.h"
#include "PasswordProtection.h"

#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <sys/resource.h>

namespace {

// Starts a copy of the real program as a child process and judges it from outside, by its exit
// status, its two output streams and the files it leaves. SetUp prepares the folder, Run builds an
// environment that points at it and collects the result in a TRun, and the tests then read the
// list file with the same classes the program uses. A test may call Run several times; the runs
// share the folder, so a later one finds the list of an earlier one.
struct TRun {
    // The defaults describe a run that did not end properly, so a timed-out run cannot pass for a
    // success.
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString errors;
    QString output;
};

class ConsoleModeTest : public ::testing::Test {
protected:
    // A copy of the program in a folder of its own (the list file is written
    // beside it), with computer settings that hold the default password.
    void SetUp() override
    {
        // CATALOG_APP_DIR must name the folder with the built program; without the copy the tests
        // would write a list file there.
        ASSERT_TRUE(
            QFile::copy(qEnvironmentVariable("CATALOG_APP_DIR") + QStringLiteral("/Catalog"), Program()));
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("machine/bedrock")));
        QFile machine(Dir.filePath(QStringLiteral("machine/bedrock/HKEY_LOCAL_MACHINE.reg")));
        ASSERT_TRUE(machine.open(QIODevice::WriteOnly));
        machine.write(
            "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\VELT_Catalog_3]\n"
            "\"DefaultPassword\"=\"qopvently\"\n");
    }

    QString Program() const { return Dir.filePath(QStringLiteral("Catalog")); }
    QString ListFile() const { return Dir.filePath(QStringLiteral("Catalog.dbs")); }
    QString MachineFile() const
    {
        return Dir.filePath(QStringLiteral("machine/bedrock/HKEY_LOCAL_MACHINE.reg"));
    }

    // The protection the program's lines are written with.
    TPasswordProtection Protection() const
    {
        // The machine key must be the file the program uses under its settings folder, or the {m1}
        // passwords could not be revealed here.
        return TPasswordProtection(Dir.filePath(QStringLiteral("user.key")),
                                   Dir.filePath(QStringLiteral("machine/VELT_Catalog_3/password.key")));
    }

    // fileSizeLimit: the most bytes the program may write to one file (as
    // "ulimit -f" sets it); 0 for no limit.
    TRun Run(const QStringList &arguments, rlim_t fileSizeLimit = 0) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too: a test environment that sets it to "offscreen" would let the
        // program start without any display.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        // The copy no longer lies beside its shared libraries, so the loader is told where they
        // are.
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), qEnvironmentVariable("CATALOG_APP_DIR"));
        environment.insert(QStringLiteral("CATALOG_MACHINE_CONFIG_DIR"),
                           Dir.filePath(QStringLiteral("machine")));
        // Keeps the user's settings of the run out of the real home folder.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Dir.filePath(QStringLiteral("config")));
        QProcess process;
        process.setProcessEnvironment(environment);
        // The modifier runs in the child between fork and exec, so the limit binds the program and
        // not the test process.
        if (fileSizeLimit > 0)
            process.setChildProcessModifier([fileSizeLimit] {
                const rlimit limit {fileSizeLimit, fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        process.start(Program(), arguments);
        TRun run;
        // After the kill the process is waited for once more, so that the QProcess is not
        // destroyed while its child still runs.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the program did not end";
            return run;
        }
        run.status = process.exitStatus();
        run.exitCode = process.exitCode();
        run.errors = QString::fromLocal8Bit(process.readAllStandardError());
        run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
        return run;
    }

    QTemporaryDir Dir;
};

TEST_F(ConsoleModeTest, RegisterModeWritesTheListWithoutADisplay)
{
    const TRun added = Run({QStringLiteral("/REGDB"), QStringLiteral("/srv/каталог.fdb")});
    ASSERT_EQ(added.status, QProcess::NormalExit) << added.errors.toStdString();
    EXPECT_EQ(added.exitCode, 0) << added.errors.toStdString();
    const auto line = RegisteredLocalLine(ListFile(), QStringLiteral("/srv/каталог.fdb"));
    ASSERT_TRUE(line);
    // Kept as the state that the refused run below must not change.
    const QStringList lines = ConnectionList::ReadFile(ListFile());
    EXPECT_EQ(Protection().Reveal(line->Password), TestDefaultPassword);

    // A failure is told on the standard error stream, with a non-zero code.
    const TRun refused = Run({QStringLiteral("/regdb"), QStringLiteral("/a,b.fdb")});
    ASSERT_EQ(refused.status, QProcess::NormalExit) << refused.errors.toStdString();
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains(QStringLiteral("comma"))) << refused.errors.toStdString();
    EXPECT_EQ(ConnectionList::ReadFile(ListFile()), lines);
}

// Separates settings that cannot be read from settings that merely lack a password. The first kind
// must stop the registration with code 1 and no list file; the second lets it go through with code
// 0, an empty password and a message that says so.
TEST_F(ConsoleModeTest, RegisterModeWithComputerSettingsItCannotUseWritesNoSilentEmptyPassword)
{
    const auto writeMachineFile = [this](const QByteArray &content) {
        QFile file(MachineFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    };
    const struct {
        const char *what;
        std::function<void()> make;
        bool refused;
    } cases[] = {
        {"a folder",
         [&] {
             // A folder of the same name takes the file's place, so the path exists but cannot be
             // read as a file.
             QFile::remove(MachineFile());
             QDir().mkdir(MachineFile());
         },
         true},
        {"a file the user may not read",
         [&] { QFile::setPermissions(MachineFile(), QFileDevice::Permissions()); }, true},
        {"an empty file", [&] { writeMachineFile(QByteArray()); }, false},
        {"no default password",
         [&] {
             writeMachineFile("Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_LOCAL_MACHINE\\Software\\VELT_Catalog_3]\n\"Other\"=\"x\"\n");
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(ListFile());
        // Clears the folder left by the first case; for a plain file it does nothing. Each case
        // then starts from a readable file without values and changes it through make.
        QDir(MachineFile()).removeRecursively();
        writeMachineFile("Windows Registry Editor Version 5.00\n");
        c.make();
        // Tries the access itself instead of asking for the user's name. The folder case fails the
        // isFile test and so is run for every user.
        if (c.refused && QFileInfo(MachineFile()).isFile()
            && QFile(MachineFile()).open(QIODevice::ReadOnly)) {
            // The superuser reads every file.
            QFile::setPermissions(MachineFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            continue;
        }
        const TRun run = Run({QStringLiteral("/REGDB"), QStringLiteral("/srv/catalog.fdb")});
        ASSERT_EQ(run.status, QProcess::NormalExit) << run.errors.toStdString();
        if (c.refused) {
            EXPECT_EQ(run.exitCode, 1);
            // The message must name the file, so that the administrator knows which one to mend.
            EXPECT_TRUE(run.errors.contains(MachineFile())) << run.errors.toStdString();
            EXPECT_FALSE(QFile::exists(ListFile())) << "a line with an empty password was written";
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
            EXPECT_TRUE(run.errors.contains(QStringLiteral("without a password")))
                << run.errors.toStdString();
            const auto line = RegisteredLocalLine(ListFile(), QStringLiteral("/srv/catalog.fdb"));
            ASSERT_TRUE(line);
            // Even an empty password is stored in protected form; the line still has its four
            // fields and can be parsed.
            EXPECT_EQ(Protection().Reveal(line->Password), QString());
        }
        // Gives the rights back, as the next round has to open the file for writing.
        QFile::setPermissions(MachineFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST_F(ConsoleModeTest, AWriteBeyondTheFileSizeLimitFailsAndKeepsTheOldFile)
{
    const TRun first = Run({QStringLiteral("/REGDB"), QStringLiteral("/srv/first.fdb")});
    ASSERT_EQ(first.exitCode, 0) << first.errors.toStdString();
    const QStringList lines = ConnectionList::ReadFile(ListFile());
    // The size of the list with one line becomes the limit, so any longer list must exceed it.
    const auto size = rlim_t(QFileInfo(ListFile()).size());

    // The longer list does not fit: the write fails, the program says so.
    const QString longer = QStringLiteral("/srv/") + QString(200, u'x') + QStringLiteral(".fdb");
    const TRun limited = Run({QStringLiteral("/REGDB"), longer}, size);
    // Exceeding the limit raises SIGXFSZ, which ends a process by default. A normal exit shows
    // that the program got a failed write instead and could report it.
    ASSERT_EQ(limited.status, QProcess::NormalExit) << "killed by the file-size signal";
    EXPECT_EQ(limited.exitCode, 1);
    EXPECT_TRUE(limited.errors.contains(QStringLiteral("cannot be written"))) << limited.errors.toStdString();
    // The old list survives whole, neither cut short nor emptied by the failed attempt.
    EXPECT_EQ(ConnectionList::ReadFile(ListFile()), lines);
}

TEST_F(ConsoleModeTest, ANormalStartWithoutADisplayEndsWithOneLine)
{
    const TRun run = Run({});
    ASSERT_EQ(run.status, QProcess::NormalExit) << run.errors.toStdString();
    EXPECT_NE(run.exitCode, 0);
    const QStringList lines = run.errors.split(u'\n', Qt::SkipEmptyParts);
    // Empty parts are skipped, so the final line break does not count; any further message from Qt
    // would make a second line.
    ASSERT_EQ(lines.size(), 1) << run.errors.toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("display"))) << run.errors.toStdString();
}

TEST_F(ConsoleModeTest, VersionPrintsTheProgramsQtsAndTheFirebirdClientsVersionsWithoutADisplay)
{
    const TRun run = Run({QStringLiteral("--version")});
    ASSERT_EQ(run.status, QProcess::NormalExit) << run.errors.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // One line each for the program, Qt and the Firebird client; only the first one's place is
    // fixed, by startsWith.
    EXPECT_EQ(run.output.split(u'\n', Qt::SkipEmptyParts).size(), 3) << run.output.toStdString();
    EXPECT_TRUE(run.output.startsWith(QStringLiteral("ВЕЛТ Каталог KQ, версия 3.")))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Qt 6."))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("Клиент Firebird 3."))) << run.output.toStdString();
    // Nothing may go to the error stream, not even a warning about the absent display.
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
}

} // namespace
