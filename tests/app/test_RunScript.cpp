// scripts/run on copies of the scripts over a stand-in project whose build
// "makes" the program as a small shell script: which build folder it uses,
// that the demo reaches the program through its connection list rather than
// with a password in clear, and that it fails when no program comes out of
// the build.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The stand-in program: "/REGDB FILE" adds the line the real one would
// (its password protected) to Catalog.dbs beside it and counts the
// registrations in $RUN_MARK.regdb; otherwise it writes its arguments to
// the file in $RUN_MARK.
const QByteArray StandInProgram =
    "#!/bin/sh\n"
    "if [ \"$1\" = /REGDB ]; then\n"
    "  printf ',%s,SYSDBA,{m1}sealed\\r\\n' \"$2\" >>\"$(dirname \"$0\")/Catalog.dbs\"\n"
    "  echo once >>\"$RUN_MARK.regdb\"\n"
    "  exit 0\n"
    "fi\n"
    "echo \"$@\" >\"$RUN_MARK\"\n";
const QByteArray MakesTheProgram =
    "cmake_minimum_required(VERSION 3.25)\n"
    "project(standin NONE)\n"
    "file(COPY \"${CMAKE_SOURCE_DIR}/standin/Catalog\" DESTINATION \"${CMAKE_BINARY_DIR}/bin\"\n"
    "     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)\n";
const QByteArray MakesNothing = "cmake_minimum_required(VERSION 3.25)\nproject(standin NONE)\n";

class RunScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(Root.path()).mkpath(QStringLiteral("scripts")));
        for (const char *script : {"run", "build", "install-deps"}) {
            const QString name = QString::fromLatin1(script);
            const QString copy = Root.filePath(QStringLiteral("scripts/") + name);
            ASSERT_TRUE(QFile::copy(
                qEnvironmentVariable("CATALOG_SOURCE_DIR") + QStringLiteral("/scripts/") + name, copy));
        }
        QFile demo(Root.filePath(QStringLiteral("demo.fdb")));
        ASSERT_TRUE(demo.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QDir(Root.path()).mkpath(QStringLiteral("standin")));
        QFile program(Root.filePath(QStringLiteral("standin/Catalog")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write(StandInProgram);
    }

    QByteArray ReadFile(const QString &name) const
    {
        QFile file(Root.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void WriteProject(const QByteArray &text)
    {
        QFile project(Root.filePath(QStringLiteral("CMakeLists.txt")));
        ASSERT_TRUE(project.open(QIODevice::WriteOnly));
        project.write(text);
    }

    // Configures build/ of the stand-in as scripts/build does.
    void ConfigureBuild()
    {
        QProcess cmake;
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral("cmake"),
                    {QStringLiteral("-S"), Root.path(), QStringLiteral("-B"),
                     Root.filePath(QStringLiteral("build")), QStringLiteral("-G"), QStringLiteral("Ninja"),
                     QStringLiteral("-DCMAKE_BUILD_TYPE=RelWithDebInfo")});
        ASSERT_TRUE(cmake.waitForFinished(60000));
        ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAll().toStdString();
    }

    int Run(QString *errors = nullptr)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("CATALOG_BUILD_DIR"));
        environment.insert(QStringLiteral("CATALOG_DEMO_DB"), Root.filePath(QStringLiteral("demo.fdb")));
        environment.insert(QStringLiteral("RUN_MARK"), Root.filePath(QStringLiteral("ran")));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral("bash"), {Root.filePath(QStringLiteral("scripts/run"))});
        EXPECT_TRUE(run.waitForFinished(120000));
        if (errors)
            *errors = QString::fromLocal8Bit(run.readAllStandardError());
        return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    }

    QTemporaryDir Root;
};

TEST_F(RunScriptTest, AnExistingBuildOfTheSameConfigurationServesAndTheDemoIsRegisteredOnce)
{
    WriteProject(MakesTheProgram);
    ConfigureBuild();
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(Run(), 0);
        // The program starts on the line of its connection list: the
        // password in the form only the computer's key reveals.
        EXPECT_EQ(
            ReadFile(QStringLiteral("ran")).trimmed(),
            QString(u',' + Root.filePath(QStringLiteral("demo.fdb")) + QStringLiteral(",SYSDBA,{m1}sealed"))
                .toUtf8());
    }
    EXPECT_EQ(ReadFile(QStringLiteral("ran.regdb")), QByteArray("once\n"));
    EXPECT_FALSE(QDir(Root.filePath(QStringLiteral("build-run"))).exists()) << "a second tree was built";
    // The installation's default password the registration takes.
    EXPECT_TRUE(
        ReadFile(QStringLiteral("build/machine/bedrock/HKEY_LOCAL_MACHINE.reg"))
            .contains("[HKEY_LOCAL_MACHINE\\Software\\VELT_Catalog_3]\n\"DefaultPassword\"=\"qopvently\""));
}

TEST_F(RunScriptTest, FailsWhenTheProgramIsNotBuilt)
{
    WriteProject(MakesNothing);
    QString errors;
    EXPECT_NE(Run(&errors), 0);
    EXPECT_TRUE(errors.contains(QStringLiteral("not built"))) << errors.toStdString();
    EXPECT_TRUE(QDir(Root.filePath(QStringLiteral("build-run"))).exists())
        << "a fresh machine builds its own tree";
}

} // namespace
