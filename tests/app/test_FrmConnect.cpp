// The connection dialog against real databases: an embedded file and a
// private server on the loopback interface.
#include "AppTestSupport.h"
#include "ConnectPictures.h"
#include "ConnectionList.h"
#include "FrmConnectUnit.h"
#include "Installation.h"

#include <DmPartsBaseUnit.h>
#include <FbTestDatabase.h>
#include <FbTestRepaints.h>
#include <FbTestServer.h>
#include <FbTestSockets.h>
#include <HelpContext.h>
#include <KDialogs.h>
#include <RegStorageUnit.h>
#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

using namespace ConnectPictures;

// The installation's folder with its list file and the computer's settings
// holding the default password.
class FrmConnectTest : public ::testing::Test {
protected:
    // Runs before each test body, so the default password and the installation exist before a form
    // is made. A test that needs another password stores it again before calling MakeForm().
    void SetUp() override
    {
        StoreDefaultPassword(dir);
        installation = MakeInstallation(dir);
    }
    void TearDown() override
    {
        // Disconnecting writes into the database file, so it has to happen here, while the sample
        // databases still exist; the fixture's members are destroyed only after TearDown().
        DmPartsBase()->Disconnect();
        // Environment variables belong to the whole process, so leaving this one set would carry
        // this test's settings folder into later tests.
        qunsetenv("CATALOG_MACHINE_CONFIG_DIR");
    }

