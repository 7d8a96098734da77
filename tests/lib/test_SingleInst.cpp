/*
 * Tries a named lock against a rival in another process: THolder starts a helper program with the
 * same name and reads one line from it, "locked" or "busy". A test finds out whether a name is
 * free by starting such a helper, which shows the lock as other processes see it. Around that, the
 * tests follow a lock through timeout, release, renaming and the file names it may use.
 */
#include "SingleInst.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The lock holder in a process of its own.
class THolder {
public:
    explicit THolder(const QString &name)
    {
        FProcess.start(QStringLiteral(SINGLEINST_HOLDER), {name});
        FProcess.waitForStarted();
        // One read may bring only part of a line, so the loop waits for a whole one. It gives up
        // after 10 seconds of silence or at the end of the process; with no answer, Locked() and
        // Busy() are both false.
        while (!FProcess.canReadLine() && FProcess.waitForReadyRead(10000)) { }
        FAnswer = FProcess.readLine().trimmed();
    }
    ~THolder()
    {
        // Ends the helper's input and waits for it to exit, so that a temporary THolder is gone
        // before the next statement tries the name.
        FProcess.closeWriteChannel();
        FProcess.waitForFinished(10000);
    }

    bool Locked() const { return FAnswer == "locked"; }
    bool Busy() const { return FAnswer == "busy"; }
    void Kill()
    {
        FProcess.kill();
        FProcess.waitForFinished(10000);
    }

private:
    QProcess FProcess;
    QByteArray FAnswer;
};

int OpenDescriptors()
{
    // The listing may count its own descriptor, but it does so at each call, so only the
    // difference between two calls matters.
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

TEST(SingleInst, SecondProcessSeesTheLockUntilTheFirstDies)
{
    const QString name = QStringLiteral("Catalog test lock");
    THolder first(name);
    ASSERT_TRUE(first.Locked());

    TSingleInst instance;
    instance.SetName(name);
    instance.SetTimeout(200);
    EXPECT_FALSE(instance.Lock());
    EXPECT_FALSE(instance.Locked());

    first.Kill(); // the kernel releases the lock of a dead holder
    EXPECT_TRUE(instance.Lock());
    // Locking again while the lock is held succeeds, and the single Unlock() below still frees the
    // name: calls are not counted.
    EXPECT_TRUE(instance.Lock());
    EXPECT_TRUE(THolder(name).Busy());

    instance.Unlock();
    EXPECT_FALSE(instance.Locked());
    EXPECT_TRUE(THolder(name).Locked());
}

TEST(SingleInst, UnlockAndDestructionReleaseAndClose)
{
    const QString name = QStringLiteral("Released");
    const int before = OpenDescriptors();
    {
        THolder holder(name);
        ASSERT_TRUE(holder.Locked());
        TSingleInst waiting;
        waiting.SetName(name);
        waiting.SetTimeout(0);
        EXPECT_FALSE(waiting.Lock());
        waiting.Unlock(); // closes the file of the attempt, too
    }
    EXPECT_EQ(OpenDescriptors(), before);
    {
        // No Unlock() here: the destructor has to free the name.
        TSingleInst held;
        held.SetName(name);
        ASSERT_TRUE(held.Lock());
        EXPECT_TRUE(THolder(name).Busy());
    }
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_TRUE(THolder(name).Locked());
}

TEST(SingleInst, RenamingMovesTheHeldLock)
{
    TSingleInst instance;
    EXPECT_EQ(instance.Name(), QStringLiteral("TestApp"));
    EXPECT_EQ(instance.Timeout(), 1000);
    ASSERT_TRUE(instance.Lock());
    EXPECT_TRUE(THolder(QStringLiteral("TestApp")).Busy());

    instance.SetName(QStringLiteral("Other"));
    EXPECT_TRUE(instance.Locked());
    EXPECT_TRUE(THolder(QStringLiteral("TestApp")).Locked());
    EXPECT_TRUE(THolder(QStringLiteral("Other")).Busy());
}

TEST(SingleInst, NamesStayInsideTheLockFolder)
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/SingleInst");
    // Each name needs a file of its own: escaping the slash but not the percent sign would turn
    // "a/b" and "a%2Fb" into one.
    const QStringList names {
        QStringLiteral(".."),  QStringLiteral("."),     QString(),
        QStringLiteral("a/b"), QStringLiteral("a%2Fb"), QStringLiteral("../../etc/passwd"),
        QStringLiteral("Имя")};
    QStringList files;
    for (const QString &name : names) {
        const QFileInfo file(TSingleInst::LockFileName(name));
        EXPECT_EQ(file.absolutePath(), folder) << name.toStdString();
        EXPECT_FALSE(file.fileName().startsWith(QLatin1Char('.'))
                     && file.fileName() != QStringLiteral(".lock"))
            << file.fileName().toStdString();
        files.append(file.fileName());
    }
    files.removeDuplicates();
    EXPECT_EQ(files.size(), names.size());

    TSingleInst escape;
    escape.SetName(QStringLiteral("../escape"));
    ASSERT_TRUE(escape.Lock());
    EXPECT_TRUE(QFileInfo::exists(TSingleInst::LockFileName(QStringLiteral("../escape"))));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/../escape.lock")));
}

TEST(SingleInst, GenNameKeepsLatinLettersAndZeroAndOne)
{
    // The length is kept: in "My App 2" the 2 turns into a space, which leaves two at the end, and
    // the last five characters of the third text become five spaces.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("My App 2"), QStringLiteral("My App  ")},
        {QString(), QStringLiteral("SomeApp")},
        {QStringLiteral("a0b1c9Я_-/"), QStringLiteral("a0b1c     ")},
    };
    for (const auto &[text, name] : cases) {
        TSingleInst instance;
        instance.GenName(text);
        EXPECT_EQ(instance.Name(), name) << text.toStdString();
    }
}

} // namespace
