// The program's run: start-up, message loop and shutdown.
//
// Start-up loads the plug-ins, the settings, connects (the dialog, the
// recent connections or a connection line from the command line), adds the
// program's actions "Exit" and "Help", builds menus and tool bar and starts
// the application object; shutdown stops it, saves the settings and
// destroys it. Register mode only adds a database to the installation's
// connection list.
#pragma once

#include "CommandLine.h"

#include <QString>
#include <QStringList>

#include <memory>

class TCatalogViewController;
class TFrmCatalog;
class TFrmConnect;
class TInstallation;
class TLastPlace;
class TMainWindowPlacement;

class TCatalogProgram {
public:
    // Creates the main window (hidden) and the connection dialog.
    // executable: the program file, whose folder holds the installation.
    TCatalogProgram(const QString &executable, const QStringList &arguments);
    // With the installation given (tests: keys of their own).
    TCatalogProgram(std::unique_ptr<TInstallation> installation, const QStringList &arguments);
    ~TCatalogProgram();
    TCatalogProgram(const TCatalogProgram &) = delete;
    TCatalogProgram &operator=(const TCatalogProgram &) = delete;

    // The start-up sequence; true when the program is running. Errors of the
    // plug-ins and the database propagate.
    bool Startup();
    // The shutdown sequence; also after a failed start-up.
    void Shutdown();

    // Ends every event loop (open dialogs' too) so that the shutdown runs;
    // the message loop is not started after it. For a logout and for a
    // server that does not answer when the user chooses to close.
    void RequestQuit();
    bool QuitRequested() const { return FQuitRequested; }

    // The process's exit code after Shutdown: 0 unless start-up failed on an
    // error (a connection that could not be opened, a database that could
    // not be registered).
    int ExitCode() const { return FExitCode; }

    TFrmCatalog &MainWindow() const { return *FFrmCatalog; }
    TFrmConnect &ConnectDialog() const { return *FFrmConnect; }
    TCatalogViewController *ViewController() const { return FViewController.get(); }
    const TInstallation &Installation() const { return *FInstallation; }
    const TCommandLine &CommandLine() const { return FCommandLine; }

private:
    bool Connect();
    bool RegisterDatabase();
    void AddActions();

    std::unique_ptr<TInstallation> FInstallation;
    QStringList FArguments;
    TCommandLine FCommandLine;
    std::unique_ptr<TFrmCatalog> FFrmCatalog;
    std::unique_ptr<TMainWindowPlacement> FPlacement;
    std::unique_ptr<TLastPlace> FLastPlace;
    TFrmConnect *FFrmConnect = nullptr; // a child of the main window
    std::unique_ptr<TCatalogViewController> FViewController;
    int FExitCode = 0;
    bool FQuitRequested = false;
};
