/*
 * Runs a session log end to end: a TLogger appends quoted, comma-separated records to a file in a
 * temporary directory, and a TLogData parses the file back into items and sessions. Most tests
 * destroy the logger before reading, because closing writes the session's "end" record and the
 * expected counts include it. The later tests keep one TLogData alive while the file grows, is cut
 * or is replaced, and compare what UpdateFromFile leaves with a fresh read of the whole file.
 */
#include "KStrings.h"
#include "LoggerUnit.h"

#include <TestFileSizeLimit.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <functional>
#include <thread>

namespace {

// Converts to UTF-8, so results compare with plain narrow literals and a failed check prints
// readable text.
std::string S(const QString &text)
{
    return text.toStdString();
}

// Reads raw bytes with no text translation, so CR LF pairs stay visible to the checks. A file that
// does not open gives an empty array, the same as an empty file.
QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// gtest builds a new fixture for each test, so no test sees another's log. The directory goes with
// the fixture, after the loggers local to the test body have closed.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // Only the path is made here. The file appears when a logger is initialised, which lets a
        // test look at a log that does not exist yet.
        FFile = FDir.filePath(QStringLiteral("test.log"));
    }
    // The caller owns the logger, and resetting the pointer is how a test ends the session. EXPECT
    // is used because ASSERT cannot return from a function that gives a value, so a failed Init is
    // recorded and the logger is still handed out.
    std::unique_ptr<TLogger> Open(bool clear = false)
    {
        auto logger = std::make_unique<TLogger>();
        logger->SetFileName(FFile);
        EXPECT_TRUE(logger->Init(clear));
        return logger;
    }
    std::unique_ptr<TLogData> Read()
    {
        auto data = std::make_unique<TLogData>();
        EXPECT_TRUE(data->LoadFromFile(FFile));
        return data;
    }

    QTemporaryDir FDir;
    QString FFile;
};

