// Catalog: the viewer of the electronic spare-parts catalogue. It loads the
// plug-ins beside it, connects to a catalogue database and shows the main
// window; every feature lives in a plug-in.
#include "CatalogApplication.h"
#include "CatalogProgram.h"
#include "CommandLine.h"
#include "ConsoleMode.h"
#include "FrmCatalogUnit.h"
#include "ProgramCommit.h"
#include "ProgramLocale.h"
#include "TerminationSignals.h"

#include <HelpContext.h>
#include <HelpManager.h>
#include <ProgramVersion.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Register mode shows no window; it is known before the application exists.
bool Windowless(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return TCommandLine::Parse(arguments).RegDb;
}

// "Catalog --version": the versions of the program, Qt and the Firebird
// client, one a line; no display needed.
int PrintVersion()
{
    for (const QString &line : VersionLines())
        std::printf("%s\n", line.toLocal8Bit().constData());
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char **argv)
{
    // A write beyond the file-size limit ("ulimit -f") fails with EFBIG and
    // is reported as any failed write, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication::setApplicationVersion(
        ProgramVersionText(QStringLiteral(CATALOG_VERSION), QStringLiteral(CATALOG_COMMIT)));
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return PrintVersion();
    std::optional<TConsoleMode> console;
    if (Windowless(argc, argv))
        console.emplace();
    else if (!DisplayAvailable())
        return ReportNoDisplay();
    // Plug-ins may show web pages; their engine shares the GUI's GL contexts,
    // which must be said before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TCatalogApplication app(argc, argv);
    InstallRussianLocale(app);
    THelpManager::Instance().SetHelpFile(QStringLiteral("Catalog.chm"));
    InstallHelpKey();

    TTerminationSignals termination;

    int exitCode = 0;
    try {
        TCatalogProgram program(QCoreApplication::applicationFilePath(), app.arguments().mid(1));
        QObject::connect(&program.MainWindow(), &TFrmCatalog::Closed, &app, &QCoreApplication::quit);
        // A logout, a service stop or Ctrl+C: the program ends without asking,
        // through its shutdown.
        QObject::connect(&termination, &TTerminationSignals::Requested, &app,
                         [&program] { program.RequestQuit(); });
        if (program.Startup() && !program.QuitRequested())
            app.exec();
        program.Shutdown();
        exitCode = program.ExitCode();
    } catch (...) {
        // An error that escapes start-up ends the program at once: no
        // shutdown, no settings saved.
        TCatalogApplication::Report(std::current_exception());
        std::fflush(nullptr);
        std::_Exit(EXIT_FAILURE);
    }
    return exitCode;
}
