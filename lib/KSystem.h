// System helpers: loading the modules of a folder, starting programs without
// a shell, version information and shutting the computer down.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

// Loads every "*.so" file of dir, in name order, by absolute path with all
// symbols resolved at once and made global; a module loaded before is not
// loaded again, and no module is ever unloaded. dir is the current
// directory meanwhile and the previous one is restored afterwards. A file
// that fails to load is skipped (failures, when given, receives "file: why"
// for each); directories are never loaded. False, with nothing done, when
// dir is empty or does not exist.
bool LoadPackagesFromDir(const QString &dir, QStringList *failures = nullptr);

// The window show mode of the processes' main windows (SW_SHOWNORMAL). The
// desktop decides on Linux; the argument is accepted and not used.
constexpr int kShowNormal = 1;

// Result codes of ExecuteFile, as the shell gives them: above 32 is success.
enum TExecuteResult {
    erFileNotFound = 2,
    erAccessDenied = 5,
    erNoAssociation = 31,
    erSuccess = 33,
};

// Opens file (relative to dir; a program name without a folder is also
// looked up in PATH). A program is started in dir with params, split into
// arguments at blanks with double quotes grouping and no shell involved; a
// document, folder or URL is opened by the desktop's default application
// (params are not used). Does not wait.
int ExecuteFile(const QString &file, const QString &params = QString(), const QString &dir = QString(),
                QWidget *parent = nullptr, int showMode = kShowNormal);

// Releasing a handle does not end its process: one still running is left to
// the application object, which reaps it when it ends (and ends it when the
// application object goes first).
struct TProcessRelease {
    void operator()(QProcess *process) const;
};
using TProcessHandle = std::unique_ptr<QProcess, TProcessRelease>;

// Starts the program file (a path, relative ones to dir, or a name without
// a folder, looked up in PATH only) with params
// in dir, without a shell; none when it cannot be started.
TProcessHandle RunProcess(const QString &file, const QString &params = QString(),
                          const QString &dir = QString(), int showMode = kShowNormal,
                          QWidget *parent = nullptr);

// The exit code of a program still running after the time-out.
constexpr int kStillActive = 259;

// RunProcess, then waits at most timeoutMs (negative: no limit). The exit
// code; kStillActive when it still runs; -1 when nothing was started or the
// program crashed.
int ExecAndWait(const QString &file, const QString &params = QString(), const QString &dir = QString(),
                int timeoutMs = -1, int showMode = kShowNormal, QWidget *parent = nullptr);

// Starts a command line (program and arguments, quoted as on a command line;
// no shell) in dir; none when it cannot be started. Does not wait.
TProcessHandle ExecByProcess(const QString &commandLine, const QString &dir = QString());

// Asks the login manager (logind, over the system bus) to power the
// computer off; false when it refuses or cannot be reached.
bool ShutdownComputer();

// The text fields of a file's version resource. Linux binaries carry no
// version resource, so RefreshInfo returns false there and leaves the
// fields as they are (empty unless set before).
class TVersionInfo {
public:
    // The key names, in the order of the fields.
    static const char *const KeyNames[10];

    bool RefreshInfo(const QString &fileName);

    const QString &GetCompanyName() const { return FFields[0]; }
    const QString &GetFileDescription() const { return FFields[1]; }
    const QString &GetFileVersion() const { return FFields[2]; }
    const QString &GetInternalName() const { return FFields[3]; }
    const QString &GetLegalCopyright() const { return FFields[4]; }
    const QString &GetLegalTradeMarks() const { return FFields[5]; }
    const QString &GetOriginalFileName() const { return FFields[6]; }
    const QString &GetProductName() const { return FFields[7]; }
    const QString &GetProductVersion() const { return FFields[8]; }
    const QString &GetComments() const { return FFields[9]; }

private:
    QString FFields[10];
};
