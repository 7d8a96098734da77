// The database and proxy settings frames.
#include "FrmEdDatabaseUnit.h"
#include "FrmEdProxyUnit.h"

#include <ChangesHandlerUnit.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// The frames as a program derives them: the test is a function.
struct TTestHook {
    std::function<bool()> test = [] { return true; };
    // Counts the attempts, so a test can show that a bad setting was refused before any connection
    // was tried.
    int tests = 0;
    bool Call()
    {
        ++tests;
        return test();
    }
};

// Overrides only the connection test, so the controls and the log are those of the real frame.
// Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class TTestedDatabase : public TFrmEdDatabase, public TTestHook {
    Q_OBJECT
protected:
    bool TestConnection() override { return Call(); }
};

class TTestedProxy : public TFrmEdProxy, public TTestHook {
    Q_OBJECT
protected:
    bool TestConnection() override { return Call(); }
};

// The controls whose edits the change tracker saw, in order.
QList<QObject *> ChangesOf(TEditFrame &frame, const std::function<void()> &edits)
{
    QList<QObject *> seen;
    TChangesHandler *handler = frame.ChangesHandler();
    handler->SetOnChanged([&](TChangesHandler *h, QObject *object) {
        seen << object;
        // Clears the flag after each report so that the next edit is reported as a change of its
        // own.
        h->ResetChangedFlag();
    });
    edits();
    // The callback refers to the local list, so it must be taken off before the function returns.
    handler->SetOnChanged(nullptr);
    return seen;
}

void Type(QWidget *control, const char *text)
{
    // An editable combo box takes its text in an inner line edit, so the keys are sent there;
    // other controls get them directly.
    auto *box = qobject_cast<QComboBox *>(control);
    QTest::keyClicks(box ? static_cast<QWidget *>(box->lineEdit()) : control, QString::fromUtf8(text));
}

TEST(FrmEdDatabase, EveryEditReachesTheChangeTrackerAndThePasswordIsMasked)
{
    TTestedDatabase frame;
    frame.show();
    EXPECT_EQ(frame.EdPassword->echoMode(), QLineEdit::Password);
    // The password field must not be a combo box, whose list could show entries in plain text.
    EXPECT_EQ(frame.findChild<QComboBox *>("EdPassword"), nullptr);
    EXPECT_EQ(frame.EdLib->itemText(0), "libfbclient.so.2");

    // Values set by the program are no edits.
    EXPECT_TRUE(ChangesOf(frame, [&] {
                    frame.SetParamDBName("server:/srv/db.fdb");
                    frame.SetParamUserName("SYSDBA");
                    frame.SetParamPassword("secret");
                }).isEmpty());

    const QList<QObject *> seen = ChangesOf(frame, [&] {
        for (QWidget *control : std::initializer_list<QWidget *> {frame.EdLib, frame.EdHost, frame.EdDB,
                                                                  frame.EdUser, frame.EdPassword})
            Type(control, "x");
        // Emits the signal of picking an item from the list without changing the text. It accounts
        // for the second EdHost at the end of the expected order.
        frame.EdHost->activated(0);
    });
    EXPECT_EQ(seen,
              (QList<QObject *> {frame.EdLib, frame.EdHost, frame.EdDB, frame.EdUser, frame.EdPassword,
                                 frame.EdHost}));
    // The typed "x" went after the password set earlier, "secret", so typing extends the value.
    EXPECT_EQ(frame.GetParamPassword(), "secretx");
}

