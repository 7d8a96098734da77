// The program's start-up and shutdown in this process, with the real
// catalogue object: each case is one run of the program, so each runs in a
// process of its own (as CTest runs them).
#include "AppTestSupport.h"
#include "CatalogProgram.h"
#include "ConnectionList.h"
#include "FrmCatalogUnit.h"
#include "FrmConnectUnit.h"
#include "Installation.h"

#include <BasketLine.h>
#include <DmPartsBaseUnit.h>
#include <FbAccess.h>
#include <FbTestDatabase.h>
#include <FbTestRepaints.h>
#include <FbTestServer.h>
#include <KDialogs.h>
#include <PartsBaseUnit.h>
#include <RegStorageUnit.h>
#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>

#include <csignal>
#include <memory>

namespace {

// An installation in a temporary folder (no plug-ins there), whose
// computer settings hold the default password.
class CatalogProgramTest : public ::testing::Test {
protected:
    // The static flag outlives the fixture object, so a second case in the same process is skipped
    // before it touches any settings.
    void SetUp() override
    {
        static bool ran = false;
        if (ran)
            GTEST_SKIP() << "one run of the program per process";
        ran = true;
        StoreDefaultPassword(dir);
    }

    std::unique_ptr<TCatalogProgram> Program(const QStringList &arguments)
    {
        // Must come after SetUp has stored the password. Each call builds a new installation on
        // the same folder and hands it over to the program.
        return std::make_unique<TCatalogProgram>(MakeInstallation(dir), arguments);
    }

    QString ListFile() const { return dir.filePath(QStringLiteral("Catalog.dbs")); }

