/*
 * Moves, deletes and lists files through POSIX calls and Qt, with moves that do not replace an
 * existing file. MoveNoReplace carries out each move, and SafeMove, SafeMoveFiles and TSafeMover
 * give it target names from GetSafeFilename, with a time stamp when the plain name is taken.
 * TSafeMover also records what it moved, so that a failure partway can be undone. TFileList walks
 * a folder and hands each match to AddFile; TTempDir adds a file count and total size, which its
 * Refresh must zero before each walk.
 */
#include "FilesUnit.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>

#include <sys/stat.h>

namespace {

// How long a clash of names holds back a batch move before it takes a time
// stamp, and how often a single move tries a later stamp when the stamped
// name is taken too.
constexpr unsigned long ClashPauseMilliseconds = 500;
constexpr int StampAttempts = 20;

QByteArray Native(const QString &fileName)
{
    return QFile::encodeName(fileName);
}

// Whether anything, a dangling link included, has that name.
bool EntryExists(const QString &fileName)
{
    struct stat info { };
    return ::lstat(Native(fileName).constData(), &info) == 0;
}

// A file, link or special file: anything but a folder.
bool FileEntryExists(const QString &fileName)
{
    // lstat does not follow links, so a link to a folder counts as a file entry here and is moved
    // as a link.
    struct stat info { };
    return ::lstat(Native(fileName).constData(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// GetSafeFilename joins folder and name as they are, so the folder has to end with a slash first.
QString WithDelimiter(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Owns one descriptor and closes it on every way out; a negative value means that open failed.
// Copies are forbidden because two owners would close the same number twice.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd) : FFd(fd) { }
    ~TFileDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileDescriptor(const TFileDescriptor &) = delete;
    TFileDescriptor &operator=(const TFileDescriptor &) = delete;

    int Get() const { return FFd; }
    // Closes now; the error of close, or 0.
    int Close()
    {
        const int result = ::close(FFd) == 0 ? 0 : errno;
        // Forgotten even when close fails: Linux has released the number by then, and a second
        // close could hit a file opened since.
        FFd = -1;
        return result;
    }

private:
    int FFd;
};

int WriteAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        // write may take only part of the data: if it takes 40000 of 65536 bytes, the next turn
        // writes the remaining 25536 from where it stopped.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

// Copies a regular file into a new file of its own (never an existing one),
// with its mode and times, and syncs it; 0 or an errno value.
int CopyToNewFile(const QByteArray &source, const QByteArray &target, const struct stat &info)
{
    TFileDescriptor in(::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (in.Get() < 0)
        return errno;
    // O_EXCL makes a taken name fail with EEXIST instead of opening that file. Only the owner has
    // access until the copy is complete and gets its real mode below.
    TFileDescriptor out(
        ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (out.Get() < 0)
        return errno;
    int error = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(in.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            error = errno;
        else if (count > 0)
            error = WriteAll(out.Get(), buffer, count);
        if (count <= 0 || error)
            break;
    }
    // The times are set after the last write, which would change them again. fsync comes before
    // success is returned, because the caller then deletes the source.
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    if (!error
        && (::fchmod(out.Get(), info.st_mode & 07777) != 0 || ::futimens(out.Get(), times) != 0
            || ::fsync(out.Get()) != 0))
        error = errno;
    // Close runs in either case, but its error counts only when nothing failed earlier; a write
    // error may show up only here.
    if (const int closeError = out.Close(); !error)
        error = closeError;
    // Removes only a file created here: when open failed, the function has already returned.
    if (error)
        ::unlink(target.constData());
    return error;
}

// Moves one file without replacing anything at the target; 0 or an errno
// value (EEXIST when the target is taken).
int MoveNoReplace(const QString &source, const QString &target)
{
    const QByteArray from = Native(source);
    const QByteArray to = Native(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    // Another file system, or one that cannot rename without replacing:
    // copy into a file created exclusively, then remove the source.
    if (error != EXDEV && error != EINVAL && error != ENOSYS)
        return error;
    struct stat info { };
    if (::lstat(from.constData(), &info) != 0)
        return errno;
    // Links and special files are not copied; the error of the rename stands for them.
    if (!S_ISREG(info.st_mode))
        return error;
    if (const int copyError = CopyToNewFile(from, to, info))
        return copyError;
    // If the source cannot be removed, the copy is withdrawn so that the file does not end up in
    // both places. The error is saved first because the second unlink may change errno.
    if (::unlink(from.constData()) != 0) {
        const int unlinkError = errno;
        ::unlink(to.constData());
        return unlinkError;
    }
    return 0;
}

// The suffix shared by a batch: empty when no target name is taken, else a
// time stamp under which none is.
QString CommonSuffix(const QStringList &fileNames, const QString &folder)
{
    QString suffix;
    for (int attempt = 0; attempt < StampAttempts; ++attempt) {
        // The first round tests the plain names, later ones a fresh stamp. With clashes
        // throughout, the caller is blocked for 20 * 500 ms = 10 s. A name can still be taken
        // after this test, so the moves themselves must refuse a taken target.
        const bool clash = std::any_of(fileNames.begin(), fileNames.end(), [&](const QString &fileName) {
            return EntryExists(GetSafeFilename(fileName, suffix, folder));
        });
        if (!clash)
            break;
        QThread::msleep(ClashPauseMilliseconds);
        suffix = GetTimeStampSuffix();
    }
    return suffix;
}

} // namespace

QString GetTimeStampSuffix()
{
    // Local time with dashes instead of colons: 14:07:09.042 ends up as "14-07-09 042".
    return QLatin1Char('(') + QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd hh-mm-ss zzz"))
        + QLatin1Char(')');
}

QString GetSafeFilename(const QString &fileName, const QString &suffix, const QString &folder)
{
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    // Only the last dot counts: with the suffix (x), a.tar.gz becomes a.tar(x).gz, README becomes
    // README(x), and .profile becomes (x).profile.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return folder + name + suffix;
    return folder + name.left(dot) + suffix + name.mid(dot);
}

QString SafeMove(const QString &fileName, const QString &folder)
{
    if (!FileEntryExists(fileName) || !QFileInfo(folder).isDir())
        return QString();
    const QString dir = WithDelimiter(folder);
    QString target = GetSafeFilename(fileName, QString(), dir);
    // The plain name is tried first. Only EEXIST leads to stamped names; any other error ends in
    // the empty result.
    int error = MoveNoReplace(fileName, target);
    // A stamp taken within the same millisecond as an earlier one is taken
    // too: try again once the clock has moved on.
    for (int attempt = 0; error == EEXIST && attempt < StampAttempts; ++attempt) {
        if (attempt > 0)
            QThread::msleep(1);
        target = GetSafeFilename(fileName, GetTimeStampSuffix(), dir);
        error = MoveNoReplace(fileName, target);
    }
    return error ? QString() : target;
}

void SafeMoveFiles(const QStringList &fileNames, const QString &folder)
{
    const QString dir = WithDelimiter(folder);
    // One suffix for the whole batch, even if only one name clashes. A file that cannot be moved
    // stays where it is, without notice, and the rest go on.
    const QString suffix = CommonSuffix(fileNames, dir);
    for (const QString &fileName : fileNames)
        MoveNoReplace(fileName, GetSafeFilename(fileName, suffix, dir));
}

bool DelFiles(const QStringList &fileNames)
{
    bool all = true;
    // unlink stands left of && so that each file is tried even after a failure. It removes a link
    // itself, not what the link points to, and no folders.
    for (const QString &fileName : fileNames)
        all = ::unlink(Native(fileName).constData()) == 0 && all;
    return all;
}

// TFileList -------------------------------------------------------------------

TFileList::TFileList()
{
    SetMask(QStringLiteral("*"));
}

void TFileList::SetPath(const QString &folder)
{
    // A relative folder is resolved now, so a later change of the working directory does not
    // matter. An empty one stays empty, which makes Refresh return false.
    FPath = folder.isEmpty() ? QString() : QFileInfo(folder).absoluteFilePath();
}

void TFileList::SetMask(const QString &masks)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // One mask per line; a name has to match just one of them. With no masks left, Matches accepts
    // every name, in line with the "*" that GetMask then returns.
    FMasks = masks.split(lineBreak, Qt::SkipEmptyParts);
    FPatterns.clear();
    for (const QString &mask : std::as_const(FMasks))
        FPatterns.push_back(QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive));
}

QString TFileList::GetMask() const
{
    return FMasks.isEmpty() ? QStringLiteral("*") : FMasks.first();
}

void TFileList::AddFile(const QString &fileName)
{
    FFiles.append(fileName);
}

bool TFileList::Refresh()
{
    // The old list goes first, so after a false result the list is empty or holds only the files
    // found before the failure.
    FFiles.clear();
    return !FPath.isEmpty() && Search(FPath);
}

bool TFileList::Search(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // Links to folders are not entered, which avoids endless loops; they are matched by name
        // like files. Real folders are entered whatever the masks say, but are not listed
        // themselves.
        if (!entry.isSymLink() && entry.isDir()) {
            if (FRecursive && !Search(entry.absoluteFilePath()))
                return false;
        } else if (Matches(entry.fileName())) {
            try {
                AddFile(entry.absoluteFilePath());
            } catch (const std::exception &) {
                // One file that cannot be taken in does not end the search.
            }
        }
    }
    return true;
}

bool TFileList::Matches(const QString &name) const
{
    return FPatterns.empty()
        || std::any_of(FPatterns.begin(), FPatterns.end(),
                       [&name](const QRegularExpression &pattern) { return pattern.match(name).hasMatch(); });
}

// TTempDir --------------------------------------------------------------------

void TTempDir::AddFile(const QString &fileName)
{
    if (!FDontCreateList)
        TFileList::AddFile(fileName);
    // Links and special files count here too, but only regular files add to the total size.
    ++FFileCount;
    struct stat info { };
    if (::lstat(Native(fileName).constData(), &info) == 0 && S_ISREG(info.st_mode))
        FTotalSize += static_cast<std::uint64_t>(info.st_size);
}

bool TTempDir::Refresh()
{
    FTotalSize = 0;
    FFileCount = 0;
    return TFileList::Refresh();
}

void TTempDir::DelFiles()
{
    const bool dontCreateList = FDontCreateList;
    // Deleting needs the names, so the list is built for this one pass even when it is normally
    // left out. The second Refresh brings list, count and size in line with what could not be
    // deleted.
    FDontCreateList = false;
    Refresh();
    ::DelFiles(Files());
    FDontCreateList = dontCreateList;
    Refresh();
}

// TTempDirs -------------------------------------------------------------------

TTempDir *TTempDirs::AddNew(const QString &description, const QString &folder, const QString &masks)
{
    auto dir = std::make_unique<TTempDir>();
    dir->SetDescription(description);
    dir->SetPath(folder);
    dir->SetMask(masks);
    dir->SetDontCreateList(FDontCreateList);
    return Add(std::move(dir));
}

void TTempDirs::DelFiles()
{
    for (TTempDir *dir : *this)
        dir->DelFiles();
}

void TTempDirs::SetDontCreateList(bool dontCreateList)
{
    // With an unchanged value the folders are not touched, so one that was set differently by
    // itself keeps its setting.
    if (dontCreateList == FDontCreateList)
        return;
    FDontCreateList = dontCreateList;
    for (TTempDir *dir : *this)
        dir->SetDontCreateList(dontCreateList);
}

// TSafeMover ------------------------------------------------------------------

void TSafeMover::SetSources(const QStringList &fileNames)
{
    FSources.clear();
    for (const QString &fileName : fileNames)
        AddSource(fileName);
}

void TSafeMover::AddSource(const QString &fileName)
{
    // Stored as an absolute path because Rollback moves the file back to exactly this name.
    FSources.append(QFileInfo(fileName).absoluteFilePath());
}

bool TSafeMover::Move()
{
    FMovedNames.clear();
    if (FTargetDir.isEmpty()) {
        FErrorText = QStringLiteral("Не задан каталог назначения");
        return false;
    }
    if (!QFileInfo(FTargetDir).isDir()) {
        FErrorText = QStringLiteral("Каталог назначения не существует (") + FTargetDir + QLatin1Char(')');
        return false;
    }
    // All sources are checked before the first move, so a missing one leaves nothing to undo.
    for (const QString &source : std::as_const(FSources)) {
        if (!FileEntryExists(source)) {
            FErrorText = QStringLiteral("Исходный файл отсутствует (") + source + QLatin1Char(')');
            return false;
        }
    }
    FErrorText.clear();
    const QString dir = WithDelimiter(FTargetDir);
    const QString suffix = CommonSuffix(FSources, dir);
    for (const QString &source : std::as_const(FSources)) {
        const QString target = GetSafeFilename(source, suffix, dir);
        if (MoveNoReplace(source, target) != 0) {
            FErrorText = QStringLiteral("Не удалось переместить файл \"") + source
                + QStringLiteral("\". Вероятно он занят.");
            Rollback();
            return false;
        }
        // Added only after a successful move and in source order, so that entry i belongs to
        // source i, as Rollback expects.
        FMovedNames.append(target);
    }
    return true;
}

bool TSafeMover::Rollback()
{
    bool all = true;
    // Goes backwards so that removing an entry does not shift those still to come. A source name
    // taken in the meantime is not overwritten: that file stays at the target, its entry is kept
    // and the result is false.
    for (qsizetype i = FMovedNames.size() - 1; i >= 0; --i) {
        if (i < FSources.size() && MoveNoReplace(FMovedNames.at(i), FSources.at(i)) == 0)
            FMovedNames.removeAt(i);
        else
            all = false;
    }
    return all;
}
