/*
 * Holds an exclusive flock() on a file named after FName; the open descriptor and the locked flag
 * are the state that matters. Lock opens the file when no descriptor is held and then polls, and a
 * poll that runs out keeps the descriptor for the next Lock. Unlock resets both, and SetName and
 * the destructor go through it, so the descriptor always belongs to the current name.
 */
#include "SingleInst.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>

#include <sys/file.h>

namespace {

// Pause between two attempts while another process holds the lock.
constexpr int RetryMilliseconds = 10;

QString LockFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/SingleInst");
}

} // namespace

TSingleInst::~TSingleInst()
{
    Unlock();
}

QString TSingleInst::LockFileName(const QString &name)
{
    const QString folder = LockFolder();
    if (folder.isEmpty())
        return QString();
    // Only letters, digits, "-", "_" and "%" remain: no "/", no "..".
    const QByteArray encoded = name.toUtf8().toPercentEncoding(QByteArray(), QByteArrayLiteral(".~"));
    // "a/b.c" becomes "a%2Fb%2Ec.lock".
    return folder + QLatin1Char('/') + QString::fromLatin1(encoded) + QStringLiteral(".lock");
}

bool TSingleInst::Lock()
{
    if (FLocked)
        return true;
    if (FHandle < 0) {
        const QString fileName = LockFileName(FName);
        if (fileName.isEmpty() || !QDir().mkpath(QFileInfo(fileName).path()))
            return false;
        // O_CLOEXEC keeps the descriptor out of programs this process starts; one that inherited
        // it would hold the lock after this process ended. O_NOFOLLOW makes the open fail when the
        // file itself is a symbolic link.
        FHandle =
            ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (FHandle < 0)
            return false;
    }
    // A timeout of 0 has expired at once, which leaves exactly one attempt.
    const QDeadlineTimer deadline =
        FTimeout < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(FTimeout);
    for (;;) {
        if (::flock(FHandle, LOCK_EX | LOCK_NB) == 0) {
            FLocked = true;
            return true;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || deadline.hasExpired())
            return false;
        const qint64 left = deadline.isForever() ? RetryMilliseconds : deadline.remainingTime();
        // With 4 ms left the sleep is 4 ms, not 10; with 0 left it is 1 ms, followed by a last
        // attempt.
        QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(left, 1, RetryMilliseconds)));
    }
}

void TSingleInst::Unlock()
{
    if (FHandle >= 0) {
        if (FLocked)
            ::flock(FHandle, LOCK_UN);
        ::close(FHandle);
    }
    FHandle = -1;
    FLocked = false;
}

void TSingleInst::SetName(const QString &name)
{
    if (name == FName)
        return;
    const bool wasLocked = FLocked;
    Unlock();
    FName = name;
    if (wasLocked)
        Lock();
}

void TSingleInst::GenName(const QString &text)
{
    if (text.isEmpty()) {
        SetName(QStringLiteral("SomeApp"));
        return;
    }
    QString name = text;
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        // "App-21" becomes "App  1": the dash and the 2 each turn into a space.
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '0' || u == '1';
        if (!keep)
            c = QLatin1Char(' ');
    }
    SetName(name);
}