    // Writes the bytes as they are, one connection a line: server, database, user, password. The
    // tests call it before MakeForm(), so the list is in place when the form is created.
    void WriteList(const QByteArray &text) const
    {
        QFile file(installation->ListFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The dialog over the database module, counting its attempts.
    std::unique_ptr<TFrmConnect> MakeForm()
    {
        // The form gets its connecting function from outside, so the fixture can watch it. It also
        // refers to this fixture's storage and installation and must not outlive them.
        return std::make_unique<TFrmConnect>(storage, *installation,
                                             [this](const QString &server, const QString &database,
                                                    const QString &user, const QString &password) {
                                                 // Counted before Connect(), so an attempt that ends
                                                 // in an exception counts too. A count of 0 therefore
                                                 // means that the form gave up before calling this
                                                 // function.
                                                 ++attempts;
                                                 DmPartsBase()->Connect(server, database, user, password);
                                             });
    }

    // Looks a control up by its object name, which makes those names part of what the form must
    // keep. The failure message gives the name that was not found.
    template<class W> static W *Child(const TFrmConnect &form, const char *name)
    {
        W *widget = form.findChild<W *>(QLatin1StringView(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Returns the drop-down entries in their order, so a comparison also catches repeated and
    // misplaced ones.
    static QStringList Items(const TFrmConnect &form, const char *name)
    {
        QStringList items;
        const auto *box = Child<QComboBox>(form, name);
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
    static QString Memo(const TFrmConnect &form)
    {
        return Child<QPlainTextEdit>(form, "Memo1")->toPlainText();
    }
    static QString Password(const TFrmConnect &form) { return Child<QLineEdit>(form, "EdPassword")->text(); }
    static bool ControlsEnabled(const TFrmConnect &form)
    {
        for (const char *name :
             {"EdServer", "EdDatabase", "EdUsername", "EdPassword", "BitBtn1", "BitBtn2", "BitBtn3"}) {
            if (!Child<QWidget>(form, name)->isEnabled())
                return false;
        }
        return true;
    }
    // A sample catalogue on a file of its own, closed for the dialog; the
    // database module writes its change marker into it on disconnecting.
    QString Database(const QString &directory = QString())
    {
        // The databases are held by pointer, so growing the vector does not move them, and they
        // last until the fixture is destroyed. A given directory is used for files that a server
        // opens.
        databases.push_back(directory.isEmpty() ? std::make_unique<TFbTestDatabase>()
                                                : std::make_unique<TFbTestDatabase>(directory));
        databases.back()->LoadSample();
        databases.back()->Close();
        return databases.back()->Path();
    }

    // Gives the password field of the top line as it is stored, still protected, so a caller needs
    // Reveal() to compare it with what was typed. An empty list or a line that does not parse
    // gives an empty string.
    QString TopPassword(const TFrmConnect &form) const
    {
        const auto line = TConnectionLine::Parse(form.ConnectionsList()->Value().value(0));
        return line ? line->Password : QString();
    }

    // No box may wait for a user: an unexpected one fails the test.
    TDialogAnswererScope unexpected {[](const DialogRequest &request) {
        ADD_FAILURE() << "unexpected dialog: " << request.text.toStdString();
        return int(mrCancel);
    }};
    // Declared before the installation and the databases, so the folder is removed after they have
    // been destroyed.
    QTemporaryDir dir;
    std::unique_ptr<TInstallation> installation;
    TStorage storage;
    std::vector<std::unique_ptr<TFbTestDatabase>> databases;
    int attempts = 0;
};

} // namespace

TEST_F(FrmConnectTest, WithoutListAndSettingOffersTheDefaultConnection)
{
    const auto form = MakeForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Подключение"));
    // Status and hint are right before the window is shown; the field checks follow after show().
    EXPECT_EQ(form->StatusIndex(), Ready);
    EXPECT_EQ(Memo(*form), TFrmConnect::HintText(0));
    form->show();
    EXPECT_EQ(Items(*form, "EdServer"), QStringList {QStringLiteral("localhost")});
    EXPECT_EQ(Items(*form, "EdDatabase"), QStringList {QStringLiteral("Catalog.gdb")});
    EXPECT_EQ(Items(*form, "EdUsername"), QStringList {QStringLiteral("SYSDBA")});
    EXPECT_EQ(Password(*form), QStringLiteral("qopvently"));
    // The default password has nine characters, so the field must display nine stars while text()
    // still holds the real value.
    EXPECT_EQ(Child<QLineEdit>(*form, "EdPassword")->displayText(), QString(9, u'*'));
    // focusWidget() asks the form which of its children holds the focus, which works even if the
    // window is not the active one.
    EXPECT_EQ(form->focusWidget(), Child<QWidget>(*form, "BitBtn1"));
    EXPECT_EQ(FindHelpContext(Child<QWidget>(*form, "EdServer")), 10); // F1 opens topic 10

    // Tab order: Connect, server, database, user, password, Exit, Auto, hint.
    QStringList order;
    // The walk starts at the Connect button and takes eight stops. The focus chain is a ring that
    // also holds widgets that take no focus or have no object name; the inner loop passes over
    // these.
    QWidget *widget = Child<QWidget>(*form, "BitBtn1");
    for (int i = 0; i < 8; ++i, widget = widget->nextInFocusChain()) {
        while (widget->focusPolicy() == Qt::NoFocus || !widget->objectName().size())
            widget = widget->nextInFocusChain();
        order << widget->objectName();
    }
    EXPECT_EQ(order,
              (QStringList {"BitBtn1", "EdServer", "EdDatabase", "EdUsername", "EdPassword", "BitBtn2",
                            "BitBtn3", "Memo1"}));
}

TEST_F(FrmConnectTest, OpensCentredOnTheMainWindowThatIsStillBeingMaximised)
{
    // Asked to maximise, but the window manager has not answered yet: the
    // window still has its restored size.
    QWidget mainWindow;
    // The restored window is small and sits in the screen's corner, with its centre near (150,
    // 100). On a 1280 by 800 screen the middle is near (640, 400), so a dialog centred on the old
    // geometry would miss by hundreds of pixels.
    mainWindow.setGeometry(0, 0, 300, 200);
    mainWindow.setWindowState(Qt::WindowMaximized);
    const auto form = MakeForm();
    // setParent() resets the window flags unless they are passed along; without them the dialog
    // would become a plain child inside the main window.
    form->setParent(&mainWindow, form->windowFlags());
    form->show();
    const QPoint offset = form->frameGeometry().center() - mainWindow.screen()->availableGeometry().center();
    // Two pixels are allowed for rounding when odd sizes are halved.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();
}

TEST_F(FrmConnectTest, WithoutADefaultPasswordTheDefaultConnectionIsStillOffered)
{
    // Replaces the password stored by SetUp() with an empty one, before the form is made. Server,
    // database and user must still be offered, with only the password field left blank.
    StoreDefaultPassword(dir, QString());
    const auto form = MakeForm();
    form->show();
    EXPECT_EQ(Items(*form, "EdServer"), QStringList {QStringLiteral("localhost")});
    EXPECT_EQ(Items(*form, "EdDatabase"), QStringList {QStringLiteral("Catalog.gdb")});
    EXPECT_EQ(Items(*form, "EdUsername"), QStringList {QStringLiteral("SYSDBA")});
    EXPECT_EQ(Child<QComboBox>(*form, "EdServer")->currentText(), QStringLiteral("localhost"));
    EXPECT_EQ(Password(*form), QString());
}

TEST_F(FrmConnectTest, FieldHintsNeverShowThePassword)
{
    const auto form = MakeForm();
    form->show();
    // Focus events go to widgets of the active window only, and the hint follows the focus, so the
    // form has to be made active first.
    QApplication::setActiveWindow(form.get());
    const std::pair<const char *, int> fields[] = {
        {"EdServer", 1}, {"EdDatabase", 2}, {"EdUsername", 3}, {"EdPassword", 4}};
    for (const auto &[name, hint] : fields) {
        Child<QWidget>(*form, name)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(Memo(*form), TFrmConnect::HintText(hint)) << name;
    }
    EXPECT_TRUE(
        TFrmConnect::HintText(4).startsWith(QStringLiteral("Введите пароль выбранного пользователя.")));
    EXPECT_FALSE(TFrmConnect::HintText(4).contains(QStringLiteral("qopvently")));
    // A number without a hint of its own falls back to the general hint 0.
    EXPECT_EQ(TFrmConnect::HintText(99), TFrmConnect::HintText(0));
}

TEST_F(FrmConnectTest, FillsFromTheListFileEachValueOnce)
{
    // Line two repeats the server and the user in another case, so "srv1" and "SYSDBA" keep their
    // first spelling and only its database is new. Line three adds "srv2" and "GUEST" but repeats
    // a database. Line four has no password and adds nothing to any box.
    WriteList("srv1,/data/a.fdb,SYSDBA,first\n"
              "SRV1,/data/b.fdb,sysdba,second\n"
              "srv2,/data/a.fdb,GUEST,third\n"
              "srv3,/data/c.fdb,NOPASS,\n");
    const auto form = MakeForm();
    form->show();
    EXPECT_EQ(Items(*form, "EdServer"), (QStringList {"srv1", "srv2"}));
    EXPECT_EQ(Items(*form, "EdDatabase"), (QStringList {"/data/a.fdb", "/data/b.fdb"}));
    EXPECT_EQ(Items(*form, "EdUsername"), (QStringList {"SYSDBA", "GUEST"}));
    EXPECT_EQ(Password(*form), QStringLiteral("first")); // a plain password of a hand-written list
    EXPECT_EQ(Child<QComboBox>(*form, "EdServer")->currentText(), QStringLiteral("srv1"));
    // The file supplied the default, not a stored value.
    EXPECT_EQ(form->ConnectionsList()->Def().size(), 4);
    // All four lines are in the default value, including the one without a password: leaving it
    // out concerns the fields, not the list itself.
    EXPECT_TRUE(form->ConnectionsList()->IsDefault());
}

TEST_F(FrmConnectTest, ALongListFillsEachValueOnce)
{
    // 300,000 lines: a fill that compared each line with every earlier one
    // would not end within the test's time.
    constexpr int count = 300000;
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "srv" + QByteArray::number(i % 1000) + ",/data/" + QByteArray::number(i) + ".fdb,"
            + (i % 2 ? "SYSDBA" : "sysdba") + ",p" + QByteArray::number(i) + "\n";
    WriteList(text);
    const auto form = MakeForm();
    form->show();
    const QStringList servers = Items(*form, "EdServer");
    const QStringList databases = Items(*form, "EdDatabase");
    EXPECT_EQ(servers.size(), 1000);
    EXPECT_EQ(servers.value(999), QStringLiteral("srv999"));
    EXPECT_EQ(databases.size(), count);
    EXPECT_EQ(databases.value(count - 1), QStringLiteral("/data/299999.fdb"));
    EXPECT_EQ(Items(*form, "EdUsername"), QStringList {QStringLiteral("sysdba")});
    EXPECT_EQ(Password(*form), QStringLiteral("p0"));
}

TEST_F(FrmConnectTest, AStoredSettingWinsOverTheListFile)
{
    WriteList("srv1,/data/a.fdb,SYSDBA,first\n");
    TRegStorage stored;
    // Two storage objects share this key. The first writes the setting and saves it, the second
    // loads it as a newly started program would.
    stored.SetKey(QStringLiteral("\\Software\\VELT_Catalog_3"));
    stored.Reg(QStringLiteral("ConnectionsList"), QStringList())
        ->SetValue(
            {QString(QStringLiteral("mine,/my.fdb,ME,")
                     + installation->Protection().Protect(QStringLiteral("own"), TProtectionScope::User))});
    stored.Save();

    TRegStorage settings;
    settings.SetKey(QStringLiteral("\\Software\\VELT_Catalog_3"));
    // The form is created before Load() and shown after it, so values that arrive in between must
    // still reach the fields. The connecting function does nothing, as this test makes no
    // connection.
    TFrmConnect form(settings, *installation, [](auto &&...) {});
    settings.Load();
    form.show();
    EXPECT_EQ(Items(form, "EdServer"), QStringList {QStringLiteral("mine")});
    // The setting holds the password in protected form; the field gets it revealed.
    EXPECT_EQ(Password(form), QStringLiteral("own"));
}

TEST_F(FrmConnectTest, ASuccessGoesOnTopWithTheUsersProtectedPassword)
{
    const QString path = Database();
    // The second line is the same connection that is made below, with an empty server, the user in
    // capitals and an old password.
    WriteList(QByteArray("srv,/elsewhere.fdb,SYSDBA,handwritten\n,") + QFile::encodeName(path)
              + ",SYSDBA,old\n");
    const auto form = MakeForm();
    form->show();
    // An empty server name opens the file directly. The user differs from the stored line only in
    // case, so the two count as one connection.
    EXPECT_TRUE(form->ConnectFields(QString(), path, QStringLiteral("sysdba"), QStringLiteral("typed")));
    EXPECT_TRUE(DmPartsBase()->Connected());

    // Moved to the top rather than repeated; no password left in the clear.
    const QStringList lines = form->ConnectionsList()->Value();
    ASSERT_EQ(lines.size(), 2);
    // The top line takes the user's name as typed this time, and {u1} marks a protected password.
    EXPECT_TRUE(lines.at(0).startsWith(QString(u',' + path + QStringLiteral(",sysdba,{u1}"))));
    EXPECT_EQ(installation->Protection().Reveal(TopPassword(*form)), QStringLiteral("typed"));
    // The line that was not used is rewritten as well: its handwritten password is protected
    // together with the new one.
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("srv,/elsewhere.fdb,SYSDBA,{u1}")));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("handwritten")));
}

TEST_F(FrmConnectTest, ElevenConnectionsKeepTheLastTen)
{
    QStringList paths;
    // Each path is a separate file, so no two of the eleven connections can merge into one line.
    for (int i = 1; i <= 11; ++i)
        paths << Database();
    const auto form = MakeForm();
    for (const QString &path : paths)
        ASSERT_TRUE(form->ConnectFields(QString(), path, QStringLiteral("SYSDBA"), QStringLiteral("p")));
    const QStringList lines = form->ConnectionsList()->Value();
    ASSERT_EQ(lines.size(), 10);
    // The newest connection, index 10, is on top. Index 0 has been pushed out, which leaves index
    // 1 at the bottom.
    EXPECT_TRUE(lines.first().startsWith(QString(u',' + paths.at(10) + u',')));
    EXPECT_TRUE(lines.last().startsWith(QString(u',' + paths.at(1) + u',')));
}

TEST_F(FrmConnectTest, ConnectButtonClosesWithOkAfterSuccess)
{
    const QString path = Database();
    const auto form = MakeForm();
    form->show();
    // The form opens with "localhost" filled in; it has to be cleared so that the file is opened
    // without a server. User and password stay at their defaults.
    Child<QComboBox>(*form, "EdServer")->setEditText(QString());
    Child<QComboBox>(*form, "EdDatabase")->setEditText(path);
    // click() runs the whole attempt before it returns, so the result can be read on the next
    // line.
    Child<QPushButton>(*form, "BitBtn1")->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->StatusIndex(), Connected);
    EXPECT_TRUE(ControlsEnabled(*form));
}

