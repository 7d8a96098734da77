/*
 * Writes a log of one-line records, each with seven quoted, comma-separated Windows-1251 fields,
 * and reads such logs back. On the writing side, the public methods take FLock and hand over to
 * the variants ending in Locked, which expect it to be held; nothing is written until Init has
 * opened the file. On the reading side, TLineReader turns a line into a TLogItem, and TLogData
 * either loads a whole log or follows a growing file by means of a read mark. Sessions are derived
 * from the items by their marker. Both sides share the escape character, the date format and the
 * type words, so these must change together.
 */
#include "LoggerUnit.h"

#include "KStrings.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>
#include <ctime>

#include <sys/file.h>
#include <sys/stat.h>

QString LogDir;

namespace {

const char Escape = '#';

const QByteArray &Allowed()
{
    // Built once, on the first call. The list is in Windows-1251 because WriteLocked converts a
    // field first and escapes it afterwards.
    static const QByteArray allowed = ToWin1251(QStringLiteral(" _~`!?@#$%^&*-+/,.<>;:№()[]{}"));
    return allowed;
}

const QString TypeSession = QStringLiteral("session");
const QString TypeInfo = QStringLiteral("info");
const QString TypeError = QStringLiteral("error");
const QString TypeWarning = QStringLiteral("warning");

// Holds an advisory lock on the whole file, so the loggers of other processes
// never write between the checks and writes of this one.
class FileLock {
public:
    // Waits until the lock is free. The lock belongs to the open file, not to this object, so two
    // of these on one descriptor do not nest: the second succeeds at once and its destructor drops
    // the lock for both. Threads sharing the descriptor are kept apart by FLock instead.
    explicit FileLock(int fd) : FFd(fd) { ::flock(FFd, LOCK_EX); }
    ~FileLock() { ::flock(FFd, LOCK_UN); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int FFd;
};

// A failed truncation leaves the file as it is; nothing better can be done.
void TruncateTo(int fd, qint64 size)
{
    if (::ftruncate(fd, size) != 0)
        return;
}

qint64 FileSize(int fd)
{
    // A failed fstat counts as size 0, so CheckFileSize then leaves the log alone.
    struct stat st { };
    return ::fstat(fd, &st) == 0 ? st.st_size : 0;
}

QString DateText(const QDateTime &date)
{
    return QLocale().toString(date, LogDateFormat());
}

} // namespace

QString PrepLogFileName(const QString &name)
{
    return LogDir.isEmpty() ? name : LogDir + QLatin1Char('/') + name;
}

namespace {

// The date part of LogDateFormat.
QString LogDayFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // A two-digit year is widened, dd.MM.yy becoming dd.MM.yyyy, so that the century survives
    // reading back. The test comes first because replacing inside "yyyy" would double it.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

} // namespace

// The writer and TLineReader both build on LogDayFormat, which follows the default locale; the
// time part has a fixed width, on which TLineReader::TimeOf relies.
QString LogDateFormat()
{
    return LogDayFormat() + QStringLiteral(" HH:mm:ss");
}

// TLogger ---------------------------------------------------------------------

TLogger::TLogger() : FFileName(PrepLogFileName(QStringLiteral("default.log")))
{
    // The marker and the session date are set here, before a file can be opened, because the
    // "begin" record written by Init already carries both.
    GenMarker();
    SetSessionDate(QDateTime::currentDateTime());
}

TLogger::~TLogger()
{
    Close();
}

bool TLogger::Init(bool clear)
{
    const std::lock_guard lock(FLock);
    return InitLocked(clear);
}

bool TLogger::InitLocked(bool clear)
{
    // Ends a session still open; its "end" record goes to the old descriptor, even when FFileName
    // has been changed since.
    CloseLocked();
    // O_APPEND puts each record at the current end of the file, also after another process has
    // appended to it or truncated it.
    FFile = ::open(QFile::encodeName(FFileName).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (FFile < 0)
        return false;
    // The block ends the file lock before WriteLocked takes its own on the same descriptor.
    if (clear || FAlwaysClear) {
        const FileLock fileLock(FFile);
        TruncateTo(FFile, 0);
    }
    WriteLocked(TypeSession, FSessionDateText, QStringLiteral("begin"), QStringLiteral("Сеанс открыт"),
                QString());
    return true;
}

void TLogger::Close()
{
    const std::lock_guard lock(FLock);
    CloseLocked();
}

void TLogger::CloseLocked()
{
    if (FFile < 0)
        return;
    // Must come before the descriptor is closed, as WriteLocked refuses to write without one. A
    // second close returns above and writes no second "end" record.
    WriteLocked(TypeSession, FSessionDateText, QStringLiteral("end"), QStringLiteral("Сеанс завершён"),
                QString());
    ::close(FFile);
    FFile = -1;
}

bool TLogger::Ready() const
{
    const std::lock_guard lock(FLock);
    return FFile >= 0;
}

qint64 TLogger::LogSize() const
{
    const std::lock_guard lock(FLock);
    return FFile >= 0 ? FileSize(FFile) : 0;
}

// Write does not look at the size, so the limit holds only as far as this is called. A log of
// exactly FMaxSize bytes is kept. Above that, InitLocked closes the session, empties the file (the
// "end" record just written goes too) and begins anew; the notice then follows the "begin" record.
void TLogger::CheckFileSize()
{
    const std::lock_guard lock(FLock);
    if (FFile < 0 || FileSize(FFile) <= FMaxSize)
        return;
    InitLocked(true);
    WriteLocked(TypeInfo, QStringLiteral("log"), QFileInfo(FFileName).fileName(),
                QStringLiteral("Лог очищен"),
                QStringLiteral("Лог-файл очищен по причине превышения максимального размера"));
}

bool TLogger::CheckErrors()
{
    const std::lock_guard lock(FLock);
    // Reading the flag clears it, so an error is reported to one caller only.
    return std::exchange(FErrorsWritten, false);
}

bool TLogger::Write(const QString &type, const QString &source, const QString &detail,
                    const QString &shortText, const QString &fullText)
{
    const std::lock_guard lock(FLock);
    return WriteLocked(type, source, detail, shortText, fullText);
}

bool TLogger::Write(TMessageType type, const QString &shortText, const QString &fullText)
{
    // Any type other than error and warning is written as info.
    const QString &word = type == TMessageType::mtError ? TypeError
        : type == TMessageType::mtWarning               ? TypeWarning
                                                        : TypeInfo;
    return Write(word, QStringLiteral("message"), QString(), shortText, fullText);
}

bool TLogger::WriteLocked(const QString &type, const QString &source, const QString &detail,
                          const QString &shortText, const QString &fullText)
{
    if (FFile < 0)
        return false;
    // The date text changes once a second; formatting it is the dearest part
    // of a record.
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != FDateSecond) {
        FDateSecond = second;
        FDateText = DateText(QDateTime::currentDateTime());
    }
    // This order is the file format: TLineReader::Read picks the fields by the same positions.
    const QString fields[] = {
        QString::fromLatin1(FMarker), FDateText, type, source, detail, shortText, fullText};
    QByteArray line;
    line.reserve(256);
    for (const QString &field : fields) {
        line += line.isEmpty() ? "'" : ",'";
        line += StrToLineStr(ToWin1251(field), Escape, Allowed());
        line += '\'';
    }
    line += "\r\n";
    // Set before the write, so an error record counts even if writing it fails; with no file open
    // the method has already returned.
    FErrorsWritten = FErrorsWritten || type == TypeError;

    const FileLock fileLock(FFile);
    // Taken under the file lock, so it is the offset at which this record starts as long as the
    // other writers lock too. If only 40 of 120 bytes get written, say on a full disk, cutting
    // back to this size removes just those 40.
    const qint64 before = FileSize(FFile);
    ssize_t written = 0;
    do {
        written = ::write(FFile, line.constData(), static_cast<size_t>(line.size()));
    } while (written < 0 && errno == EINTR);
    if (written == line.size())
        return true;
    // A partial record would swallow the next one: cut it off again.
    if (written > 0)
        TruncateTo(FFile, before);
    return false;
}

// Makes the marker that ties records to their session from two 32-bit numbers: the day count and
// the milliseconds of the monotonic clock, cut to their low 32 bits. Each goes in lowest byte
// first: day 45000 is 0xAFC8 and yields the bytes C8, AF, 00, 00.
void TLogger::GenMarker()
{
    const std::lock_guard lock(FLock);
    const auto days = static_cast<quint32>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ticks = static_cast<quint32>(static_cast<quint64>(now.tv_sec) * 1000u + now.tv_nsec / 1000000);
    FMarker.clear();
    for (const quint32 value : {days, ticks}) {
        for (int i = 0; i < 4; ++i)
            FMarker += ByteToHex(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

QByteArray TLogger::Marker() const
{
    const std::lock_guard lock(FLock);
    return FMarker;
}

void TLogger::SetSessionDate(const QDateTime &date)
{
    const std::lock_guard lock(FLock);
    FSessionDate = date;
    // The text is kept because the "begin" and "end" records carry it as their source; changing
    // the date during an open session makes the two differ.
    FSessionDateText = DateText(date);
}

QDateTime TLogger::SessionDate() const
{
    const std::lock_guard lock(FLock);
    return FSessionDate;
}

bool TLogger::AlwaysClear() const
{
    const std::lock_guard lock(FLock);
    return FAlwaysClear;
}

void TLogger::SetAlwaysClear(bool on)
{
    const std::lock_guard lock(FLock);
    FAlwaysClear = on;
}

QString TLogger::FileName() const
{
    const std::lock_guard lock(FLock);
    return FFileName;
}

// An open log goes on in the old file; the new name counts from the next opening, by Init or by
// CheckFileSize. The name is used as given, without LogDir.
void TLogger::SetFileName(const QString &name)
{
    const std::lock_guard lock(FLock);
    FFileName = name;
}

qint64 TLogger::MaxSize() const
{
    const std::lock_guard lock(FLock);
    return FMaxSize;
}

void TLogger::SetMaxSize(qint64 bytes)
{
    const std::lock_guard lock(FLock);
    FMaxSize = bytes;
}

namespace {

// The process's logger goes, and LogDir is cleared, when the library unloads.
struct DefLoggerHolder {
    std::mutex lock;
    std::unique_ptr<TLogger> logger;
    ~DefLoggerHolder()
    {
        logger.reset();
        // LogDir is defined earlier in this file and so destroyed later than this holder, which
        // makes it still valid here.
        LogDir.clear();
    }
} DefLoggerInstance;

} // namespace

// The lock lets concurrent first calls create a single logger. It stays owned by the holder, so
// callers must not delete it. LogDir has to be set before the first call, since the constructor
// builds the file name from it, and the logger still needs Init.
TLogger *DefLogger()
{
    const std::lock_guard lock(DefLoggerInstance.lock);
    if (!DefLoggerInstance.logger)
        DefLoggerInstance.logger = std::make_unique<TLogger>();
    return DefLoggerInstance.logger.get();
}

// Reading ---------------------------------------------------------------------

TLogSession *TLogSessions::FindByMarker(const QString &marker)
{
    // Neighbouring records mostly share a session, so the last hit is tried before the search. The
    // range and marker checks make a stale index harmless.
    if (FLast >= 0 && FLast < Count() && Items(FLast)->Marker == marker)
        return Items(FLast);
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Marker == marker) {
            FLast = i;
            return Items(i);
        }
    }
    return nullptr;
}

// The first record with an unknown marker opens a session, whatever its type, and gives it its
// date text; so a log whose "begin" record is gone still yields its sessions.
void TLogSessions::CheckItem(const TLogItem &item)
{
    TLogSession *session = FindByMarker(item.Marker);
    if (!session) {
        session = AddNew(TLogSession {item.Marker, item.DateText, false});
        FLast = Count() - 1;
    }
    if (item.MessageType == lmtSession && item.Detail == QLatin1String("end"))
        session->Ended = true;
}

namespace {

// Reads the lines of a log. Reading a date through the locale is by far the
// dearest part of a record, so the reader remembers the last date text and
// the last day read: the records of one second share their date text, those
// of one day its date part, and only the time of day is read anew.
class TLineReader {
public:
    TLogItem Read(const QByteArray &line);

private:
    QDateTime DateOf(const QString &text);
    // The time of a date text ending in " HH:mm:ss", or an invalid one.
    static QTime TimeOf(const QString &text);

    const QLocale FLocale;
    const QString FDayFormat = LogDayFormat();
    const QString FDateFormat = FDayFormat + QStringLiteral(" HH:mm:ss");
    QString FLastText;
    QDateTime FLastDate;
    QString FLastDayText;
    QDate FLastDay;
};

// The length of " HH:mm:ss".
constexpr qsizetype TimeLength = 9;

QTime TLineReader::TimeOf(const QString &text)
{
    // A text of 19 characters gives at = 10: the space is at 10, the colons at 13 and 16, the
    // numbers at 11, 14 and 17. Requiring at least 1 keeps the indexing in range and leaves a day
    // part that is not empty.
    const qsizetype at = text.size() - TimeLength;
    if (at < 1 || text[at] != u' ' || text[at + 3] != u':' || text[at + 6] != u':')
        return {};
    const auto number = [&text](qsizetype pos) {
        const char16_t high = text[pos].unicode();
        const char16_t low = text[pos + 1].unicode();
        if (high < u'0' || high > u'9' || low < u'0' || low > u'9')
            return -1;
        return (high - u'0') * 10 + (low - u'0');
    };
    const int hour = number(at + 1);
    const int minute = number(at + 4);
    const int second = number(at + 7);
    // The -1 that number returns for a non-digit is refused here as well.
    return QTime::isValid(hour, minute, second) ? QTime(hour, minute, second) : QTime();
}

QDateTime TLineReader::DateOf(const QString &text)
{
    if (text == FLastText)
        return FLastDate;
    QDateTime date;
    const QTime time = TimeOf(text);
    if (time.isValid()) {
        const QStringView dayText = QStringView(text).chopped(TimeLength);
        // The day part is never empty here, so it cannot match the initial empty FLastDayText by
        // mistake.
        if (dayText != FLastDayText) {
            FLastDayText = dayText.toString();
            FLastDay = FLocale.toDate(FLastDayText, FDayFormat);
        }
        if (FLastDay.isValid())
            date = QDateTime(FLastDay, time);
    }
    // Anything else is left to the locale.
    if (!date.isValid())
        date = FLocale.toDateTime(text, FDateFormat);
    FLastText = text;
    // A text that could not be read is remembered too, so a run of equal bad dates costs one
    // attempt.
    FLastDate = date.isValid() ? date : QDateTime();
    return FLastDate;
}

TLogItem TLineReader::Read(const QByteArray &line)
{
    QByteArrayList raw;
    ExtractArgs(line, raw);
    QString fields[7];
    // Fields after the seventh are ignored, and missing ones stay empty.
    const int count = std::min<int>(raw.size(), 7);
    for (int i = 0; i < count; ++i) {
        QByteArray text;
        if (!ExtractStr(raw[i], text))
            text = raw[i];
        // Undoes the writer's steps in reverse: unescape the bytes first, then decode them from
        // Windows-1251.
        fields[i] = FromWin1251(LineStrToStr(text, Escape));
    }
    TLogItem item;
    item.Marker = fields[0];
    item.DateText = fields[1];
    item.TypeText = fields[2];
    item.Source = fields[3];
    item.Detail = fields[4];
    if (count >= 6)
        item.Short = fields[5];
    item.Full = fields[6];
    item.Date = DateOf(item.DateText);
    const QString type = item.TypeText.toLower();
    // The index is cast to TLogMessageType, so the order must match the values of that enum. An
    // unknown word leaves the type TLogItem starts with.
    const QString *const words[] = {&TypeSession, &TypeInfo, &TypeError, &TypeWarning};
    for (int i = 0; i < 4; ++i) {
        if (type == *words[i])
            item.MessageType = static_cast<TLogMessageType>(i);
    }
    return item;
}

// Bytes compared to tell that a followed file still holds what was read.
constexpr qsizetype CheckedBytes = 256;

std::optional<TLogData::TFileStamp> RegularFileStamp(const struct stat &info)
{
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    return TLogData::TFileStamp {static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino),
                                 static_cast<qint64>(info.st_size),
                                 static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000
                                     + info.st_mtim.tv_nsec};
}

// The stamp of a regular file, or none.
std::optional<TLogData::TFileStamp> StampOf(const QString &fileName)
{
    struct stat info { };
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return std::nullopt;
    return RegularFileStamp(info);
}

// Describes the file actually opened, even if its name has meanwhile come to stand for another
// one.
std::optional<TLogData::TFileStamp> StampOf(int fd)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return RegularFileStamp(info);
}

// size bytes of fd at offset; fewer when the file ends before.
QByteArray ReadAt(int fd, qint64 offset, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t count =
            ::pread(fd, bytes.data() + done, static_cast<size_t>(size - done), offset + done);
        if (count < 0 && errno == EINTR)
            continue;
        // An error ends the loop just like the end of the file; what was read so far is returned,
        // and callers must cope with fewer bytes.
        if (count <= 0)
            break;
        done += count;
    }
    bytes.truncate(done);
    return bytes;
}

} // namespace

