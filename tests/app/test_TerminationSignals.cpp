// SIGTERM and SIGINT to the running program (a logout, a service stop,
// Ctrl+C): it ends through its normal shutdown, with exit code 0, its
// settings saved and the catalogue's last-change marker written, also though
// the database client library is loaded and attached.
#include <FbTestDatabase.h>
#include <RegStorageUnit.h>
#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>

namespace {

const QString kMarker = QStringLiteral("Дата последнего изменения БД");

QByteArray UserSettings()
{
    QFile file(TRegStorage::FileName(rkCurrentUser));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(TerminationSignals, EndTheProgramThroughItsShutdown)
{
    const QString program = qEnvironmentVariable("CATALOG_APP_DIR") + QStringLiteral("/Catalog");
    ASSERT_TRUE(QFile::exists(program));
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QFile::remove(TRegStorage::FileName(rkCurrentUser));
        TFbTestDatabase database;
        database.LoadSample();
        ASSERT_EQ(database.Value(QStringLiteral("select count(*) from dicline where value_ = ?"), {kMarker})
                      .toInt(),
                  0);
        database.Close();

        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, {QString(u',' + database.Path() + QStringLiteral(",SYSDBA,masterkey"))});
        ASSERT_TRUE(process.waitForStarted());
        // Connected and running: the successful connection is saved as soon
        // as it is made.
        const QDeadlineTimer running(120000);
        while (!UserSettings().contains("\"ConnectionsList\"") && !running.hasExpired()
               && process.state() == QProcess::Running)
            QThread::msleep(50);
        ASSERT_TRUE(UserSettings().contains("\"ConnectionsList\"")) << "the program did not get running";

        ::kill(pid_t(process.processId()), signal);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            FAIL() << "the program goes on after the signal";
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        // The settings are kept, and the shutdown closed the connection with
        // the marker.
        EXPECT_TRUE(UserSettings().contains("\"ConnectionsList\"=\","));
        EXPECT_EQ(database.Value(QStringLiteral("select count(*) from dicline where value_ = ?"), {kMarker})
                      .toInt(),
                  1);
    }
}

} // namespace