    // The settings file of the user, as the program left it.
    static QByteArray UserSettings()
    {
        // A file that cannot be opened reads as empty, so a check that some text is absent proves
        // something only beside one that finds text.
        QFile file(TRegStorage::FileName(rkCurrentUser));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Declared before the answerer, whose lambda writes here: members are destroyed in reverse
    // order, so the answerer goes first.
    QStringList boxes;
    // Answers every box: "yes" to the close question, OK to the rest.
    TDialogAnswererScope answerer {[this](const DialogRequest &request) {
        boxes << request.text;
        // A "yes" button marks a question; a box without one gets OK.
        return request.buttons.Contains(mbYes) ? int(mrYes) : int(mrOk);
    }};
};

} // namespace

// Follows one complete run: connect by the argument, look at the window, leave by the "Exit"
// action, shut down, then inspect the database and the settings file for what the run left behind.
TEST_F(CatalogProgramTest, WithoutPluginsTheMainWindowHasFileAndHelpOnly)
{
    TFbTestDatabase database;
    database.LoadSample();
    database.Close();
    // The leading comma leaves the server field empty, which means a local database.
    auto program = Program({QString(u',' + database.Path() + QStringLiteral(",SYSDBA,qopvently"))});
    ASSERT_TRUE(program->Startup());
    TFrmCatalog &window = program->MainWindow();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ВЕЛТ Каталог KQ"));
    QStringList menus;
    for (const QAction *action : window.menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, (QStringList {QStringLiteral("Файл"), QStringLiteral("Справка")}));
    EXPECT_TRUE(window.ViewToolBar()->isHidden());
    // Comparing the whole list also shows that no other box appeared during the start-up.
    EXPECT_EQ(boxes, QStringList {QStringLiteral("Не доступно ни одного вида")});
    EXPECT_TRUE(DmPartsBase()->Connected());

    // "Файл" → "Выход", confirmed.
    QSignalSpy closed(&window, &TFrmCatalog::Closed);
    // The question, the answer and the closing all happen inside Execute, so the spy can be read
    // straight afterwards.
    EXPECT_TRUE(Catalog->Actions().Execute(QStringLiteral("Exit"), nullptr));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(boxes.last(), QStringLiteral("Завершить работу программы?"));

    program->Shutdown();
    EXPECT_EQ(program->ExitCode(), 0);
    EXPECT_EQ(Catalog, nullptr);
    // Shutdown closed the connection itself, writing the last-change marker.
    EXPECT_FALSE(DmPartsBase()->Connected());
    // A count of exactly one shows that the marker was written, and not written twice.
    EXPECT_EQ(database
                  .Value(QStringLiteral("select count(*) from dicline where id_dicgroup = 27 and value_ = ?"),
                         {TDmPartsBase::ChangeMarkerText()})
                  .toInt(),
              1);
    const QByteArray settings = UserSettings();
    EXPECT_TRUE(settings.contains("\"ConnectionsList\"=")) << settings.constData();
    // The argument carried the password in plain text; the saved line must hold it in the user's
    // protected form, marked {u1}.
    EXPECT_TRUE(settings.contains(QByteArray(QFile::encodeName(database.Path()) + ",SYSDBA,{u1}")));
    // Means something because the two checks above have shown that the file was read and holds the
    // connection.
    EXPECT_FALSE(settings.contains("qopvently"));
}

// SIGSTOP freezes the server process without closing its sockets, so the call neither fails nor
// returns. That is what leads to the question, unlike a server that has ended.
TEST_F(CatalogProgramTest, AServerThatStopsAnsweringAsksAndClosesTheProgramCleanly)
{
    TFbTestServer &server = TFbTestServer::Instance();
    // The database lies in the server's own data folder, as it is reached through the server and
    // not as a local file.
    TFbTestDatabase database(server.DataDir());
    database.LoadSample();
    database.Close();
    TStorageItem_Strings *basket = RegBasket(Catalog->Storage());
    auto program = Program({QStringLiteral("%1,%2,%3,%4")
                                .arg(server.Server(), database.Path(), server.User(), server.Password())});
    ASSERT_TRUE(program->Startup());
    ASSERT_TRUE(DmPartsBase()->Connected());
    // The program's question, sooner than it asks by itself.
    TFbServerWait wait = FbServerWait();
    // The handler must already be there after Startup; the test shortens the delay and keeps the
    // rest of the structure as the program set it.
    ASSERT_TRUE(wait.serverNotAnswering);
    wait.askAfterMs = 1000;
    FbSetServerWait(wait);

    // The basket changes, then the server stops.
    const QString line = QStringLiteral("Гильза цилиндра,740-1002021,1=5");
    basket->SetValue({line});
    // Runs what the change may have queued, because the line is expected on disk before the server
    // is stopped.
    QCoreApplication::processEvents();
    ::kill(pid_t(server.Pid()), SIGSTOP);
    // Wakes the server on every way out, including a failed ASSERT. Declared after the program and
    // the database, it runs before either of them is destroyed.
    const auto resume = qScopeGuard([&server] { ::kill(pid_t(server.Pid()), SIGCONT); });
    EXPECT_TRUE(UserSettings().contains(line.toUtf8()))
        << "the basket is not on disk before the server stops";

    // Wait on once, then close the program.
    QStringList questions;
    int paintsWhenAsked = 0;
    const TFbTestRepaints window;
    // Takes the boxes over from the fixture's answerer, because here the answer depends on how
    // often the question has come.
    const TDialogAnswererScope answers([&](const DialogRequest &request) {
        if (!request.buttons.Contains(mbYes))
            return int(mrOk);
        questions << request.text;
        paintsWhenAsked = window.Paints();
        // The first question makes the list one long and gets Yes, wait on; the second makes it
        // two long and gets No, close.
        return questions.size() < 2 ? int(mrYes) : int(mrNo);
    });
    TFbQuery query(DmPartsBase()->Database(), DmPartsBase()->TrRead(),
                   QStringLiteral("select count(*) from dicline"));
    // The refused wait must end the call with an error, not leave it blocked on the frozen server.
    EXPECT_THROW(query.Exec(), EFbError);
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions.first(),
              QStringLiteral(
                  "Сервер базы данных 127.0.0.1 не отвечает.\n\nПодождать ещё? Нет — закрыть программу."));
    EXPECT_GT(paintsWhenAsked, 5) << "the window did not repaint while the call waited";
    EXPECT_TRUE(program->QuitRequested());

    // The server is still stopped here, so this also shows that the shutdown does not wait for it.
    program->Shutdown();
    EXPECT_EQ(program->ExitCode(), 0);
    EXPECT_FALSE(DmPartsBase()->Connected());
    EXPECT_TRUE(UserSettings().contains(line.toUtf8()));
}

TEST_F(CatalogProgramTest, AConnectionLineOfThreeFieldsFailsWithoutAnAttempt)
{
    // Splits into an empty server, a path and a user; the fourth field, the password, is missing.
    auto program = Program({QStringLiteral(",/some/file.fdb,SYSDBA")});
    EXPECT_FALSE(program->Startup());
    EXPECT_EQ(boxes, QStringList {QStringLiteral("Не удалось открыть базу данных!")});
    EXPECT_EQ(program->ConnectDialog().StatusIndex(), 0); // nothing was tried
    program->Shutdown();
    // A failed connection gives 1, whereas a cancelled dialog gives 0.
    EXPECT_EQ(program->ExitCode(), 1);
}

