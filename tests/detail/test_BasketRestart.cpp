// The basket survives a restart of the program: the real executable runs
// twice (under Xvfb) on a catalogue database, with the basket module and a
// module that works the basket view as a user would (BasketDriverModule.cpp).
#include "DetailTestSupport.h"

#include <FbTestDatabase.h>
#include <RegStorageUnit.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class BasketRestartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // An installation of its own: the program, and plugins/ with the
        // basket module and the driver (linked, so that each loads once).
        const QString install = dir.filePath(QStringLiteral("app"));
        ASSERT_TRUE(QDir().mkpath(install + QStringLiteral("/plugins")));
        program = install + QStringLiteral("/Catalog");
        ASSERT_TRUE(QFile::copy(QStringLiteral(CATALOG_EXECUTABLE), program));
        ASSERT_TRUE(QFile::link(QStringLiteral(PARTSDETAIL_PLUGIN),
                                install + QStringLiteral("/plugins/PartsDetail.so")));
        ASSERT_TRUE(QFile::link(QStringLiteral(BASKET_DRIVER_MODULE),
                                install + QStringLiteral("/plugins/BasketDriver.so")));
        // A catalogue with its service values: the program writes its
        // last-change marker there when it closes the connection.
        database.LoadSample();
        database.Close();
    }

    struct Run {
        int exitCode = -1;
        QStringList start, shown, end;
        QString output;
    };

    // One run of the program with the driver doing step.
    Run RunProgram(const QString &step)
    {
        const QString report = dir.filePath(step);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BASKET_DRIVER_STEP"), step);
        environment.insert(QStringLiteral("BASKET_DRIVER_OUT"), report);
        environment.insert(QStringLiteral("CATALOG_MACHINE_CONFIG_DIR"),
                           dir.filePath(QStringLiteral("machine")));
        // The copied program finds its libraries beside the one it was copied
        // from, and the basket module the plug-ins it links (the reports
        // manager of its order) in the plug-in folder there.
        const QString programDir = QFileInfo(QStringLiteral(CATALOG_EXECUTABLE)).path();
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                           QString(programDir + u':' + QFileInfo(QStringLiteral(PARTSDETAIL_PLUGIN)).path()));
        QStringList arguments {program,
                               QString(u',' + database.Path() + QStringLiteral(",SYSDBA,masterkey"))};
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (!xvfb.isEmpty()) {
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
            arguments = QStringList {QStringLiteral("-a"), QStringLiteral("-s"),
                                     QStringLiteral("-screen 0 1280x1024x24")}
                + arguments;
        }
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(xvfb.isEmpty() ? arguments.takeFirst() : xvfb, arguments);
        Run run;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = QString::fromLocal8Bit(process.readAll());
        if (qEnvironmentVariableIsSet("CATALOG_SCREENSHOT_DIR"))
            QFile::copy(report + QStringLiteral(".png"),
                        QDir(qEnvironmentVariable("CATALOG_SCREENSHOT_DIR"))
                            .filePath(QString(QStringLiteral("Catalog-") + step + QStringLiteral(".png"))));
        QFile file(report);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
                const QString kind = line.section(u':', 0, 0);
                const QString value = line.section(u':', 1);
                (kind == QLatin1String("start")       ? run.start
                     : kind == QLatin1String("shown") ? run.shown
                                                      : run.end)
                    << value;
            }
        }
        return run;
    }

    QTemporaryDir dir;
    TFbTestDatabase database;
    QString program;
};

TEST_F(BasketRestartTest, TheBasketComesBackWithExactlyItsLines)
{
    const Run fill = RunProgram(QStringLiteral("fill"));
    ASSERT_EQ(fill.exitCode, 0) << fill.output.toStdString();
    EXPECT_TRUE(fill.start.isEmpty());
    const QStringList basket {QStringLiteral("Амортизатор,1-1-1,1=18"),
                              QStringLiteral("Болт М8, крепления, крышки,5320-3101-012А,2=15"),
                              QStringLiteral("Шайба d=8,Г-1-2,5=16")};
    EXPECT_EQ(fill.end, basket) << fill.output.toStdString();

    // Stored with the other settings at shutdown.
    TRegStorage stored;
    stored.SetSaveOnDestroy(false);
    stored.SetKey(QStringLiteral("\\Software\\VELT_Catalog_3"));
    TStorageItem_Strings *details = RegBasket(stored);
    stored.Load();
    EXPECT_EQ(details->Value(), basket);

    const Run check = RunProgram(QStringLiteral("check"));
    ASSERT_EQ(check.exitCode, 0) << check.output.toStdString();
    EXPECT_EQ(check.start, basket);
    EXPECT_EQ(check.shown,
              (QStringList {QStringLiteral("Амортизатор|1-1-1|1|18"),
                            QStringLiteral("Болт М8, крепления, крышки|5320-3101-012А|2|15"),
                            QStringLiteral("Шайба d=8|Г-1-2|5|16")}));
    EXPECT_EQ(check.end, basket);
}

} // namespace
