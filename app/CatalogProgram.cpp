/*
 * Takes the program from start to end. The constructor makes the main window, its connection
 * dialog and the hooks for slow server calls; Startup loads the settings, connects and builds the
 * menus, and Shutdown takes things down in an order set by who uses whom. The global object
 * Catalog joins the steps, which fill or read its storage, actions and view classes. A false
 * result from Startup means there is nothing to run, and FExitCode tells an error from an ordinary
 * end.
 */
#include "CatalogProgram.h"

#include "ConnectionList.h"
#include "FrmCatalogUnit.h"
#include "FrmConnectUnit.h"
#include "Installation.h"
#include "LastPlace.h"
#include "MainWindowPlacement.h"

#include <DmPartsBaseUnit.h>
#include <FbDatabase.h>
#include <HelpManager.h>
#include <KDialogs.h>
#include <KSystem.h>
#include <PartsBaseUnit.h>
#include <PlexaMenuPaths.h>
#include <PlexaUnit.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <stdexcept>

namespace {

const QString kConnectFailed = QStringLiteral("Не удалось открыть базу данных!");
// How long one call to the server may take before the user is asked.
constexpr int kServerWaitMs = 30000;

void ConnectCatalogue(const QString &server, const QString &database, const QString &user,
                      const QString &password)
{
    DmPartsBase()->Connect(server, database, user, password);
}

// Asked when a call to the database server has waited long: true waits on.
bool WaitForServer(TCatalogProgram &program, const QString &server)
{
    if (ShowYesNoDialog(QStringLiteral("Сервер базы данных %1 не отвечает.\n\n"
                                       "Подождать ещё? Нет — закрыть программу.")
                            .arg(server),
                        mtWarning))
        return true;
    // The quit request comes before the answer, so it already stands when the abandoned server
    // call returns to its caller.
    program.RequestQuit();
    return false;
}

void ReportToConsole(const QString &message)
{
    std::fprintf(stderr, "Catalog: %s\n", message.toLocal8Bit().constData());
}

} // namespace

TCatalogProgram::TCatalogProgram(const QString &executable, const QStringList &arguments)
    : TCatalogProgram(std::make_unique<TInstallation>(executable), arguments)
{
}

