// Entry point of every test executable: a private home for settings and
// runtime files, then a GUI application (off-screen unless a display is set)
// so widgets, pixmaps and timers work in any test.
#include "TestProgram.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

namespace {

std::vector<std::function<void()>> &Cleanups()
{
    static std::vector<std::function<void()>> cleanups;
    return cleanups;
}

} // namespace

void RunAtTestProgramEnd(std::function<void()> cleanup)
{
    Cleanups().push_back(std::move(cleanup));
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/catalog-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    const QByteArray root = QFile::encodeName(home.path());
    const auto setDir = [&root](const char *variable, const char *sub) {
        const QByteArray dir = QByteArray(root).append(sub);
        QDir().mkpath(QFile::decodeName(dir));
        setenv(variable, dir.constData(), 1);
    };
    setenv("HOME", root.constData(), 1);
    setDir("XDG_CONFIG_HOME", "/config");
    setDir("XDG_DATA_HOME", "/data");
    setDir("XDG_CACHE_HOME", "/cache");
    setDir("XDG_RUNTIME_DIR", "/runtime");
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    // As the program does: web views in plug-ins share the GUI's GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    while (!Cleanups().empty()) {
        const std::function<void()> cleanup = std::move(Cleanups().back());
        Cleanups().pop_back();
        cleanup();
    }
    return result;
}