TEST(FrmEdDatabase, DatabaseNamesSplitIntoServerAndPath)
{
    TTestedDatabase frame;
    const struct {
        const char *name, *host, *db, *back;
    } cases[] = {
        {"C:\\Base\\cat.fdb", "Локальная база", "C:\\Base\\cat.fdb", "C:\\Base\\cat.fdb"},
        {"/var/lib/cat.fdb", "Локальная база", "/var/lib/cat.fdb", "/var/lib/cat.fdb"},
        {"server:C:\\Base\\cat.fdb", "server", "C:\\Base\\cat.fdb", "server:C:\\Base\\cat.fdb"},
        {"10.0.0.5/3051:/srv/cat.fdb", "10.0.0.5/3051", "/srv/cat.fdb", "10.0.0.5/3051:/srv/cat.fdb"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frame.SetParamDBName(QString::fromUtf8(c.name));
        EXPECT_EQ(frame.EdHost->currentText(), QString::fromUtf8(c.host));
        EXPECT_EQ(frame.EdDB->currentText(), QString::fromUtf8(c.db));
        EXPECT_EQ(frame.GetParamDBName(), QString::fromUtf8(c.back));
    }
    // The label of the local database is recognised in any letter case, and the name then has no
    // server part. The path is still the one from the last case.
    frame.EdHost->setEditText("локальная БАЗА");
    EXPECT_EQ(frame.GetParamDBName(), "/srv/cat.fdb");

    const int index = frame.AddDBName("/x.fdb");
    // Adding a name already in the list gives back its index and makes no second entry.
    EXPECT_EQ(frame.AddDBName("/x.fdb"), index);
    EXPECT_EQ(frame.EdDB->findText("/x.fdb"), index);

    // The default fills the password only while it is empty; after "own" has been set, the same
    // call changes nothing.
    frame.SetDefaultPassword("masterkey");
    EXPECT_EQ(frame.GetParamPassword(), "masterkey");
    frame.SetParamPassword("own");
    frame.SetDefaultPassword("masterkey");
    EXPECT_EQ(frame.GetParamPassword(), "own");
}

TEST(FrmEdDatabase, TheCheckLogsTheOutcomeAndTheErrorOfTheTest)
{
    TTestedDatabase frame;
    frame.BitBtn1->click();
    EXPECT_EQ(frame.LogText(), "Подключение...\nПодключение успешно завершено!");

    // An exception from the test is caught by the frame: its text goes into the log before the
    // failure line. The log starts anew on each click, and the button can be used again
    // afterwards.
    frame.test = []() -> bool { throw std::runtime_error("сервер не отвечает"); };
    frame.BitBtn1->click();
    EXPECT_EQ(frame.LogText(), "Подключение...\nсервер не отвечает\nОшибка подключения!");
    EXPECT_TRUE(frame.BitBtn1->isEnabled());
}

TEST(FrmEdProxy, EditsAreTrackedAndOnlyPortsFrom1To65535AreTried)
{
    TTestedProxy frame;
    frame.show();
    const QList<QObject *> seen = ChangesOf(frame, [&] {
        frame.EdEnabled->click();
        for (QWidget *control :
             std::initializer_list<QWidget *> {frame.EdHost, frame.EdPort, frame.EdUser, frame.EdPassword})
            Type(control, "1");
    });
    EXPECT_EQ(
        seen,
        (QList<QObject *> {frame.EdEnabled, frame.EdHost, frame.EdPort, frame.EdUser, frame.EdPassword}));
    EXPECT_EQ(frame.EdPassword->echoMode(), QLineEdit::Password);

    // Zero, a negative number, a word, an empty string and one past the largest port. Each is
    // refused before the test runs, so the attempt count stays 0 through the whole loop.
    for (const char *port : {"0", "-1", "порт", "", "65536"}) {
        SCOPED_TRACE(port);
        frame.SetParamPort(QString::fromUtf8(port));
        frame.BitBtn1->click();
        EXPECT_EQ(frame.tests, 0);
        EXPECT_TRUE(frame.LogText().startsWith(QStringLiteral("Установка конфигурации...\n")));
        // One line break means the heading and a single line after it, with no line about
        // connecting.
        EXPECT_EQ(frame.LogText().count(u'\n'), 1);
    }
    // With the proxy off the check still tries a connection, and the log says that it goes without
    // one.
    frame.SetParamEnabled(false);
    frame.SetParamPort("3128");
    frame.BitBtn1->click();
    EXPECT_EQ(frame.tests, 1);
    EXPECT_EQ(frame.LogText(),
              "Установка конфигурации...\nПодключение (без использования proxy)...\n"
              "Подключение успешно завершено!");
    frame.SetParamEnabled(true);
    // Returning false without throwing leaves no error text, so the failure line follows directly.
    frame.test = [] { return false; };
    frame.BitBtn1->click();
    EXPECT_EQ(frame.LogText(),
              "Установка конфигурации...\nПодключение (через proxy)...\nОшибка подключения!");
}

TEST(FrmEdProxy, DockedTheFrameTakesTheTopOfItsParentAndShowsEveryField)
{
    QWidget parent;
    parent.resize(600, 400);
    TTestedProxy frame;
    // Docked before the parent is shown; the sizes are read only after show, when the layout has
    // been applied.
    frame.DockIn(&parent);
    parent.show();
    EXPECT_EQ(Align(&frame), alTop);
    EXPECT_GE(frame.height(), 134);
    // Below its minimum size hint the layout would have to squeeze or cut off fields.
    EXPECT_GE(frame.height(), frame.minimumSizeHint().height());
    EXPECT_EQ(frame.width(), parent.contentsRect().width());
}

} // namespace

#include "test_FrmEdConnection.moc"