// The argument names a database that does not exist, so a connection to the test database can have
// come only from the list file.
TEST_F(CatalogProgramTest, NoAskTriesTheSavedConnectionsAndIgnoresTheArgument)
{
    TFbTestDatabase database;
    database.LoadSample();
    database.Close();
    ConnectionList::WriteFile(ListFile(),
                              {QString(u',' + database.Path() + QStringLiteral(",SYSDBA,plain"))});
    auto program = Program({QStringLiteral(",/not/there.fdb,SYSDBA,x"), QStringLiteral("/noask")});
    ASSERT_TRUE(program->Startup());
    EXPECT_EQ(DmPartsBase()->Database().DatabaseName(), database.Path());
    program->Shutdown();
}

TEST_F(CatalogProgramTest, CancellingTheDialogEndsTheProgram)
{
    // With neither an argument nor a list file there is nothing to try, and the dialog is shown.
    auto program = Program({});
    TDialogAnswererScope cancel([](const DialogRequest &request) {
        EXPECT_NE(qobject_cast<TFrmConnect *>(request.dialog), nullptr);
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(program->Startup());
    program->Shutdown();
    EXPECT_EQ(program->ExitCode(), 0);
}

TEST_F(CatalogProgramTest, RegisterModeAddsAProtectedLineAndShowsNothing)
{
    auto program = Program({QStringLiteral("/REGDB"), QStringLiteral("/srv/каталог.fdb")});
    // False here does not mean failure: it says there is no window to run, and the exit code tells
    // how the registration went.
    EXPECT_FALSE(program->Startup());
    EXPECT_FALSE(program->MainWindow().isVisible());
    EXPECT_FALSE(DmPartsBase()->Connected());
    program->Shutdown();
    EXPECT_EQ(program->ExitCode(), 0);
    EXPECT_TRUE(boxes.isEmpty());

    const auto line = RegisteredLocalLine(ListFile(), QStringLiteral("/srv/каталог.fdb"));
    ASSERT_TRUE(line);
    // The password was not on the command line; it comes from the computer's settings that SetUp
    // filled. The program's own installation supplies the keys to reveal it.
    EXPECT_EQ(program->Installation().Protection().Reveal(line->Password), TestDefaultPassword);
    EXPECT_TRUE(line->Password.startsWith(QStringLiteral("{m1}")));
}

TEST_F(CatalogProgramTest, RegisterModeRejectsAnArgumentThatWouldBreakTheList)
{
    // The comma separates fields in the list, so this path would be read back as two.
    auto program = Program({QStringLiteral("/regdb"), QStringLiteral("/a,b.fdb")});
    EXPECT_FALSE(program->Startup());
    program->Shutdown();
    EXPECT_EQ(program->ExitCode(), 1);
    EXPECT_FALSE(QFile::exists(ListFile()));
}

TEST_F(CatalogProgramTest, RegisterModeFailsOnUnreadableComputerSettings)
{
    // Replaces the settings SetUp stored. The bytes 0xE0 0xE1 in the value are not valid UTF-8.
    QFile machine(TRegStorage::FileName(rkLocalMachines));
    ASSERT_TRUE(machine.open(QIODevice::WriteOnly | QIODevice::Truncate));
    machine.write("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\VELT_Catalog_3]\n"
                  "\"DefaultPassword\"=\"\xe0\xe1\"\n");
    machine.close();
    auto program = Program({QStringLiteral("/REGDB"), QStringLiteral("/srv/catalog.fdb")});
    EXPECT_FALSE(program->Startup());
    program->Shutdown();
    EXPECT_EQ(program->ExitCode(), 1);
    EXPECT_FALSE(QFile::exists(ListFile())) << "a line with an empty password was written";
}

TEST_F(CatalogProgramTest, RegisterModeWithoutADatabaseChangesNothing)
{
    // The flag without a free argument is no error: the code is 0 and no list file is made.
    auto program = Program({QStringLiteral("/REGDB")});
    EXPECT_FALSE(program->Startup());
    program->Shutdown();
    EXPECT_EQ(program->ExitCode(), 0);
    EXPECT_FALSE(QFile::exists(ListFile()));
    EXPECT_FALSE(program->MainWindow().isVisible());
}

TEST_F(CatalogProgramTest, AnErrorOfAPluginsStartEscapesTheStartUp)
{
    struct TFailingPlugin : TPlexaPlugin {
        void Start() override { throw std::runtime_error("the plug-in cannot start"); }
    };
    // Added straight to the catalogue object, with no module to load, and before Startup, which is
    // where Start gets called.
    Catalog->Plugins().AddNew<TFailingPlugin>();
    TFbTestDatabase database;
    database.LoadSample();
    database.Close();
    auto program = Program({QString(u',' + database.Path() + QStringLiteral(",SYSDBA,p"))});
    EXPECT_THROW(program->Startup(), std::runtime_error);
    // The program ends at once from here: no shutdown, no settings saved.
}
