/*
 * Loads the modules of a folder, starts programs without a shell and asks logind to power off.
 * RunProcess and ExecByProcess both pass ResolveProgram's answer to Start, which turns an empty
 * path into a null handle, so a program that is not found needs no error path of its own.
 * ExecAndWait builds on RunProcess and turns the final state into an exit code. ExecuteFile tells
 * URLs, documents and programs apart and starts programs detached, so it has no handle to release.
 */
#include "KSystem.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#ifdef BEDROCK_WITH_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#endif

#include <dlfcn.h>

// Modules -------------------------------------------------------------------

namespace {

// Puts the current directory back on every way out of the scope; it must be built before the
// directory is changed.
class CurrentDirRestorer {
public:
    CurrentDirRestorer() : m_saved(QDir::currentPath()) { }
    ~CurrentDirRestorer() { QDir::setCurrent(m_saved); }
    CurrentDirRestorer(const CurrentDirRestorer &) = delete;
    CurrentDirRestorer &operator=(const CurrentDirRestorer &) = delete;

private:
    QString m_saved;
};

} // namespace

bool LoadPackagesFromDir(const QString &dir, QStringList *failures)
{
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return false;
    // Made absolute before the current directory changes; a relative "mods" looked up afterwards
    // would mean "mods/mods".
    const QDir folder(QFileInfo(dir).absoluteFilePath());
    const CurrentDirRestorer restorer;
    QDir::setCurrent(folder.path());

    const QStringList names =
        folder.entryList({QStringLiteral("*.so")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        const QString path = folder.absoluteFilePath(name);
        if (QFileInfo(path).isDir())
            continue;
        // Loading runs the module's registration. Never closed: the module's
        // classes and objects live as long as the process.
        if (!dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_GLOBAL) && failures) {
            // dlerror clears the message as it returns it, so it is read once, right after the
            // failed load.
            const char *why = dlerror();
            failures->append(QString(name + QLatin1String(": ") + QString::fromLocal8Bit(why ? why : "")));
        }
    }
    return true;
}

// Processes -----------------------------------------------------------------

namespace {

// The program file names: a path relative to dir, or a name found in PATH.
QString ResolveProgram(const QString &file, const QString &dir)
{
    if (file.isEmpty())
        return QString();
    if (!file.contains(u'/'))
        return QStandardPaths::findExecutable(file);
    // An absolute file ignores the folder given here. With dir "/opt/app", "bin/tool" becomes
    // "/opt/app/bin/tool", and "./tool" names a program in dir itself.
    const QFileInfo info(QDir(dir.isEmpty() ? QDir::currentPath() : dir), file);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

TProcessHandle Start(const QString &program, const QStringList &arguments, const QString &dir)
{
    if (program.isEmpty())
        return nullptr;
    TProcessHandle process(new QProcess);
    process->setProgram(program);
    process->setArguments(arguments);
    if (!dir.isEmpty())
        process->setWorkingDirectory(dir);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    process->start();
    // Blocks without limit until the program runs or has failed to start; after a failure the
    // handle deletes the QProcess on return.
    if (!process->waitForStarted(-1))
        return nullptr;
    return process;
}

} // namespace

// Destroying a QProcess kills a program that is still running. A running one is therefore handed
// to the application object and deletes itself on its finished signal; without an application
// object it is deleted here and its program ends with it.
void TProcessRelease::operator()(QProcess *process) const
{
    if (process->state() == QProcess::NotRunning || !QCoreApplication::instance()) {
        delete process;
        return;
    }
    process->setParent(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

int ExecuteFile(const QString &file, const QString &params, const QString &dir, QWidget *, int)
{
    if (file.isEmpty())
        return erFileNotFound;
    const QFileInfo info(QDir(dir.isEmpty() ? QDir::currentPath() : dir), file);
    const QUrl url(file);
    if (!info.exists() && url.isValid() && url.scheme().size() > 1) // "C:" is no scheme
        return QDesktopServices::openUrl(url) ? erSuccess : erNoAssociation;
    // Folders and files without execute permission go to the desktop. What exists and gets past
    // this test is a program, and it wins over one of the same name in PATH.
    if (info.exists() && !(info.isFile() && info.isExecutable()))
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? erSuccess
                                                                                       : erNoAssociation;
    // The named file itself, or a program found in PATH.
    const QString program = info.exists() ? info.absoluteFilePath() : ResolveProgram(file, dir);
    if (program.isEmpty())
        return info.exists() ? erAccessDenied : erFileNotFound;
    return QProcess::startDetached(program, QProcess::splitCommand(params), dir) ? erSuccess : erAccessDenied;
}

TProcessHandle RunProcess(const QString &file, const QString &params, const QString &dir, int, QWidget *)
{
    return Start(ResolveProgram(file, dir), QProcess::splitCommand(params), dir);
}

int ExecAndWait(const QString &file, const QString &params, const QString &dir, int timeoutMs, int showMode,
                QWidget *parent)
{
    const TProcessHandle process = RunProcess(file, params, dir, showMode, parent);
    if (!process)
        return -1;
    process->waitForFinished(timeoutMs < 0 ? -1 : timeoutMs);
    // The state is asked instead of the wait's result, because waitForFinished also returns false
    // for a program that had already ended. Returning here releases the handle, which leaves the
    // program running.
    if (process->state() != QProcess::NotRunning)
        return kStillActive;
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
}

TProcessHandle ExecByProcess(const QString &commandLine, const QString &dir)
{
    // A line reading "my tool" -x gives the program my tool and the single argument -x; a blank
    // line gives an empty list.
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty())
        return nullptr;
    const QString program = arguments.takeFirst();
    return Start(ResolveProgram(program, dir), arguments, dir);
}

// Shutdown ------------------------------------------------------------------

bool ShutdownComputer()
{
#ifdef BEDROCK_WITH_DBUS
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    // Not interactive: no password prompt; logind decides by its policy.
    call << false;
    // Waits up to 10 seconds. A refusal, a time-out or an unreachable bus comes back as an error
    // message, hence false; true means the request was accepted, not that the computer is already
    // off.
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
#else
    return false;
#endif
}

// Version information -------------------------------------------------------

const char *const TVersionInfo::KeyNames[10] = {
    "CompanyName",     "FileDescription",  "FileVersion", "InternalName",   "LegalCopyright",
    "LegalTradeMarks", "OriginalFileName", "ProductName", "ProductVersion", "Comments",
};

bool TVersionInfo::RefreshInfo(const QString &)
{
    return false;
}