TEST_F(LoggerTest, RecordsAreOneLineAndReadBack)
{
    // One string with the characters that could break the format: a quote, the field separator, a
    // line break that would split the record, the escape sign itself, and non-ASCII characters
    // that Windows-1251 can hold.
    const QString text = QStringLiteral("it's, a\r\nnew line #1 №5 ё");
    {
        // The inner scope closes the logger, so the "end" record is in the file before it is read.
        auto logger = Open();
        EXPECT_TRUE(logger->Write(TMessageType::mtWarning, text, QStringLiteral("Полный текст")));
    }
    const QByteArray bytes = ReadAll(FFile);
    const QByteArrayList lines = SplitLines(bytes);
    // The session's begin, the message and the session's end. The final line break adds no fourth,
    // empty line.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Quote and line break escaped; comma, blank, "№" allowed; "#" doubled.
    EXPECT_TRUE(lines[1].contains(ToWin1251(QStringLiteral("'it#27s, a#0D#0Anew line ##1 №5 ё'"))))
        << lines[1].data();
    // Fields run marker, date, type, source, detail, short, full. Write was given neither source
    // nor detail; they come out as 'message' and an empty field.
    EXPECT_TRUE(lines[1].contains(",'warning','message','',"));

    const auto read = Read();
    TLogData &data = *read;
    ASSERT_EQ(data.Count(), 3);
    const TLogItem *item = data.Items(1);
    EXPECT_EQ(S(item->Short), S(text));
    EXPECT_EQ(S(item->Full), "Полный текст");
    EXPECT_EQ(item->MessageType, lmtWarning);
    EXPECT_EQ(S(item->Source), "message");
    EXPECT_TRUE(item->Date.isValid());
    // A minute of slack lets a slow run pass, while a date read with day and month swapped or in
    // another time zone would be far off.
    EXPECT_LE(qAbs(item->Date.secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(S(data.Items(0)->Short), "Сеанс открыт");
    EXPECT_EQ(S(data.Items(2)->Short), "Сеанс завершён");
    EXPECT_EQ(S(data.Items(2)->Detail), "end");
    EXPECT_EQ(data.Items(0)->MessageType, lmtSession);
}

// Init on an open logger ends its session and begins another, so three Init calls and the final
// reset give three begin/end pairs, six records. Sessions are told apart by marker: the first two
// pairs share one, so two sessions come out, not three.
TEST_F(LoggerTest, SessionsAppendAndEnd)
{
    auto logger = Open();
    // Copied now, because GenMarker below replaces it.
    const QString marker = QString::fromLatin1(logger->Marker());
    EXPECT_EQ(marker.size(), 16);
    EXPECT_TRUE(logger->Init(false)); // appends: begin, end, begin
    // Without the pause GenMarker could repeat the marker, and all three pairs would fold into one
    // session.
    std::this_thread::sleep_for(std::chrono::milliseconds(2)); // markers count milliseconds
    logger->GenMarker();
    EXPECT_TRUE(logger->Init(false)); // closes the first session, opens another
    logger.reset();

    const auto read = Read();
    TLogData &data = *read;
    ASSERT_EQ(data.Count(), 6);
    const char *details[] = {"begin", "end", "begin", "end", "begin", "end"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(S(data.Items(i)->Detail), details[i]) << i;
    // The second "begin" still carries the first marker: Init alone does not make a new one.
    EXPECT_EQ(data.Items(2)->Marker, marker);
    TLogSessions &sessions = data.GetLogSessions();
    ASSERT_EQ(sessions.Count(), 2);
    EXPECT_EQ(sessions.Items(0)->Marker, marker);
    EXPECT_TRUE(sessions.Items(0)->Ended);
    EXPECT_TRUE(sessions.Items(1)->Ended);
    EXPECT_EQ(sessions.FindByMarker(QStringLiteral("0000000000000000")), nullptr);

    // A session without its "end" record did not close its log.
    data.LoadFromStrings({QStringLiteral("'AB','x','session','d','begin','Сеанс открыт',''")});
    // Loading replaces the earlier items and the sessions with them: one session where there were
    // two.
    ASSERT_EQ(data.GetLogSessions().Count(), 1);
    EXPECT_FALSE(data.GetLogSessions().Items(0)->Ended);
}

// Each input line yields an item, even a blank one, so item indices match the lines given.
TEST_F(LoggerTest, ShortLinesAndUnknownTypes)
{
    TLogData data;
    data.LoadFromStrings({QStringLiteral("'m','not a date','INFO','s','d'"),
                          QStringLiteral("'m','','fatal','s','d','short',"), QString(),
                          QStringLiteral("m,bare,warning,s,d,x,full")});
    ASSERT_EQ(data.Count(), 4);
    // This line stops after five fields; the missing short text reads as "?". Its type INFO shows
    // that letter case does not matter.
    EXPECT_EQ(S(data.Items(0)->Short), "?");
    EXPECT_EQ(data.Items(0)->MessageType, lmtInfo);
    EXPECT_FALSE(data.Items(0)->Date.isValid());
    // An unknown type word does not drop the record; the remaining fields are still read.
    EXPECT_EQ(data.Items(1)->MessageType, lmtUnknown);
    EXPECT_EQ(S(data.Items(1)->Full), "");
    EXPECT_EQ(data.Items(2)->MessageType, lmtUnknown);
    EXPECT_EQ(S(data.Items(3)->Short), "x"); // a field that does not read is taken as written
}

TEST_F(LoggerTest, ErrorsAndSizeLimit)
{
    auto logger = Open();
    EXPECT_FALSE(logger->CheckErrors());
    logger->Write(TMessageType::mtError, QStringLiteral("bad"), QString());
    logger->Write(TMessageType::mtInfo, QStringLiteral("fine"), QString());
    // The error counts although an info record came after it. Asking also resets the state, so the
    // next call gives false.
    EXPECT_TRUE(logger->CheckErrors());
    EXPECT_FALSE(logger->CheckErrors());

    const QString filler(1024, QLatin1Char('x'));
    // Each record carries the filler twice, a little over 2 KiB, so passing 6 MiB takes about
    // three thousand records.
    while (logger->LogSize() <= 6 * 1024 * 1024)
        ASSERT_TRUE(logger->Write(TMessageType::mtInfo, filler, filler));
    logger->CheckFileSize();
    // The cleared log starts again with a "begin" record and one that says why it was cleared; the
    // reset below adds "end", which makes the three records counted.
    EXPECT_LT(logger->LogSize(), 1024);
    logger.reset();
    const auto read = Read();
    TLogData &data = *read;
    ASSERT_EQ(data.Count(), 3);
    EXPECT_EQ(S(data.Items(0)->Detail), "begin");
    EXPECT_EQ(S(data.Items(1)->Short), "Лог очищен");
    // The detail is the bare file name, without its directory.
    EXPECT_EQ(S(data.Items(1)->Detail), "test.log");
    EXPECT_EQ(S(data.Items(1)->Source), "log");
    EXPECT_EQ(S(data.Items(1)->Full), "Лог-файл очищен по причине превышения максимального размера");

    // A logger that was never initialised refuses the write and reports size zero.
    TLogger closed;
    EXPECT_FALSE(closed.Ready());
    EXPECT_FALSE(closed.Write(TMessageType::mtInfo, QStringLiteral("x"), QString()));
    EXPECT_EQ(closed.LogSize(), 0);
}

// Two loggers on one file, each driven by its own thread. If their bytes mixed within a line,
// records would merge or break, and the count or the payload check would fail.
TEST_F(LoggerTest, TwoLoggersAppendToOneFile)
{
    constexpr int records = 2000;
    auto first = Open();
    auto second = Open();
    // The results of Write are not checked here; the totals read back below would show a lost
    // record. Being constexpr, records needs no capture.
    const auto writeAll = [](TLogger *logger, const QString &tag) {
        for (int i = 0; i < records; ++i)
            logger->Write(TMessageType::mtInfo, tag + QString::number(i), QStringLiteral("payload"));
    };
    std::thread a(writeAll, first.get(), QStringLiteral("a"));
    std::thread b(writeAll, second.get(), QStringLiteral("b"));
    a.join();
    b.join();
    first.reset();
    second.reset();

    const auto read = Read();
    TLogData &data = *read;
    // 2 * 2000 messages, and a begin and an end from each of the two loggers: 4004.
    ASSERT_EQ(data.Count(), 2 * records + 4);
    // Counted per writer, so a record lost by one cannot be hidden by a doubled record of the
    // other.
    int a_seen = 0;
    int b_seen = 0;
    for (const TLogItem *item : data) {
        if (item->MessageType == lmtSession)
            continue;
        EXPECT_EQ(S(item->Full), "payload");
        (item->Short.startsWith(QLatin1Char('a')) ? a_seen : b_seen)++;
    }
    EXPECT_EQ(a_seen, records);
    EXPECT_EQ(b_seen, records);
}

// A write that fails midway must leave no partial line, or the next record would be joined to its
// remains.
TEST_F(LoggerTest, ShortWriteIsCutBack)
{
    auto logger = Open();
    const qint64 size = logger->LogSize();
    // A file size limit cuts the next record short.
    bool written = true;
    {
        // Leaves room for 20 bytes while the record needs more than 200, so the write stops
        // partway. The inner scope lifts the limit before the next Write.
        const TFileSizeLimit limit(static_cast<rlim_t>(size + 20));
        written = logger->Write(TMessageType::mtInfo, QString(200, QLatin1Char('y')), QString());
    }
    EXPECT_FALSE(written);
    // The size is back to what it was before the attempt.
    EXPECT_EQ(logger->LogSize(), size);

    EXPECT_TRUE(logger->Write(TMessageType::mtInfo, QStringLiteral("next"), QString()));
    logger.reset();
    const auto read = Read();
    TLogData &data = *read;
    // Begin, "next" and end; the failed record left nothing behind.
    ASSERT_EQ(data.Count(), 3);
    EXPECT_EQ(S(data.Items(1)->Short), "next");
}

// The order of the cases is part of the test: neighbouring lines share the whole text, then only
// the day, then only the time, so a result wrongly carried over from the line before would show.
TEST_F(LoggerTest, DatesReadAsTheLocaleReadsThem)
{
    const QDateTime noon(QDate(2026, 5, 1), QTime(12, 0, 5));
    // Made with the default QLocale and LogDateFormat, so the texts suit whatever locale the tests
    // run under.
    const auto text = [](const QDateTime &date) { return QLocale().toString(date, LogDateFormat()); };
    // Chopping 8 characters takes off the time "12:00:05" and leaves the day. Hour 25 does not
    // exist, so that date is invalid; for the one-digit hour the expected value is whatever
    // QLocale itself makes of it. For 23:59:59, 12 * 3600 - 6 = 43194 seconds are 11:59:54, added
    // to 12:00:05.
    const struct {
        QString text;
        QDateTime date;
    } cases[] = {
        {text(noon), noon},
        {text(noon), noon}, // the same text again
        {text(noon.addSecs(1)), noon.addSecs(1)},
        {text(noon.addSecs(12 * 3600 - 6)), noon.addSecs(12 * 3600 - 6)}, // 23:59:59
        {text(noon.addDays(1)), noon.addDays(1)},
        {text(noon).chopped(8) + QStringLiteral("25:00:00"), QDateTime()},
        {text(noon).chopped(8) + QStringLiteral("9:00:00"),
         QLocale().toDateTime(text(noon).chopped(8) + QStringLiteral("9:00:00"), LogDateFormat())},
        {QStringLiteral("not a date"), QDateTime()},
        {QString(), QDateTime()},
    };
    QStringList lines;
    for (const auto &entry : cases)
        lines << QStringLiteral("'m','%1','info','s','d','x',''").arg(entry.text);
    TLogData data;
    data.LoadFromStrings(lines);
    ASSERT_EQ(data.Count(), int(std::size(cases)));
    for (int i = 0; i < data.Count(); ++i) {
        EXPECT_EQ(data.Items(i)->Date, cases[i].date) << S(cases[i].text);
        // Compared on its own, so the invalid cases do not rest on how QDateTime compares invalid
        // values.
        EXPECT_EQ(data.Items(i)->Date.isValid(), cases[i].date.isValid()) << S(cases[i].text);
    }
}

// Following a file: what UpdateFromFile reads, beside what reading the file
// whole gives.
class LogFollowTest : public LoggerTest {
protected:
    // The short texts in item order, enough to tell which records are present and in what
    // sequence.
    static QStringList Shorts(const TLogData &data)
    {
        QStringList texts;
        for (const TLogItem *item : data)
            texts << item->Short;
        return texts;
    }
    // A new TLogData remembers nothing of earlier updates, so its result is the reference for one
    // that has been following the file.
    QStringList ReadWhole()
    {
        TLogData whole;
        whole.LoadFromFile(FFile);
        return Shorts(whole);
    }
    // Writes past the logger, so a test can leave a record half written. A failing ASSERT returns
    // from this helper only, not from the test that called it.
    void Append(const QByteArray &bytes)
    {
        QFile file(FFile);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // The pause gives the new logger a marker unlike that of a logger made just before; with the
    // same marker their records would count as one session.
    std::unique_ptr<TLogger> Another()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // markers count milliseconds
        auto logger = std::make_unique<TLogger>();
        logger->SetFileName(FFile);
        EXPECT_TRUE(logger->Init());
        return logger;
    }
};

TEST_F(LogFollowTest, OnlyTheAppendedRecordsAreReadAndAdded)
{
    TLogData data;
    EXPECT_EQ(data.UpdateFromFile(FFile), TLogUpdate::Unchanged); // no file yet
    EXPECT_FALSE(data.FileChanged(FFile));

    auto logger = Open();
    logger->Write(TMessageType::mtInfo, QStringLiteral("a"), QString());
    EXPECT_TRUE(data.FileChanged(FFile));
    // The first read of a file is a reload, even though nothing was held before. FileChanged only
    // asks; it is UpdateFromFile that takes note of the new state.
    EXPECT_EQ(data.UpdateFromFile(FFile), TLogUpdate::Reloaded);
    ASSERT_EQ(Shorts(data), (QStringList {"Сеанс открыт", "a"}));
    EXPECT_FALSE(data.FileChanged(FFile));
    EXPECT_EQ(data.UpdateFromFile(FFile), TLogUpdate::Unchanged);
    // These plain pointers are kept across the updates below: appending must leave existing items
    // and sessions where they are.
    const TLogItem *first = data.Items(0);
    ASSERT_EQ(data.GetLogSessions().Count(), 1);
    const TLogSession *session = data.GetLogSessions().Items(0);

    auto other = Another();
    logger->Write(TMessageType::mtError, QStringLiteral("b"), QStringLiteral("Полный"));
    // Two records are new since the last update: the other logger's "begin" and the error.
    EXPECT_EQ(data.UpdateFromFile(FFile), TLogUpdate::Appended);
    EXPECT_EQ(Shorts(data), (QStringList {"Сеанс открыт", "a", "Сеанс открыт", "b"}));
    EXPECT_EQ(data.Items(0), first);
    EXPECT_EQ(data.Items(3)->MessageType, lmtError);
    EXPECT_EQ(S(data.Items(3)->Full), "Полный");
    // The sessions follow too.
    ASSERT_EQ(data.GetLogSessions().Count(), 2);
    EXPECT_EQ(data.GetLogSessions().Items(0), session);
    EXPECT_EQ(data.GetLogSessions().Items(1)->Marker, QString::fromLatin1(other->Marker()));
    // The session object taken earlier is itself brought up to date: not ended here, ended once
    // the first logger's last record is read.
    EXPECT_FALSE(session->Ended);
    logger.reset();
    EXPECT_EQ(data.UpdateFromFile(FFile), TLogUpdate::Appended);
    EXPECT_TRUE(session->Ended);
    EXPECT_FALSE(data.GetLogSessions().Items(1)->Ended);
    EXPECT_EQ(Shorts(data), ReadWhole());
}

// One record arrives in four pieces: 20 bytes, 30 bytes, the rest up to the carriage return, and
// the line feed.
TEST_F(LogFollowTest, ARecordBeingWrittenWaitsForItsLineBreak)
{
    auto logger = Open();
    // Windows-1251 has one byte per character, so the cuts below cannot split one. The first 20
    // bytes are the quoted 16-character marker, the comma and the opening quote of the date.
    const QByteArray line =
        ToWin1251(QStringLiteral("'%1','01.01.2026 10:00:00','info','message','','Запись по частям',''\r\n")
                      .arg(QString::fromLatin1(logger->Marker())));
    Append(line.first(20));
    TLogData data;
    EXPECT_EQ(data.UpdateFromFile(FFile), TLogUpdate::Reloaded);
    EXPECT_EQ(Shorts(data), QStringList {"Сеанс открыт"});
    Append(line.mid(20, 30));
    EXPECT_TRUE(data.FileChanged(FFile));
    // The file did grow, but by no complete line, so no record is added. The new state is noted
    // all the same, and FileChanged then gives false.
    EXPECT_EQ(data.UpdateFromFile(FFile), TLogUpdate::Unchanged);
    EXPECT_FALSE(data.FileChanged(FFile));
    Append(line.mid(50, line.size() - 51)); // all but the line feed
    // A carriage return alone does not end a record.
    EXPECT_EQ(data.UpdateFromFile(FFile), TLogUpdate::Unchanged);
    Append("\n");
    EXPECT_EQ(data.UpdateFromFile(FFile), TLogUpdate::Appended);
    EXPECT_EQ(Shorts(data), (QStringList {"Сеанс открыт", "Запись по частям"}));
    logger->Write(TMessageType::mtInfo, QStringLiteral("после"), QString());
    EXPECT_EQ(data.UpdateFromFile(FFile), TLogUpdate::Appended);
    EXPECT_EQ(Shorts(data), ReadWhole());
}

// In each case a follower that looked only for added bytes would keep stale records, so the answer
// must be Reloaded, not Appended.
TEST_F(LogFollowTest, AFileCutReplacedOrRewrittenIsReadWhole)
{
    // Rewrites the file in place, keeping its identity.
    const auto rewrite = [this](const std::function<void(QByteArray &)> &change) {
        QByteArray bytes = ReadAll(FFile);
        change(bytes);
        QFile file(FFile);
        // ReadWrite keeps the contents on opening; WriteOnly alone would truncate the file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(bytes), bytes.size());
        ASSERT_TRUE(file.resize(bytes.size()));
        // A later time, whatever the clock's grain.
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    };
    // Picks a letter other than the one there, so one byte is sure to change and the size stays
    // the same.
    const auto flip = [](QByteArray &bytes, qsizetype at) { bytes[at] = bytes[at] == 'A' ? 'B' : 'A'; };
    const struct {
        const char *name;
        std::function<void(TLogger &)> change;
    } cases[] = {
        {"cut, then longer than before",
         [](TLogger &logger) {
             logger.Clear();
             for (int i = 0; i < 5; ++i)
                 logger.Write(TMessageType::mtInfo, QStringLiteral("после очистки %1").arg(i), QString());
         }},
        {"replaced",
         [this](TLogger &logger) {
             const QString other = FDir.filePath(QStringLiteral("other.log"));
             TLogger writer;
             writer.SetFileName(other);
             writer.Init();
             writer.Write(TMessageType::mtWarning, QStringLiteral("из другого файла"), QString());
             writer.Write(TMessageType::mtWarning, QStringLiteral("и ещё"), QString());
             writer.Close();
             logger.Close();
             // The target has to go first, because QFile::rename does not overwrite an existing
             // file.
             ASSERT_TRUE(QFile::remove(FFile));
             ASSERT_TRUE(QFile::rename(other, FFile));
         }},
        {"rewritten, the same size",
         [&](TLogger &) { rewrite([&](QByteArray &bytes) { flip(bytes, bytes.size() / 2); }); }},
        {"the last record changed, then grown",
         [&](TLogger &logger) {
             // Changes a byte near the end of the data already read; the record added next makes
             // the file look merely grown.
             rewrite([&](QByteArray &bytes) { flip(bytes, bytes.size() - 5); });
             logger.Write(TMessageType::mtInfo, QStringLiteral("дописано"), QString());
         }},
        {"the first record changed, then grown",
         [&](TLogger &logger) {
             // Byte 3 lies inside the marker of the first record, so that record's session changes
             // too.
             rewrite([&](QByteArray &bytes) { flip(bytes, 3); });
             logger.Write(TMessageType::mtInfo, QStringLiteral("дописано"), QString());
         }},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        // The logger of the previous case was closed when its loop body ended. In the first round
        // there is no file yet, hence the second condition.
        ASSERT_TRUE(QFile::remove(FFile) || !QFile::exists(FFile));
        auto logger = Open();
        // Longer than the bytes compared at its start and end.
        for (int i = 0; i < 20; ++i)
            logger->Write(TMessageType::mtInfo, QStringLiteral("запись %1").arg(i), QString());
        TLogData data;
        ASSERT_EQ(data.UpdateFromFile(FFile), TLogUpdate::Reloaded);
        // Asked for before the change, so the last check of the loop shows that the sessions are
        // renewed together with the items.
        data.GetLogSessions();
        entry.change(*logger);
        EXPECT_EQ(data.UpdateFromFile(FFile), TLogUpdate::Reloaded);
        EXPECT_EQ(Shorts(data), ReadWhole());
        EXPECT_EQ(data.Items(0)->Marker, data.GetLogSessions().Items(0)->Marker);
    }

    // A file that went leaves no records.
    TLogData data;
    ASSERT_EQ(data.UpdateFromFile(FFile), TLogUpdate::Reloaded);
    ASSERT_TRUE(QFile::remove(FFile));
    EXPECT_TRUE(data.FileChanged(FFile));
    // Losing the file is reported once, as a reload to nothing; after that its absence is the
    // known state.
    EXPECT_EQ(data.UpdateFromFile(FFile), TLogUpdate::Reloaded);
    EXPECT_EQ(data.Count(), 0);
    EXPECT_EQ(data.UpdateFromFile(FFile), TLogUpdate::Unchanged);
}

// An empty LogDir leaves a file name as it is; otherwise the name is put under that directory.
TEST(LoggerDefault, FileNameFollowsLogDir)
{
    EXPECT_EQ(S(PrepLogFileName(QStringLiteral("a.log"))), "a.log");
    LogDir = QStringLiteral("/var/log/x");
    EXPECT_EQ(S(PrepLogFileName(QStringLiteral("a.log"))), "/var/log/x/a.log");
    EXPECT_EQ(DefLogger(), DefLogger());
    EXPECT_EQ(S(DefLogger()->FileName()), "/var/log/x/default.log");
    // Having a name does not open the default logger, so the directory need not exist.
    EXPECT_FALSE(DefLogger()->Ready());
    // LogDir is global, and a value left here would change file names in tests that run later in
    // the process.
    LogDir.clear();
}

} // namespace