TEST_F(FrmConnectTest, ConnectionLinesNeedFourFieldsAndAcceptProtectedPasswords)
{
    const QString path = Database();
    const auto form = MakeForm();
    // The three refused lines have too few fields, an empty password, and a protected password
    // that cannot be revealed. The zero attempts below show that they are turned down before the
    // connecting function is called.
    EXPECT_FALSE(form->ConnectLine(QString(u',' + path + QStringLiteral(",SYSDBA"))));
    EXPECT_FALSE(form->ConnectLine(QString(u',' + path + QStringLiteral(",SYSDBA,"))));
    EXPECT_FALSE(form->ConnectLine(QString(u',' + path + QStringLiteral(",SYSDBA,{u1}damaged"))));
    EXPECT_EQ(attempts, 0);
    const QString hidden =
        installation->Protection().Protect(QStringLiteral("secret"), TProtectionScope::User);
    EXPECT_TRUE(form->ConnectLine(QString(u',' + path + QStringLiteral(",SYSDBA,") + hidden)));
    EXPECT_EQ(attempts, 1);
}

TEST_F(FrmConnectTest, AutoTriesTheListInOrder)
{
    const QString path = Database();
    const auto form = MakeForm();
    form->show();

    // Nothing to try: an empty list, a line without a password, a damaged
    // protected password. The dialog says so instead of "connecting".
    for (const QStringList &lines : {QStringList(), QStringList {QStringLiteral(",/x.fdb,SYSDBA,")},
                                     QStringList {QStringLiteral(",/x.fdb,SYSDBA,{u1}AAAA")}}) {
        // Set after show(), so the button must work from the list as it is now and not from a copy
        // taken when the form opened.
        form->ConnectionsList()->SetValue(lines);
        Child<QPushButton>(*form, "BitBtn3")->click();
        EXPECT_NE(form->result(), QDialog::Accepted);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(ControlsEnabled(*form));
        EXPECT_EQ(attempts, 0);
        // The status must leave Ready even though no attempt was made, and hint 13 tells the user
        // why nothing happened.
        EXPECT_EQ(form->StatusIndex(), OtherError) << lines.join(u' ').toStdString();
        EXPECT_EQ(Memo(*form), TFrmConnect::HintText(13));
    }

    const QString good = QString(u',' + path + QStringLiteral(",SYSDBA,p"));
    // The missing file is attempt one and fails, the line without a password is skipped, and the
    // good line is attempt two. Had the search stopped at the first failure, the good line would
    // not be reached.
    form->ConnectionsList()->SetValue(
        {QString(u',' + dir.filePath(QStringLiteral("missing.fdb")) + QStringLiteral(",SYSDBA,p")),
         QStringLiteral(",/x.fdb,SYSDBA,"), good});
    EXPECT_TRUE(form->AutoConnect());
    EXPECT_EQ(attempts, 2); // the line without a password is no connection
    // The connection that worked moves from third place to the top, just as one typed by hand
    // would.
    EXPECT_TRUE(form->ConnectionsList()->Value().first().startsWith(QString(u',' + path + u',')));
}

