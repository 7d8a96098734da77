// The program itself, started from the build's application folder in an X
// server and driven from outside like a user would: it connects to the demo
// catalogue given on its command line, shows the main window, and ends after
// "Файл" -> "Выход" and "yes" to the close question, with its settings saved.
#include <FbTestDatabase.h>
#include <RegStorageUnit.h>
#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QString AppDir()
{
    return qEnvironmentVariable("CATALOG_APP_DIR");
}

// Runs a program to its end; its standard output, or a failure.
QString RunToEnd(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished)
        process.kill();
    EXPECT_TRUE(finished) << program.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QMap<QString, QString> Report(const QString &output)
{
    QMap<QString, QString> values;
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1));
    }
    return values;
}

} // namespace

TEST(EndToEnd, TheProgramOpensTheDemoCatalogueAndEndsWhenAsked)
{
    for (const char *tool : {"xvfb-run", "xdotool"}) {
        if (QStandardPaths::findExecutable(QLatin1StringView(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    ASSERT_TRUE(QFile::exists(AppDir() + QStringLiteral("/Catalog")));

    QTemporaryDir dir;
    QString database = dir.filePath(QStringLiteral("demo.fdb"));
    TFbTestDatabase sample;
    const QString demo = AppDir() + QStringLiteral("/catalog-demo");
    if (QFile::exists(demo)) {
        RunToEnd(demo, {database}, 240000);
    } else {
        sample.LoadSample();
        sample.Close();
        database = sample.Path();
    }
    ASSERT_TRUE(QFile::exists(database));

    const QString driver =
        qEnvironmentVariable("CATALOG_SOURCE_DIR") + QStringLiteral("/tests/app/drive-catalog.sh");
    const auto seen =
        Report(RunToEnd(QStringLiteral("xvfb-run"),
                        {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x800x24"),
                         QStringLiteral("sh"), driver, AppDir(), database},
                        180000));
    EXPECT_TRUE(seen.value(QStringLiteral("title")).startsWith(QStringLiteral("ВЕЛТ Каталог KQ")))
        << seen.value(QStringLiteral("title")).toStdString();
    EXPECT_EQ(seen.value(QStringLiteral("question")), QStringLiteral("shown"));
    EXPECT_EQ(seen.value(QStringLiteral("running")), QStringLiteral("yes")); // still there until "yes"
    EXPECT_EQ(seen.value(QStringLiteral("exit")), QStringLiteral("0"));

    // The connection went to the top of the recent ones, its password protected.
    QFile settings(TRegStorage::FileName(rkCurrentUser));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << settings.fileName().toStdString();
    const QByteArray text = settings.readAll();
    EXPECT_TRUE(text.contains(
        QByteArray(QByteArray("\"ConnectionsList\"=\",") + QFile::encodeName(database) + ",SYSDBA,{u1}")))
        << text.constData();
    EXPECT_FALSE(text.contains("qopvently"));
}
