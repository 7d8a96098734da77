/*
 * Checks moving, deleting, listing and measuring files against real files in temporary folders.
 * Each test fills a source and a target folder, calls the code, then reads names and contents back
 * from disk, because a returned name alone would not show an overwritten or lost file. Clashing
 * names are expected to get a time stamp in brackets, which one shared pattern takes apart.
 * Several tests plant symbolic links, a FIFO or a file that cannot be deleted, to pin down what
 * must not be followed, opened or miscounted.
 */
#include "FilesUnit.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace {

// Captures the text before the stamp, the stamp without its brackets, and the rest: "a(yy-MM-dd
// hh-mm-ss zzz).txt" gives "a", the stamp and ".txt". Joining the first and third captures
// restores the original name.
const QRegularExpression
    StampedName(QStringLiteral(R"(^(.*)\((\d\d-\d\d-\d\d \d\d-\d\d-\d\d \d\d\d)\)(.*)$)"));

// The system calls need the path as encoded bytes. Callers use constData() of the temporary within
// one expression, which is as long as it lives.
QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

// Returns void because the ASSERT macros need it. A failed assertion leaves this helper but not
// the calling test, which goes on with the failure recorded.
void Write(const QString &fileName, const QByteArray &content)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fileName.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

// The marker keeps a file that cannot be opened distinct from an empty one.
QByteArray Read(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Hidden and System are included so that dot files, dangling links and FIFOs show up too; without
// them a leftover could go unnoticed. The order is by name, and tests rely on it.
QStringList Names(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A failed stat on either path gives false, the same answer as for two different file systems.
bool SameFileSystem(const QString &a, const QString &b)
{
    struct stat sa { };
    struct stat sb { };
    return ::stat(Native(a).constData(), &sa) == 0 && ::stat(Native(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev;
}

// A file that cannot be deleted while this object lives: immutable for root,
// in a read-only folder for anyone else.
class TUndeletable {
public:
    explicit TUndeletable(const QString &fileName) : FFileName(fileName)
    {
        // Root is not held back by folder permissions, so the immutable flag is needed there.
        if (::geteuid() == 0) {
            const int fd = ::open(Native(fileName).constData(), O_RDONLY);
            int flags = 0;
            // The flags are read first and written back with one bit added, so the others survive.
            // FActive becomes true only if each step worked; a file system without this flag
            // leaves it false.
            FActive = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
                && (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
            if (fd >= 0)
                ::close(fd);
        } else {
            // Deleting a file needs write permission on its folder, not on the file itself.
            FActive = ::chmod(Native(QFileInfo(fileName).path()).constData(), 0555) == 0;
        }
    }
    // Must run before the temporary folder is removed, or that removal would fail. A local in a
    // test body satisfies this, since the fixture and its folder are destroyed later.
    ~TUndeletable()
    {
        if (!FActive)
            return;
        if (::geteuid() == 0) {
            const int fd = ::open(Native(FFileName).constData(), O_RDONLY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0)
                ::close(fd);
        } else {
            ::chmod(Native(QFileInfo(FFileName).path()).constData(), 0755);
        }
    }
    // False means the protection could not be set up; a test should then skip what depends on the
    // file surviving.
    bool Active() const { return FActive; }

private:
    QString FFileName;
    bool FActive = false;
};

// GoogleTest builds a new fixture for each test, so each starts with an empty source and target,
// and the temporary folder goes away with the fixture.
class FilesUnit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        Source = Folder(QStringLiteral("source"));
        Target = Folder(QStringLiteral("target"));
    }

    QString Folder(const QString &name)
    {
        // Nested names such as "source/locked" work, as mkpath creates the missing parents and
        // accepts a folder that already exists.
        const QString path = FRoot.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    // Plain joining, without cleaning the path, so results are compared with the exact spelling
    // the code should return.
    QString In(const QString &folder, const QString &name) const { return folder + QLatin1Char('/') + name; }

    QTemporaryDir FRoot;
    QString Source;
    QString Target;
};

TEST_F(FilesUnit, SafeFilenameAndStamp)
{
    // Columns: file, suffix, folder, expected result. The suffix goes before the last dot of the
    // bare name, so "a.tar.gz" splits into "a.tar" and ".gz". A dot in the folder part does not
    // count, and a leading dot leaves an empty stem, which puts the suffix first.
    const char *const cases[][4] = {
        {"/x/a.txt", "(s)", "/d/", "/d/a(s).txt"},
        {"a.tar.gz", "(s)", "/d/", "/d/a.tar(s).gz"},
        {"/x.y/noext", "(s)", "/d/", "/d/noext(s)"},
        {".bashrc", "(s)", "/d/", "/d/(s).bashrc"},
        {"a.", "(s)", "/d/", "/d/a(s)."},
        {"a.txt", "", "dir", "dira.txt"}, // the folder as it stands
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetSafeFilename(QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), QString::fromUtf8(c[2])),
                  QString::fromUtf8(c[3]));

    const QString stamp = GetTimeStampSuffix();
    const auto match = StampedName.match(stamp);
    ASSERT_TRUE(match.hasMatch()) << stamp.toStdString();
    EXPECT_TRUE(match.captured(1).isEmpty() && match.captured(3).isEmpty());
}

TEST_F(FilesUnit, SafeMoveStampsAClash)
{
    Write(In(Source, QStringLiteral("a.txt")), "new");
    Write(In(Target, QStringLiteral("a.txt")), "old");
    Write(In(Source, QStringLiteral("b.txt")), "b");

    // The stamp has millisecond precision, so the window is widened by 1 ms at both ends to allow
    // for rounding.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    const QString moved = SafeMove(In(Source, QStringLiteral("a.txt")), Target);
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);

    const auto match = StampedName.match(moved);
    ASSERT_TRUE(match.hasMatch()) << moved.toStdString();
    EXPECT_EQ(match.captured(1), In(Target, QStringLiteral("a")));
    EXPECT_EQ(match.captured(3), QStringLiteral(".txt"));
    QDateTime stamp = QDateTime::fromString(match.captured(2), QStringLiteral("yy-MM-dd hh-mm-ss zzz"));
    stamp = stamp.addYears(100); // two-digit years read as 19xx
    EXPECT_LE(before, stamp);
    EXPECT_LE(stamp, after);
    EXPECT_EQ(Read(moved), "new");
    EXPECT_EQ(Read(In(Target, QStringLiteral("a.txt"))), "old");
    EXPECT_FALSE(QFile::exists(In(Source, QStringLiteral("a.txt"))));

    // Without a clash the name stays unstamped. The calls after it show the failure result, an
    // empty string, for a missing source and for a missing target folder; in the latter case the
    // source must stay where it was.
    EXPECT_EQ(SafeMove(In(Source, QStringLiteral("b.txt")), Target), In(Target, QStringLiteral("b.txt")));
    EXPECT_EQ(SafeMove(In(Source, QStringLiteral("missing.txt")), Target), QString());
    Write(In(Source, QStringLiteral("c.txt")), "c");
    EXPECT_EQ(SafeMove(In(Source, QStringLiteral("c.txt")), In(Target, QStringLiteral("none"))), QString());
    EXPECT_EQ(Read(In(Source, QStringLiteral("c.txt"))), "c");
}

TEST_F(FilesUnit, ClashesWithinTheSameSecondNeverOverwrite)
{
    Write(In(Target, QStringLiteral("a.txt")), "original");
    // A dangling link also takes its name.
    ASSERT_EQ(::symlink("nowhere", Native(In(Target, QStringLiteral("l.txt"))).constData()), 0);
    constexpr int Moves = 6;
    // Being a set, it merges equal names, so its size shows whether two moves were given the same
    // one. The moves follow each other so fast that their time stamps alone may coincide.
    QSet<QString> names;
    for (int i = 0; i < Moves; ++i) {
        const QString folder = Folder(QStringLiteral("s%1").arg(i));
        Write(In(folder, QStringLiteral("a.txt")), QByteArray::number(i));
        names.insert(SafeMove(In(folder, QStringLiteral("a.txt")), Target));
    }
    Write(In(Source, QStringLiteral("l.txt")), "file");
    // QFile::exists follows links and answers false for a dangling one, so that test by itself
    // would take the name as free. The file must land beside the link and the link must remain.
    const QString beside = SafeMove(In(Source, QStringLiteral("l.txt")), Target);
    EXPECT_TRUE(StampedName.match(beside).hasMatch()) << beside.toStdString();
    EXPECT_TRUE(QFileInfo(In(Target, QStringLiteral("l.txt"))).isSymLink());

    EXPECT_EQ(names.size(), Moves);
    // A failed move returns an empty string, which would count as one of the names above.
    EXPECT_FALSE(names.contains(QString()));
    QSet<QByteArray> contents;
    for (const QString &name : std::as_const(names))
        contents.insert(Read(name));
    EXPECT_EQ(contents.size(), Moves);
    EXPECT_EQ(Read(In(Target, QStringLiteral("a.txt"))), "original");
    // Six moved files plus three: the original a.txt, the link, and the stamped file put beside
    // it.
    EXPECT_EQ(Names(Target).size(), Moves + 3);
}

TEST_F(FilesUnit, SafeMoveFilesSharesOneSuffix)
{
    Write(In(Source, QStringLiteral("one.txt")), "1");
    Write(In(Source, QStringLiteral("two.log")), "2");
    Write(In(Target, QStringLiteral("two.log")), "old");
    // The missing file in the middle must not stop the one after it. The clash of two.log gives
    // both moved files a stamp, including one.txt, whose name was free.
    SafeMoveFiles({In(Source, QStringLiteral("one.txt")), In(Source, QStringLiteral("missing")),
                   In(Source, QStringLiteral("two.log"))},
                  Target);
    EXPECT_TRUE(Names(Source).isEmpty());

    QStringList stamped = Names(Target);
    // Takes out the old file, leaving the two stamped ones in name order: "one" before "two".
    stamped.removeOne(QStringLiteral("two.log"));
    ASSERT_EQ(stamped.size(), 2) << stamped.join(QLatin1Char(',')).toStdString();
    const auto one = StampedName.match(stamped.at(0));
    const auto two = StampedName.match(stamped.at(1));
    ASSERT_TRUE(one.hasMatch() && two.hasMatch());
    // One stamp for the whole batch, so files moved together can still be matched by it.
    EXPECT_EQ(one.captured(2), two.captured(2));
    EXPECT_EQ(one.captured(1) + one.captured(3), QStringLiteral("one.txt"));
    EXPECT_EQ(two.captured(1) + two.captured(3), QStringLiteral("two.log"));
    EXPECT_EQ(Read(In(Target, QStringLiteral("two.log"))), "old");

    Write(In(Source, QStringLiteral("three.txt")), "3");
    // No clash here, so no stamp; a trailing slash on the target folder is accepted.
    SafeMoveFiles({In(Source, QStringLiteral("three.txt"))}, Target + QLatin1Char('/'));
    EXPECT_EQ(Read(In(Target, QStringLiteral("three.txt"))), "3");
}

TEST_F(FilesUnit, MovesAcrossFileSystems)
{
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        GTEST_SKIP() << "no /dev/shm";
    QTemporaryDir shm(QStringLiteral("/dev/shm/catalog-files-XXXXXX"));
    QTemporaryDir build(QDir::currentPath() + QStringLiteral("/files-XXXXXX"));
    ASSERT_TRUE(shm.isValid() && build.isValid());
    // A rename cannot cross file systems, so the move has to copy and delete. On a shared one this
    // test would not reach that path.
    if (SameFileSystem(shm.path(), build.path()))
        GTEST_SKIP() << "/dev/shm and the build folder share a file system";

    const QString file = shm.filePath(QStringLiteral("data.bin"));
    QByteArray content;
    // Running numbers make the bytes differ along the file, so a block lost, repeated or misplaced
    // in copying would change the content.
    for (int i = 0; content.size() < 300000; ++i)
        content.append(QByteArray::number(i * 7919));
    Write(file, content);
    // The mode and the three-day-old time are set so that a copy which merely creates a new file
    // would be noticed: it would carry the current time.
    ASSERT_EQ(::chmod(Native(file).constData(), 0640), 0);
    const QDateTime modified = QDateTime::currentDateTime().addDays(-3);
    {
        // Changing the time needs an open file. The block closes it before the move, and it comes
        // after the writing, which would itself update the time.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    const QString moved = SafeMove(file, build.path());
    EXPECT_EQ(moved, build.filePath(QStringLiteral("data.bin")));
    EXPECT_EQ(Read(moved), content);
    EXPECT_FALSE(QFile::exists(file));
    const QFileInfo info(moved);
    struct stat st { };
    ASSERT_EQ(::stat(Native(moved).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Compared in whole seconds, as the fraction may not survive the copy.
    EXPECT_EQ(info.lastModified().toSecsSinceEpoch(), modified.toSecsSinceEpoch());

    // A clash across file systems is stamped too, and the mover's rollback
    // crosses back.
    Write(file, "second");
    // The first move took data.bin out of the source, so this is a new file meeting the earlier
    // one at the target.
    const QString stamped = SafeMove(file, build.path());
    EXPECT_TRUE(StampedName.match(stamped).hasMatch()) << stamped.toStdString();
    EXPECT_EQ(Read(stamped), "second");
    EXPECT_EQ(Read(moved), content);

    Write(shm.filePath(QStringLiteral("x.txt")), "x");
    TSafeMover mover;
    mover.SetTargetDir(build.path());
    mover.SetSources({shm.filePath(QStringLiteral("x.txt"))});
    ASSERT_TRUE(mover.Move());
    EXPECT_EQ(Read(build.filePath(QStringLiteral("x.txt"))), "x");
    EXPECT_TRUE(mover.Rollback());
    EXPECT_EQ(Read(shm.filePath(QStringLiteral("x.txt"))), "x");
    EXPECT_FALSE(QFile::exists(build.filePath(QStringLiteral("x.txt"))));
}

TEST_F(FilesUnit, SafeMoverChecksFirst)
{
    // The checks go from the target being set, to its existing, to the sources existing, and each
    // failure leaves its own text.
    TSafeMover mover;
    EXPECT_FALSE(mover.Move());
    EXPECT_EQ(mover.ErrorText(), QStringLiteral("Не задан каталог назначения"));

    const QString missingFolder = In(Target, QStringLiteral("none"));
    mover.SetTargetDir(missingFolder);
    EXPECT_FALSE(mover.Move());
    EXPECT_EQ(mover.ErrorText(),
              QStringLiteral("Каталог назначения не существует (") + missingFolder + QLatin1Char(')'));

    Write(In(Source, QStringLiteral("a.txt")), "a");
    mover.SetTargetDir(Target);
    // The first source exists and the second does not. That a.txt stays put shows the sources are
    // checked before the first one is moved.
    mover.SetSources({In(Source, QStringLiteral("a.txt")), In(Source, QStringLiteral("b.txt"))});
    EXPECT_FALSE(mover.Move());
    EXPECT_EQ(mover.ErrorText(),
              QStringLiteral("Исходный файл отсутствует (") + In(Source, QStringLiteral("b.txt"))
                  + QLatin1Char(')'));
    EXPECT_TRUE(mover.MovedNames().isEmpty());
    EXPECT_EQ(Read(In(Source, QStringLiteral("a.txt"))), "a");
    EXPECT_TRUE(Names(Target).isEmpty());

    Write(In(Source, QStringLiteral("b.txt")), "b");
    // The same mover can be used again after a failure: success clears the error text, and the
    // moved names follow the order of the sources.
    EXPECT_TRUE(mover.Move());
    EXPECT_TRUE(mover.ErrorText().isEmpty());
    EXPECT_EQ(mover.MovedNames(),
              QStringList({In(Target, QStringLiteral("a.txt")), In(Target, QStringLiteral("b.txt"))}));
    EXPECT_TRUE(Names(Source).isEmpty());
}

TEST_F(FilesUnit, FailedMoveReturnsTheEarlierFiles)
{
    // The clash of a.txt gives every name a stamp, which makes the long name
    // too long for the file system: the third move fails.
    const QString longName = QString(240, QLatin1Char('n')) + QStringLiteral(".txt");
    const QStringList sources {In(Source, QStringLiteral("a.txt")), In(Source, QStringLiteral("b.txt")),
                               In(Source, longName)};
    for (const QString &source : sources)
        Write(source, QFileInfo(source).fileName().left(1).toLatin1());
    Write(In(Target, QStringLiteral("a.txt")), "old");

    TSafeMover mover;
    mover.SetTargetDir(Target);
    mover.SetSources(sources);
    EXPECT_FALSE(mover.Move());
    EXPECT_EQ(mover.ErrorText(),
              QStringLiteral("Не удалось переместить файл \"") + sources.at(2)
                  + QStringLiteral("\". Вероятно он занят."));
    // After the return nothing counts as moved, and the target below holds just the file it had
    // before.
    EXPECT_TRUE(mover.MovedNames().isEmpty());
    for (const QString &source : sources)
        EXPECT_TRUE(QFile::exists(source)) << source.toStdString();
    EXPECT_EQ(Names(Target), QStringList {QStringLiteral("a.txt")});
    EXPECT_EQ(Read(In(Target, QStringLiteral("a.txt"))), "old");
}

TEST_F(FilesUnit, DelFilesReportsEveryFailureAndNeverFollowsLinks)
{
    // An empty list is a success.
    EXPECT_TRUE(DelFiles({}));
    Write(In(Source, QStringLiteral("a")), "a");
    Write(In(Target, QStringLiteral("kept")), "kept");
    ASSERT_EQ(::symlink(Native(In(Target, QStringLiteral("kept"))).constData(),
                        Native(In(Source, QStringLiteral("link"))).constData()),
              0);
    // The missing file makes the result false, but the link listed after it is still deleted. The
    // link itself goes; the file it points to stays.
    EXPECT_FALSE(DelFiles({In(Source, QStringLiteral("a")), In(Source, QStringLiteral("missing")),
                           In(Source, QStringLiteral("link"))}));
    EXPECT_TRUE(Names(Source).isEmpty());
    EXPECT_EQ(Read(In(Target, QStringLiteral("kept"))), "kept");
}

TEST_F(FilesUnit, FileListByMasks)
{
    for (const char *name :
         {"a.tmp", "B.TMP", "c.log", "d.txt", "sub/e.tmp", "sub/deeper/f.log", "sub/g.txt"}) {
        const QString path = In(Source, QString::fromLatin1(name));
        QDir().mkpath(QFileInfo(path).path());
        Write(path, name);
    }
    Write(In(Target, QStringLiteral("outside.tmp")), "x");
    // A link to a folder outside the tree: entering it would bring outside.tmp into the recursive
    // results.
    ASSERT_EQ(::symlink(Native(Target).constData(), Native(In(Source, QStringLiteral("linked"))).constData()),
              0);

    TFileList list;
    EXPECT_EQ(list.GetMask(), QStringLiteral("*"));
    EXPECT_FALSE(list.Refresh()); // no path
    list.SetPath(Source);
    // Masks are separated by line ends of either kind, and the last one does not yield an empty
    // mask. GetMask gives back just the first.
    list.SetMask(QStringLiteral("*.tmp\r\n*.log\n"));
    EXPECT_EQ(list.Masks(), QStringList({QStringLiteral("*.tmp"), QStringLiteral("*.log")}));
    EXPECT_EQ(list.GetMask(), QStringLiteral("*.tmp"));

    // Names are made relative to the list's path and sorted, so the checks do not depend on the
    // order of the search. The sort is case-sensitive, which puts "B.TMP" before "a.tmp".
    const auto found = [&list] {
        QStringList names;
        for (const QString &file : list.Files())
            names.append(QDir(list.Path()).relativeFilePath(file));
        names.sort();
        return names;
    };
    EXPECT_TRUE(list.Refresh());
    // "B.TMP" is found by "*.tmp", so masks ignore case.
    EXPECT_EQ(found(), QStringList({"B.TMP", "a.tmp", "c.log"}));
    list.SetRecursive(true);
    EXPECT_TRUE(list.Refresh());
    EXPECT_EQ(found(), QStringList({"B.TMP", "a.tmp", "c.log", "sub/deeper/f.log", "sub/e.tmp"}));

    // An empty mask falls back to "*". The search is still recursive, so the count below is the
    // seven files written above plus the link.
    list.SetMask(QString());
    EXPECT_EQ(list.GetMask(), QStringLiteral("*"));
    EXPECT_TRUE(list.Refresh());
    EXPECT_EQ(list.Files().size(), 8); // the link is listed, not entered
    list.SetMask(QStringLiteral("[ab]*"));
    EXPECT_TRUE(list.Refresh());
    EXPECT_EQ(found(), QStringList({"B.TMP", "a.tmp"}));

    // The last search found two files; a failed one must not leave them in the list.
    list.SetPath(In(Source, QStringLiteral("none")));
    EXPECT_FALSE(list.Refresh());
    EXPECT_TRUE(list.Files().isEmpty());
}

TEST_F(FilesUnit, TempDirCountsMeasuresAndDeletes)
{
    Write(In(Source, QStringLiteral("a.tmp")), QByteArray(1000, 'a'));
    Write(In(Source, QStringLiteral("b.tmp")), QByteArray(24, 'b'));
    Write(In(Source, QStringLiteral("other.txt")), QByteArray(5, 'o'));
    Write(In(Target, QStringLiteral("big")), QByteArray(100000, 'x'));
    // The target has 100000 bytes, so following the link would show at once in the total.
    ASSERT_EQ(::symlink(Native(In(Target, QStringLiteral("big"))).constData(),
                        Native(In(Source, QStringLiteral("link.tmp"))).constData()),
              0);
    // Opening a FIFO for reading normally blocks until a writer comes, so code that opened it to
    // measure it would hang here.
    ASSERT_EQ(::mkfifo(Native(In(Source, QStringLiteral("pipe.tmp"))).constData(), 0600), 0);
    const QString lockedFolder = Folder(QStringLiteral("source/locked"));
    Write(In(lockedFolder, QStringLiteral("stays.tmp")), QByteArray(7, 's'));

    TTempDirs dirs;
    EXPECT_TRUE(dirs.DontCreateList());
    TTempDir *dir = dirs.AddNew(QStringLiteral("Временные"), Source, QStringLiteral("*.tmp"));
    ASSERT_EQ(dirs.Count(), 1);
    EXPECT_EQ(dirs.Items(0), dir);
    EXPECT_EQ(dir->Description(), QStringLiteral("Временные"));
    EXPECT_EQ(dir->Path(), Source);
    EXPECT_TRUE(dir->DontCreateList());
    dir->SetRecursive(true);

    // Links and FIFOs are counted, never opened or followed.
    EXPECT_TRUE(dir->Refresh());
    // Two plain files, the link, the FIFO and the file in the locked folder. other.txt does not
    // match the mask.
    EXPECT_EQ(dir->FileCount(), 5);
    // 1000 + 24 + 7 bytes; the link and the FIFO add nothing.
    EXPECT_EQ(dir->TotalSize(), 1031u);
    // With the list switched off, a refresh counts and sums without keeping names.
    EXPECT_TRUE(dir->Files().isEmpty());

    // Setting the flag on the collection also reaches folders added earlier.
    dirs.SetDontCreateList(false);
    EXPECT_FALSE(dir->DontCreateList());
    EXPECT_TRUE(dir->Refresh());
    EXPECT_EQ(dir->Files().size(), 5);
    dirs.SetDontCreateList(true);

    // Created after the file is written and the refreshes are done, just before the deletion it
    // has to withstand.
    const TUndeletable stays(In(lockedFolder, QStringLiteral("stays.tmp")));
    dirs.DelFiles();
    EXPECT_TRUE(dir->DontCreateList());
    // Looks at the top level only, so it holds whether or not the protected file survived. Folders
    // are not deleted, nor is the file outside the mask.
    EXPECT_EQ(Names(Source), QStringList({QStringLiteral("locked"), QStringLiteral("other.txt")}));
    EXPECT_EQ(Read(In(Target, QStringLiteral("big"))).size(), 100000);
    // Without the protection the file may be deleted like the others, so the remaining count of 1
    // and size of 7 are checked only when it is in force.
    if (stays.Active()) {
        EXPECT_EQ(dir->FileCount(), 1);
        EXPECT_EQ(dir->TotalSize(), 7u);
    }
    EXPECT_TRUE(dir->Files().isEmpty());
}

} // namespace
