#include "KStrings.h"
#include "LoggerUnit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <thread>

#include <sys/resource.h>

namespace {

std::string S(const QString &text)
{
    return text.toStdString();
}

QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FFile = FDir.filePath(QStringLiteral("test.log"));
    }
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
    const QString text = QStringLiteral("it's, a\r\nnew line #1 №5 ё");
    {
        auto logger = Open();
        EXPECT_TRUE(logger->Write(TMessageType::mtWarning, text, QStringLiteral("Полный текст")));
    }
    const QByteArray bytes = ReadAll(FFile);
    const QByteArrayList lines = SplitLines(bytes);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Quote and line break escaped; comma, blank, "№" allowed; "#" doubled.
    EXPECT_TRUE(lines[1].contains(ToWin1251(QStringLiteral("'it#27s, a#0D#0Anew line ##1 №5 ё'"))))
        << lines[1].data();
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
    EXPECT_LE(qAbs(item->Date.secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(S(data.Items(0)->Short), "Сеанс открыт");
    EXPECT_EQ(S(data.Items(2)->Short), "Сеанс завершён");
    EXPECT_EQ(S(data.Items(2)->Detail), "end");
    EXPECT_EQ(data.Items(0)->MessageType, lmtSession);
}

TEST_F(LoggerTest, SessionsAppendAndEnd)
{
    auto logger = Open();
    const QString marker = QString::fromLatin1(logger->Marker());
    EXPECT_EQ(marker.size(), 16);
    EXPECT_TRUE(logger->Init(false)); // appends: begin, end, begin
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
    EXPECT_EQ(data.Items(2)->Marker, marker);
    TLogSessions &sessions = data.GetLogSessions();
    ASSERT_EQ(sessions.Count(), 2);
    EXPECT_EQ(sessions.Items(0)->Marker, marker);
    EXPECT_TRUE(sessions.Items(0)->Ended);
    EXPECT_TRUE(sessions.Items(1)->Ended);
    EXPECT_EQ(sessions.FindByMarker(QStringLiteral("0000000000000000")), nullptr);

    // A session without its "end" record did not close its log.
    data.LoadFromStrings({QStringLiteral("'AB','x','session','d','begin','Сеанс открыт',''")});
    ASSERT_EQ(data.GetLogSessions().Count(), 1);
    EXPECT_FALSE(data.GetLogSessions().Items(0)->Ended);
}

TEST_F(LoggerTest, ShortLinesAndUnknownTypes)
{
    TLogData data;
    data.LoadFromStrings({QStringLiteral("'m','not a date','INFO','s','d'"),
                          QStringLiteral("'m','','fatal','s','d','short',"), QString(),
                          QStringLiteral("m,bare,warning,s,d,x,full")});
    ASSERT_EQ(data.Count(), 4);
    EXPECT_EQ(S(data.Items(0)->Short), "?");
    EXPECT_EQ(data.Items(0)->MessageType, lmtInfo);
    EXPECT_FALSE(data.Items(0)->Date.isValid());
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
    EXPECT_TRUE(logger->CheckErrors());
    EXPECT_FALSE(logger->CheckErrors());

    const QString filler(1024, QLatin1Char('x'));
    while (logger->LogSize() <= 6 * 1024 * 1024)
        ASSERT_TRUE(logger->Write(TMessageType::mtInfo, filler, filler));
    logger->CheckFileSize();
    EXPECT_LT(logger->LogSize(), 1024);
    logger.reset();
    const auto read = Read();
    TLogData &data = *read;
    ASSERT_EQ(data.Count(), 3);
    EXPECT_EQ(S(data.Items(0)->Detail), "begin");
    EXPECT_EQ(S(data.Items(1)->Short), "Лог очищен");
    EXPECT_EQ(S(data.Items(1)->Detail), "test.log");
    EXPECT_EQ(S(data.Items(1)->Source), "log");
    EXPECT_EQ(S(data.Items(1)->Full), "Лог-файл очищен по причине превышения максимального размера");

    TLogger closed;
    EXPECT_FALSE(closed.Ready());
    EXPECT_FALSE(closed.Write(TMessageType::mtInfo, QStringLiteral("x"), QString()));
    EXPECT_EQ(closed.LogSize(), 0);
}

TEST_F(LoggerTest, TwoLoggersAppendToOneFile)
{
    constexpr int records = 2000;
    auto first = Open();
    auto second = Open();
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
    ASSERT_EQ(data.Count(), 2 * records + 4);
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

TEST_F(LoggerTest, ShortWriteIsCutBack)
{
    auto logger = Open();
    const qint64 size = logger->LogSize();
    // A file size limit cuts the next record short.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    limited.rlim_cur = static_cast<rlim_t>(size + 20);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = logger->Write(TMessageType::mtInfo, QString(200, QLatin1Char('y')), QString());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(written);
    EXPECT_EQ(logger->LogSize(), size);

    EXPECT_TRUE(logger->Write(TMessageType::mtInfo, QStringLiteral("next"), QString()));
    logger.reset();
    const auto read = Read();
    TLogData &data = *read;
    ASSERT_EQ(data.Count(), 3);
    EXPECT_EQ(S(data.Items(1)->Short), "next");
}

TEST(LoggerDefault, FileNameFollowsLogDir)
{
    EXPECT_EQ(S(PrepLogFileName(QStringLiteral("a.log"))), "a.log");
    LogDir = QStringLiteral("/var/log/x");
    EXPECT_EQ(S(PrepLogFileName(QStringLiteral("a.log"))), "/var/log/x/a.log");
    EXPECT_EQ(DefLogger(), DefLogger());
    EXPECT_EQ(S(DefLogger()->FileName()), "/var/log/x/default.log");
    EXPECT_FALSE(DefLogger()->Ready());
    LogDir.clear();
}

} // namespace