TCatalogProgram::TCatalogProgram(std::unique_ptr<TInstallation> installation, const QStringList &arguments)
    : FInstallation(std::move(installation)),
      FArguments(arguments),
      FFrmCatalog(std::make_unique<TFrmCatalog>())
{
    // The objects made below take references into Catalog, so a null pointer has to stop the
    // construction here.
    if (!Catalog)
        throw std::runtime_error("the catalogue base library could not create its application object");
    FPlacement = std::make_unique<TMainWindowPlacement>(Catalog->Storage());
    FLastPlace = std::make_unique<TLastPlace>(Catalog->Storage());
    // Qt deletes the dialog with its parent window. FInstallation is declared before FFrmCatalog
    // and so destroyed after it, which keeps the reference given to the dialog valid.
    FFrmConnect = new TFrmConnect(Catalog->Storage(), *FInstallation, ConnectCatalogue, FFrmCatalog.get());
    TFbServerWait wait;
    wait.askAfterMs = kServerWaitMs;
    wait.serverNotAnswering = [this](const QString &server) { return WaitForServer(*this, server); };
    // Qt stacks override cursors: each call with true needs one with false, or the wait cursor
    // stays.
    wait.waiting = [](bool waiting) {
        if (waiting)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
    FbSetServerWait(std::move(wait));
}

TCatalogProgram::~TCatalogProgram()
{
    // A hook captured this; left in place, a later slow call would run it on a destroyed object.
    FbSetServerWait({});
}

void TCatalogProgram::RequestQuit()
{
    // QCoreApplication::exit has no effect on a message loop that has not begun, so the flag
    // carries the request to code that would start one.
    FQuitRequested = true;
    QCoreApplication::exit(0);
}

bool TCatalogProgram::Startup()
{
    THelpManager::Instance().SetHelpFile(FInstallation->HelpFile());
    FCommandLine = TCommandLine::Parse(FArguments);
    FViewController.reset();

    LoadPackagesFromDir(FInstallation->PluginDir());
    try {
        Catalog->Storage().Load();
    } catch (const ERegStorageError &error) {
        // The values that could be read are loaded; the rest keep their
        // defaults, and the file is left as it is.
        ShowErrMessage(error.Message());
    }
    // From now on every change is on disk soon after it is made.
    Catalog->Storage().SetSaveOnChange(true);

    // Register mode returns false even on success because no message loop is wanted; the exit code
    // shows a failure. Without a database name nothing is registered and the code stays 0.
    if (FCommandLine.RegDb) {
        if (!FCommandLine.Argument.isEmpty() && !RegisterDatabase())
            FExitCode = 1;
        return false;
    }

    if (const QString error = FInstallation->MachineSettingsError(); !error.isEmpty())
        ShowErrMessage(error);

    FPlacement->Show(*FFrmCatalog);
    if (!Connect())
        return false;

    // The order matters from here: AddActions needs the controller, MakeTree the actions' paths,
    // the menu and the tool bar the tree, and FollowHistory looks up the built actions by name.
    // The main menu precedes the tool bar, whose tool tips quote the shortcuts set on the menu.
    FViewController = std::make_unique<TCatalogViewController>(*FFrmCatalog);
    AddActions();
    Catalog->Actions().MakeTree();
    Catalog->SetViewController(FViewController.get());
    FFrmCatalog->BuildMainMenu(Catalog->Actions().Tree());
    FFrmCatalog->BuildViewToolBar(Catalog->Actions().Tree());
    FViewController->FollowHistory();
    FLastPlace->Restore(*Catalog);
    // Connected after Restore, so history changes made while restoring are not written back as a
    // new last place.
    QObject::connect(&FViewController->History(), &TViewHistory::Changed, FFrmCatalog.get(),
                     [this] { FLastPlace->Remember(*Catalog); });
    Catalog->Start();
    return true;
}

bool TCatalogProgram::Connect()
{
    // The flag wins over a connection line: with both given, AutoConnect runs and the line is
    // ignored. Cancelling the dialog below gives false too, but leaves the exit code at 0.
    if (FCommandLine.NoAsk || !FCommandLine.Argument.isEmpty()) {
        const bool connected =
            FCommandLine.NoAsk ? FFrmConnect->AutoConnect() : FFrmConnect->ConnectLine(FCommandLine.Argument);
        if (!connected) {
            ShowErrMessage(kConnectFailed);
            FExitCode = 1;
        }
        return connected;
    }
    return ExecDialog(FFrmConnect) == QDialog::Accepted;
}

bool TCatalogProgram::RegisterDatabase()
{
    try {
        // An empty password does not stop the registration; it is reported afterwards and the
        // result is still true.
        const QString password = FInstallation->DefaultPassword();
        ConnectionList::RegisterDatabase(FInstallation->ListFile(), FCommandLine.Argument, password,
                                         FInstallation->Protection());
        if (password.isEmpty())
            ReportToConsole(QStringLiteral("the computer's settings hold no default password: \"%1\" is "
                                           "registered without a password")
                                .arg(FCommandLine.Argument));
        return true;
    } catch (const std::runtime_error &error) {
        // EConnectionList, EPasswordProtection or ERegStorageError (the
        // computer's settings, and so the default password, are unreadable):
        // nothing was written.
        ReportToConsole(QString::fromUtf8(error.what()));
    }
    return false;
}

void TCatalogProgram::AddActions()
{
    TCatalogViewController *controller = FViewController.get();
    TPlexaActions &actions = Catalog->Actions();
    using THandler = bool (TCatalogViewController::*)(TPlexa &, QObject *);
    // Each handler keeps the bare controller pointer, so an action must not run after Shutdown has
    // reset FViewController.
    const auto add = [&](const QString &name, THandler handler, const QStringList &paths) {
        TPlexaAction *action = actions.AddNew(name);
        action->SetOnExec([controller, handler](TPlexa &app, QObject *sender) {
            return (controller->*handler)(app, sender);
        });
        action->Paths() << paths;
        return action;
    };
    // A path lists menu levels separated by backslashes, with options in parentheses: Exit becomes
    // the entry "Выход" under "Файл", with its picture and Ctrl+Q.
    const QString file = PlexaMenu::MainMenu() + QStringLiteral("\\Файл(priority=0)\\");
    const QString view = PlexaMenu::ViewMenu() + u'\\';
    const QString bar = PlexaMenu::ViewToolBar() + u'\\';

    add(QStringLiteral("Exit"), &TCatalogViewController::ExitExecute,
        {file + QStringLiteral("Выход(image=Exit;shortcut=Ctrl+Q)")});
    add(QStringLiteral("Help"), &TCatalogViewController::HelpExecute,
        {HelpMenuPath(QStringLiteral("Помощь(image=Help)"))});
    // What works on the views: none without them.
    if (Catalog->ViewClasses().Count() == 0)
        return;
    add(QStringLiteral("Print"), &TCatalogViewController::PrintExecute,
        {file + QStringLiteral("Предварительный просмотр...(priority=0;group=1;shortcut=Ctrl+P)")});

    // Back and forward also on the tool bar, ahead of the views.
    TViewHistory &history = controller->History();
    // Back and Forward bypass add because they call TViewHistory, not a controller method, and
    // also need a check for being enabled.
    TPlexaAction *back = actions.AddNew(QStringLiteral("Back"));
    back->SetOnExec([&history](TPlexa &, QObject *) { return history.Back(); });
    back->SetOnCheckEnabled([&history](TPlexa &) { return history.CanGoBack(); });
    back->Paths() << view + QStringLiteral("Назад(priority=20000;group=История;shortcut=Alt+Left)")
                  << bar + QStringLiteral("Назад(priority=-2;group=История;image_only=1)");
    TPlexaAction *forward = actions.AddNew(QStringLiteral("Forward"));
    forward->SetOnExec([&history](TPlexa &, QObject *) { return history.Forward(); });
    forward->SetOnCheckEnabled([&history](TPlexa &) { return history.CanGoForward(); });
    forward->Paths() << view + QStringLiteral("Вперёд(priority=20001;group=История;shortcut=Alt+Right)")
                     << bar + QStringLiteral("Вперёд(priority=-1;group=История;image_only=1)");
    add(QStringLiteral("Refresh"), &TCatalogViewController::RefreshExecute,
        {view + QStringLiteral("Обновить(priority=20002;group=История;shortcut=F5)")});
    add(QStringLiteral("Find"), &TCatalogViewController::FindExecute,
        {view + QStringLiteral("К полю поиска(priority=20003;group=История;shortcut=Ctrl+F)")});
}

void TCatalogProgram::Shutdown()
{
    // After a failed start there is no controller, and the last place remembered earlier is left
    // alone.
    if (FViewController)
        FLastPlace->Remember(*Catalog);
    Catalog->Stop();
    try {
        // A failed save is shown and the shutdown goes on, so the connection below is still
        // closed.
        Catalog->Storage().Save();
    } catch (const ERegStorageError &error) {
        ShowErrMessage(error.Message());
    }
    FViewController.reset();
    // Their settings go with the application object.
    FPlacement.reset();
    FLastPlace.reset();
    DestroyCatalog();
    // The connection closes here, not from the module's destructor at process
    // end, so a failing last-change marker is reported to the user.
    DmPartsBase()->Disconnect();
}