TEST_F(FrmConnectTest, ServerErrorsShowTheirHintsAndPictures)
{
    TFbTestServer &server = TFbTestServer::Instance();
    // Made in the server's data folder, because here the file is opened through the server.
    const QString path = Database(server.DataDir());
    const auto form = MakeForm();
    form->show();

    // Three failures follow on one form, so each must replace the hint and the status of the one
    // before: 11 for a missing database, 12 for a refused login, 10 for a server that cannot be
    // reached.
    EXPECT_FALSE(form->ConnectFields(server.Server(),
                                     QDir(server.DataDir()).filePath(QStringLiteral("none.fdb")),
                                     server.User(), server.Password()));
    EXPECT_EQ(Memo(*form), TFrmConnect::HintText(11));
    EXPECT_EQ(form->StatusIndex(), DatabaseError);

    EXPECT_FALSE(form->ConnectFields(server.Server(), path, server.User(), QStringLiteral("wrong")));
    EXPECT_EQ(Memo(*form), TFrmConnect::HintText(12));
    EXPECT_EQ(form->StatusIndex(), LoginError);
    EXPECT_FALSE(Memo(*form).contains(QStringLiteral("wrong")));

    // The port follows the host after a slash. Nothing listens on this one, so the failure
    // concerns the server and not the database.
    EXPECT_FALSE(form->ConnectFields(QStringLiteral("127.0.0.1/%1").arg(FbTestUnusedPort()), path,
                                     server.User(), server.Password()));
    EXPECT_EQ(Memo(*form), TFrmConnect::HintText(10));
    EXPECT_EQ(form->StatusIndex(), ServerError);

    EXPECT_TRUE(form->ConnectionsList()->IsDefault()); // failures add nothing
    EXPECT_TRUE(form->ConnectFields(server.Server(), path, server.User(), server.Password()));
    // The default connection and the new one: the three failures before left no lines behind.
    EXPECT_EQ(form->ConnectionsList()->Value().size(), 2);
}