TLogItem TLogData::ReadLine(const QByteArray &line)
{
    return TLineReader().Read(line);
}

// Sessions and read mark both describe the items, so they go together; a mark left behind would
// make the next UpdateFromFile append to an empty list. References obtained from GetLogSessions
// end here.
void TLogData::Clear()
{
    TTypedObjectList<TLogItem>::Clear();
    FSessions.reset();
    FMark.reset();
}

void TLogData::LoadFromBytes(const QByteArray &data)
{
    Clear();
    TLineReader reader;
    for (const QByteArray &line : SplitLines(data))
        AddNew(reader.Read(line));
}

void TLogData::LoadFromStrings(const QStringList &lines)
{
    Clear();
    TLineReader reader;
    for (const QString &line : lines)
        AddNew(reader.Read(ToWin1251(line)));
}

bool TLogData::LoadFromStream(QIODevice *stream)
{
    if (!stream)
        return false;
    LoadFromBytes(stream->readAll());
    return true;
}

bool TLogData::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadFromStream(&file);
}

// Compares stamps only and reads no content. A missing file is a change only if there is something
// to drop. Items loaded by the Load methods have no mark, so an existing regular file then counts
// as changed.
bool TLogData::FileChanged(const QString &fileName) const
{
    const std::optional<TFileStamp> stamp = StampOf(fileName);
    if (!stamp)
        return FMark || Count() > 0;
    return !FMark || !(FMark->Stamp == *stamp);
}

