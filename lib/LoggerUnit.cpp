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

QString LogDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format + QStringLiteral(" HH:mm:ss");
}

// TLogger ---------------------------------------------------------------------

TLogger::TLogger() : FFileName(PrepLogFileName(QStringLiteral("default.log")))
{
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
    CloseLocked();
    FFile = ::open(QFile::encodeName(FFileName).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (FFile < 0)
        return false;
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
    FErrorsWritten = FErrorsWritten || type == TypeError;

    const FileLock fileLock(FFile);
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
        LogDir.clear();
    }
} DefLoggerInstance;

} // namespace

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

TLogItem TLogData::ReadLine(const QByteArray &line)
{
    QByteArrayList raw;
    ExtractArgs(line, raw);
    QString fields[7];
    const int count = std::min<int>(raw.size(), 7);
    for (int i = 0; i < count; ++i) {
        QByteArray text;
        if (!ExtractStr(raw[i], text))
            text = raw[i];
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
    const QDateTime date = QLocale().toDateTime(item.DateText, LogDateFormat());
    if (date.isValid())
        item.Date = date;
    const QString type = item.TypeText.toLower();
    const QString *const words[] = {&TypeSession, &TypeInfo, &TypeError, &TypeWarning};
    for (int i = 0; i < 4; ++i) {
        if (type == *words[i])
            item.MessageType = static_cast<TLogMessageType>(i);
    }
    return item;
}

void TLogData::Clear()
{
    TTypedObjectList<TLogItem>::Clear();
    FSessions.reset();
}

void TLogData::LoadFromBytes(const QByteArray &data)
{
    Clear();
    for (const QByteArray &line : SplitLines(data))
        AddNew(ReadLine(line));
}

void TLogData::LoadFromStrings(const QStringList &lines)
{
    Clear();
    for (const QString &line : lines)
        AddNew(ReadLine(ToWin1251(line)));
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

TLogSessions &TLogData::GetLogSessions()
{
    if (!FSessions) {
        FSessions = std::make_unique<TLogSessions>();
        for (const TLogItem *item : *this)
            FSessions->CheckItem(*item);
    }
    return *FSessions;
}