TEST_F(FrmConnectTest, AHostThatDropsPacketsFailsWhileTheWindowRepaints)
{
    const TFbTestSilentPort silent(TFbTestSilentPort::Kind::DropsPackets);
    const auto form = MakeForm();
    form->show();
    const TFbTestRepaints window;
    EXPECT_FALSE(form->ConnectFields(QStringLiteral("127.0.0.1/%1").arg(silent.Port()),
                                     QStringLiteral("/x.fdb"), QStringLiteral("SYSDBA"),
                                     QStringLiteral("p")));
    EXPECT_EQ(Memo(*form), TFrmConnect::HintText(10));
    EXPECT_EQ(form->StatusIndex(), ServerError);
    // ConnectFields() blocks its caller for the whole wait, so these paints can only come from
    // events handled inside it.
    EXPECT_GT(window.Paints(), 10); // the event loop ran all along
    // The form finds out that the host does not answer before it calls the connecting function, so
    // no attempt is counted.
    EXPECT_EQ(attempts, 0);
}

TEST_F(FrmConnectTest, AServerThatNeverAnswersTheAttachFailsAndDropsTheKeysPressedMeanwhile)
{
    const TFbTestSilentPort silent(TFbTestSilentPort::Kind::Accepts);

    const auto form = MakeForm();
    form->show();
    const TFbTestRepaints window;
    // Arranged beforehand, because the next call does not return until the wait is over; the key
    // has to arrive during it.
    FbTestPressEscLater(form.get());
    EXPECT_FALSE(form->ConnectFields(QStringLiteral("127.0.0.1/%1").arg(silent.Port()),
                                     QStringLiteral("/x.fdb"), QStringLiteral("SYSDBA"),
                                     QStringLiteral("p")));
    EXPECT_EQ(Memo(*form), TFrmConnect::HintText(10));
    EXPECT_EQ(form->StatusIndex(), ServerError);
    EXPECT_GT(window.Paints(), 10);
    // This port accepts the connection and then stays silent, so the form does get as far as the
    // connecting function, unlike with a host that drops packets.
    EXPECT_EQ(attempts, 1);
    // The Esc pressed during the wait is not replayed now.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
    // QDialog::Rejected is 0 as well, so this value alone would not reveal a replayed Esc; the
    // visibility check above does.
    EXPECT_EQ(form->result(), 0);
}

TEST_F(FrmConnectTest, OtherDatabaseErrorsShowTheServersText)
{
    QFile notADatabase(dir.filePath(QStringLiteral("text.fdb")));
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    // The file exists but holds no database, so the error is none of the three that have a hint of
    // their own.
    notADatabase.write(QByteArray(8192, 'x'));
    // Closing writes the buffered bytes to disk before the database engine opens the file.
    notADatabase.close();
    const auto form = MakeForm();
    EXPECT_FALSE(form->ConnectFields(QString(), notADatabase.fileName(), QStringLiteral("SYSDBA"),
                                     QStringLiteral("p")));
    // The first line names the error's class and the server's text follows after the line break;
    // only the fixed part is compared.
    EXPECT_TRUE(Memo(*form).startsWith(QStringLiteral("Ошибка: EFbDatabaseError\n")))
        << Memo(*form).toStdString();
    EXPECT_EQ(form->StatusIndex(), OtherError);
    EXPECT_TRUE(form->ConnectionsList()->IsDefault());
}