TLogUpdate TLogData::UpdateFromFile(const QString &fileName)
{
    // Anything but a regular file reads as a missing file; a FIFO is not
    // even opened, which would block.
    QFile file(fileName);
    std::optional<TFileStamp> stamp;
    if (StampOf(fileName) && file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        stamp = StampOf(file.handle());
    if (!stamp) {
        if (!FMark && Count() == 0)
            return TLogUpdate::Unchanged;
        Clear();
        return TLogUpdate::Reloaded;
    }
    if (FMark && FMark->Stamp == *stamp)
        return TLogUpdate::Unchanged;
    if (FMark && OnlyGrew(file.handle(), *stamp)) {
        const int before = Count();
        ReadOn(file.handle(), FMark->End, *stamp);
        // If only part of a line was added, no item results and the answer is Unchanged, though
        // the mark has taken the new stamp.
        return Count() > before ? TLogUpdate::Appended : TLogUpdate::Unchanged;
    }
    Clear();
    FMark.emplace();
    ReadOn(file.handle(), 0, *stamp);
    return TLogUpdate::Reloaded;
}

// Tells growth from replacement: same device and inode, a different size that still covers
// everything consumed, and unchanged bytes at the start and just before End. The size may have
// shrunk, as when an unfinished record after End was cut off again. The cheap comparisons come
// first, so the file is read only if they hold.
bool TLogData::OnlyGrew(int fd, const TFileStamp &stamp) const
{
    const TReadMark &mark = *FMark;
    // The same size at another time: written over in place.
    return stamp.Device == mark.Stamp.Device && stamp.Inode == mark.Stamp.Inode && stamp.Size >= mark.End
        && stamp.Size != mark.Stamp.Size && ReadAt(fd, 0, mark.First.size()) == mark.First
        && ReadAt(fd, mark.End - mark.Last.size(), mark.Last.size()) == mark.Last;
}

void TLogData::ReadOn(int fd, qint64 from, const TFileStamp &stamp)
{
    TReadMark &mark = *FMark;
    const QByteArray bytes = ReadAt(fd, from, stamp.Size - from);
    // Only whole lines are consumed. With 500 bytes whose last newline is at 449, complete is 450
    // and the other 50 bytes are read again next time; with no newline it is 0 and nothing is
    // added.
    const qsizetype complete = bytes.lastIndexOf('\n') + 1;
    const QByteArray lines = bytes.left(complete);
    // First covers the file from its start until it is full.
    if (mark.First.size() == mark.End && mark.First.size() < CheckedBytes)
        mark.First += lines.first(std::min(complete, CheckedBytes - mark.First.size()));
    // Fewer new bytes than CheckedBytes are joined to the old tail: after 100 new ones, Last holds
    // up to 156 old bytes and those 100.
    mark.Last = lines.size() >= CheckedBytes ? lines.right(CheckedBytes)
                                             : QByteArray(mark.Last + lines).right(CheckedBytes);
    // Moved only now, because the test for extending First compares it with the old End.
    mark.End = from + complete;
    mark.Stamp = stamp;
    AddLines(lines);
}

void TLogData::AddLines(const QByteArray &data)
{
    TLineReader reader;
    for (const QByteArray &line : SplitLines(data)) {
        const TLogItem *item = AddNew(reader.Read(line));
        // Sessions already built are kept up to date item by item; otherwise GetLogSessions covers
        // these items when first asked.
        if (FSessions)
            FSessions->CheckItem(*item);
    }
}

TLogSessions &TLogData::GetLogSessions()
{
    if (!FSessions) {
        FSessions = std::make_unique<TLogSessions>();
        for (const TLogItem *item : *this)
            FSessions->CheckItem(*item);
    }
    return *FSessions;
}
