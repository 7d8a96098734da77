// The log file: every record one line of seven quoted fields,
//
//     'marker','date','type','source','detail','short','full'
//
// in Windows-1251, each field in the one-line escaped form of KStrings with
// "#" as escape, so no field holds a quote or a line break. Every run of a
// logger is a session with a marker of its own, opened by a "begin" record and
// closed by an "end" record. Several loggers (threads, processes) may append
// to one file: records are appended whole and never overwrite each other.
#pragma once

#include "KContnrs.h"
#include "MessagesUnit.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

class QIODevice;

enum TLogMessageType { lmtSession = 0, lmtInfo = 1, lmtError = 2, lmtWarning = 3, lmtUnknown = 4 };

// The folder of the log files; empty for the current folder. Set it before
// DefLogger is first used.
extern QString LogDir;
// LogDir + "/" + name, or name alone without LogDir.
QString PrepLogFileName(const QString &name);

// How the records write dates: the locale's short date with a four-digit
// year and the time to the second.
QString LogDateFormat();

class TLogger {
public:
    TLogger();
    // Closes the log (the "end" record).
    ~TLogger();
    TLogger(const TLogger &) = delete;
    TLogger &operator=(const TLogger &) = delete;

    // Opens the log, closing an open one first, appending or (with clear or
    // always clear) emptying it, and writes the "begin" record. False when
    // the file does not open.
    bool Init(bool clear = false);
    // Writes the "end" record and closes the file.
    void Close();
    void Clear() { Init(true); }
    bool Ready() const;
    qint64 LogSize() const;
    // Clears an open log larger than the maximum size, with a notice.
    void CheckFileSize();
    // Whether an "error" record was written since the last call.
    bool CheckErrors();

    // One record; false when closed or when not every byte was written (a
    // partial record is cut off again).
    bool Write(const QString &type, const QString &source, const QString &detail, const QString &shortText,
               const QString &fullText);
    // A record of type "info", "error" or "warning", source "message".
    bool Write(TMessageType type, const QString &shortText, const QString &fullText);

    void GenMarker();
    QByteArray Marker() const;
    void SetSessionDate(const QDateTime &date);
    QDateTime SessionDate() const;

    bool AlwaysClear() const;
    void SetAlwaysClear(bool on);
    QString FileName() const;
    // Takes effect at the next Init.
    void SetFileName(const QString &name);
    qint64 MaxSize() const;
    void SetMaxSize(qint64 bytes);

private:
    bool InitLocked(bool clear);
    void CloseLocked();
    bool WriteLocked(const QString &type, const QString &source, const QString &detail,
                     const QString &shortText, const QString &fullText);

    mutable std::recursive_mutex FLock;
    int FFile = -1;
    bool FAlwaysClear = false;
    QByteArray FMarker;
    QString FFileName;
    qint64 FMaxSize = 5242880;
    QDateTime FSessionDate;
    QString FSessionDateText;
    bool FErrorsWritten = false;
    qint64 FDateSecond = -1;
    QString FDateText;
};

// The process's logger, made (not opened) on first use.
TLogger *DefLogger();

// One record read back.
struct TLogItem {
    QDateTime Date;
    QString Source;
    QString Full;
    QString TypeText;
    QString Short = QStringLiteral("?");
    QString DateText;
    QString Detail;
    QString Marker;
    TLogMessageType MessageType = lmtUnknown;
};

struct TLogSession {
    QString Marker;
    QString DateText;
    bool Ended = false;
};

class TLogSessions : public TTypedObjectList<TLogSession> {
public:
    // The session with marker: the one found last is tried first.
    TLogSession *FindByMarker(const QString &marker);
    // Finds or appends the session of item; an "end" record ends it.
    void CheckItem(const TLogItem &item);

private:
    int FLast = -1;
};

// What UpdateFromFile did to the records.
enum class TLogUpdate { Unchanged, Appended, Reloaded };

// The records of one file in file order.
class TLogData : public TTypedObjectList<TLogItem> {
public:
    // Replace the records by those read; the file is read while others may
    // go on writing it.
    bool LoadFromFile(const QString &fileName);
    bool LoadFromStream(QIODevice *stream);
    void LoadFromStrings(const QStringList &lines);

    // Follows a file that is being written. The first call reads it whole,
    // and so does a call after the file was cut, replaced or rewritten (its
    // size unchanged but not its time, or its first bytes or the bytes before
    // the end of what was read no longer the same). Otherwise only the
    // records appended since are read and added behind the others, which
    // stay as they are (and so do the sessions). Only records ended by a
    // line break are read: one still being written waits for a later call.
    // A missing file leaves no records. Clear and the LoadFrom... forget
    // what was read, so the next call reads whole again.
    TLogUpdate UpdateFromFile(const QString &fileName);
    // Whether UpdateFromFile would find the file changed since it last read
    // it: one look at the file's size, time and identity.
    bool FileChanged(const QString &fileName) const;

    // The sessions, built on first call.
    TLogSessions &GetLogSessions();
    void Clear();

    // One line of a log file, read.
    static TLogItem ReadLine(const QByteArray &line);

    // What tells one state of a file from another.
    struct TFileStamp {
        quint64 Device = 0;
        quint64 Inode = 0;
        qint64 Size = 0;
        qint64 Modified = 0; // ns
        bool operator==(const TFileStamp &) const = default;
    };

private:
    // How far UpdateFromFile read a file.
    struct TReadMark {
        TFileStamp Stamp;
        // After the last complete record read.
        qint64 End = 0;
        // The file's first bytes and the bytes before End, as read.
        QByteArray First;
        QByteArray Last;
    };

    void LoadFromBytes(const QByteArray &data);
    // Adds the records of the lines, to the sessions too once they are built.
    void AddLines(const QByteArray &data);
    // Whether the file of fd, now as stamp, only grew since it was read.
    bool OnlyGrew(int fd, const TFileStamp &stamp) const;
    // Reads the complete records of [from, stamp.Size) and moves the mark.
    void ReadOn(int fd, qint64 from, const TFileStamp &stamp);

    std::unique_ptr<TLogSessions> FSessions;
    std::optional<TReadMark> FMark;
};
