// Connection lines, the list of recent connections and the list file.
#include "ConnectionList.h"

#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Checks connection lines as text, the list of recent ones in memory and the list file on disk.
// The plain tests need only strings; the fixture adds a temporary folder, raw access to file bytes
// and a password protection with its own keys. Several tests write through ConnectionList, then
// look at the bytes as well as at what ReadFile returns, so that an error made alike in writing
// and reading would still show. Protected passwords are compared by their scope mark and by what
// Reveal gives back.
class ConnectionListTest : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return dir.filePath(name); }
    QByteArray Bytes(const QString &name) const
    {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(Path(name));
        // A failed ASSERT leaves only this helper; the calling test goes on. The file is closed,
        // and so flushed, on return.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Must stay above the protection, whose initializer already builds its key paths from this
    // folder.
    QTemporaryDir dir;
    TPasswordProtection protection {Path(QStringLiteral("user/key")), Path(QStringLiteral("machine/key"))};
};

// The default password serves the tests in which its value does not matter.
TConnectionLine Line(const QString &server, const QString &database, const QString &user,
                     const QString &password = QStringLiteral("x"))
{
    return TConnectionLine {server, database, user, password};
}

} // namespace

TEST(ConnectionLine, ParsesFourFieldsAndRejectsShortLines)
{
    struct Case {
        const char *text;
        bool valid;
        const char *server, *database, *user, *password;
    };
    // Fields past the fourth are dropped, so "extra" and "more" vanish. An empty server is
    // allowed, but an empty password at the end makes the whole line invalid.
    const Case cases[] = {
        {"srv,/db/cat.fdb,SYSDBA,secret", true, "srv", "/db/cat.fdb", "SYSDBA", "secret"},
        {",/db/cat.fdb,SYSDBA,secret", true, "", "/db/cat.fdb", "SYSDBA", "secret"},
        {"srv,db,user,pw,extra,more", true, "srv", "db", "user", "pw"},
        {"srv,db,user,", false, "", "", "", ""}, // the empty password yields no field
        {"srv,db,user", false, "", "", "", ""},
        {"", false, "", "", "", ""},
        {"Сервер,База,Пользователь,Пароль", true, "Сервер", "База", "Пользователь", "Пароль"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto line = TConnectionLine::Parse(QString::fromUtf8(c.text));
        // Ends the test on a mismatch, because reading the fields of an empty optional below would
        // be undefined.
        ASSERT_EQ(line.has_value(), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(line->Server, QString::fromUtf8(c.server));
        EXPECT_EQ(line->Database, QString::fromUtf8(c.database));
        EXPECT_EQ(line->User, QString::fromUtf8(c.user));
        EXPECT_EQ(line->Password, QString::fromUtf8(c.password));
    }
    // The way back to text keeps the comma of an empty server; without it the path would move into
    // the server's place.
    EXPECT_EQ(Line(QString(), QStringLiteral("/a"), QStringLiteral("U"), QStringLiteral("p")).ToString(),
              QStringLiteral(",/a,U,p"));
}

TEST(ConnectionLine, SameConnectionIgnoresPasswordAndCaseOfServerAndUser)
{
    const TConnectionLine base = Line(QStringLiteral("Host"), QStringLiteral("/Data/Cat.fdb"),
                                      QStringLiteral("sysdba"), QStringLiteral("one"));
    EXPECT_TRUE(base.SameConnection(Line(QStringLiteral("HOST"), QStringLiteral("/Data/Cat.fdb"),
                                         QStringLiteral("SYSDBA"), QStringLiteral("two"))));
    // Only the path's letter case differs here, and that already makes another connection, as file
    // names can differ by case alone.
    EXPECT_FALSE(base.SameConnection(Line(QStringLiteral("Host"), QStringLiteral("/data/cat.fdb"),
                                          QStringLiteral("sysdba"), QStringLiteral("one"))));
    // The path and the user agree, so the server alone decides.
    EXPECT_FALSE(base.SameConnection(
        Line(QStringLiteral("Other"), QStringLiteral("/Data/Cat.fdb"), QStringLiteral("sysdba"))));
}

TEST(ConnectionList, AddRecentMovesTheSameConnectionAndKeepsTen)
{
    QStringList lines;
    // Adds h0 to h10, newest first; the eleventh pushes out the oldest, h0, which leaves h10 at
    // the top and h1 at the end.
    for (int i = 0; i < 11; ++i)
        ConnectionList::AddRecent(
            Line(QStringLiteral("h%1").arg(i), QStringLiteral("/db"), QStringLiteral("U")), lines);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.first(), QStringLiteral("h10,/db,U,x"));
    EXPECT_EQ(lines.last(), QStringLiteral("h1,/db,U,x"));

    // The same connection with a new password, spelled in other letters,
    // moves to the top instead of being repeated.
    ConnectionList::AddRecent(
        Line(QStringLiteral("H5"), QStringLiteral("/db"), QStringLiteral("u"), QStringLiteral("new")), lines);
    EXPECT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.first(), QStringLiteral("H5,/db,u,new"));
    // Would be 2 if the old "h5,/db,U,x" had stayed beside the new line.
    EXPECT_EQ(lines.filter(QStringLiteral("5,")).size(), 1);
    // The former first line has moved down by one, and the rest keep their order.
    EXPECT_EQ(lines.at(1), QStringLiteral("h10,/db,U,x"));
}

TEST_F(ConnectionListTest, FileIsWindows1251WithOneLinePerLine)
{
    const QStringList lines {QStringLiteral("сервер,/база/кат.fdb,SYSDBA,x"), QStringLiteral(",/b,U,y")};
    ConnectionList::WriteFile(Path(QStringLiteral("Catalog.dbs")), lines);
    const QByteArray bytes = Bytes(QStringLiteral("Catalog.dbs"));
    // One byte per letter: the six letters of "сервер" are F1 E5 F0 E2 E5 F0 in Windows-1251. In
    // UTF-8 they would take twelve bytes.
    EXPECT_TRUE(bytes.startsWith("\xF1\xE5\xF0\xE2\xE5\xF0,")) << bytes.toHex().constData();
    EXPECT_EQ(ConnectionList::ReadFile(Path(QStringLiteral("Catalog.dbs"))), lines);

    // Lists written on Windows end their lines with CR LF.
    Write(QStringLiteral("crlf.dbs"), "a,b,c,d\r\n\xCF,q,r,s\r\n");
    // The CR must not stay on the last field, where it would become part of the password. The byte
    // CF is "П".
    EXPECT_EQ(ConnectionList::ReadFile(Path(QStringLiteral("crlf.dbs"))),
              (QStringList {QStringLiteral("a,b,c,d"), QStringLiteral("П,q,r,s")}));

    // A missing file is simply an empty list, as before the first connection, whereas a file that
    // cannot be written is an error.
    EXPECT_TRUE(ConnectionList::ReadFile(Path(QStringLiteral("missing.dbs"))).isEmpty());
    EXPECT_THROW(ConnectionList::WriteFile(Path(QStringLiteral("no/such/dir.dbs")), lines), EConnectionList);
    // A character outside the code page would be written as something else.
    EXPECT_THROW(ConnectionList::WriteFile(Path(QStringLiteral("x.dbs")), {QStringLiteral("€€€ 中,b,c,d")}),
                 EConnectionList);
    // The euro sign has a place in Windows-1251 but "中" has none, and one such character refuses
    // the whole list. The check has to come before the file is created.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("x.dbs"))));
}

// Takes one line of each kind: plain, protected for the machine, protected for the user, and no
// connection at all. The first two must end up in the user's scope, the last two must come back as
// they were.
TEST_F(ConnectionListTest, ProtectedRewritesPlainPasswordsOnly)
{
    const QString machine = protection.Protect(QStringLiteral("m"), TProtectionScope::Machine);
    const QString user = protection.Protect(QStringLiteral("u"), TProtectionScope::User);
    const QStringList lines {QStringLiteral("h,/a,U,plain"), QStringLiteral(",/b,U,") + machine,
                             QStringLiteral(",/c,U,") + user, QStringLiteral("no connection")};
    const QStringList result = ConnectionList::Protected(lines, protection, TProtectionScope::User);
    ASSERT_EQ(result.size(), 4);
    const QString expected[] = {QStringLiteral("plain"), QStringLiteral("m"), QStringLiteral("u")};
    // Stops before the fourth line, which does not parse.
    for (int i = 0; i < 3; ++i) {
        const auto line = TConnectionLine::Parse(result.at(i));
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->Password.startsWith(QStringLiteral("{u1}"))) << i;
        EXPECT_EQ(protection.Reveal(line->Password), expected[i]);
    }
    // The whole text is compared, so protecting the same password anew would be noticed if it gave
    // another text.
    EXPECT_EQ(result.at(2), lines.at(2)); // already the user's: unchanged
    EXPECT_EQ(result.at(3), lines.at(3));
}

// Registers into a missing file first, then into one with a hand-written line, and last with paths
// that must be refused.
TEST_F(ConnectionListTest, RegisterDatabaseAddsAProtectedLocalLineOnTop)
{
    const QString file = Path(QStringLiteral("Catalog.dbs"));
    ConnectionList::RegisterDatabase(file, QStringLiteral("/srv/база.fdb"), QStringLiteral("qopvently"),
                                     protection);
    QStringList lines = ConnectionList::ReadFile(file);
    ASSERT_EQ(lines.size(), 1);
    auto line = TConnectionLine::Parse(lines.first());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Server, QString());
    EXPECT_EQ(line->Database, QStringLiteral("/srv/база.fdb"));
    EXPECT_EQ(line->User, QStringLiteral("SYSDBA"));
    EXPECT_TRUE(line->Password.startsWith(QStringLiteral("{m1}")));
    // Looks at the raw bytes, so the plain password may not appear anywhere in the file, not just
    // in the parsed field.
    EXPECT_FALSE(Bytes(QStringLiteral("Catalog.dbs")).contains("qopvently"));
    EXPECT_EQ(protection.Reveal(line->Password), QStringLiteral("qopvently"));

    // A hand-written line keeps its place below and loses its plain password.
    Write(QStringLiteral("Catalog.dbs"), "host,/x.fdb,USER,handwritten\n");
    ConnectionList::RegisterDatabase(file, QStringLiteral("/y.fdb"), QStringLiteral("qopvently"), protection);
    lines = ConnectionList::ReadFile(file);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral(",/y.fdb,SYSDBA,{m1}")));
    // The older line is protected for the machine too, not for the user who happens to register
    // the database.
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("host,/x.fdb,USER,{m1}")));
    EXPECT_FALSE(Bytes(QStringLiteral("Catalog.dbs")).contains("handwritten"));

    // A comma or a line break would shift the fields or add a line.
    for (const QString &bad :
         {QStringLiteral("/a,b.fdb"), QStringLiteral("/a\nb.fdb"), QStringLiteral("/a\rb.fdb")}) {
        EXPECT_THROW(ConnectionList::RegisterDatabase(file, bad, QStringLiteral("p"), protection),
                     EConnectionList);
    }
    // The refused paths must leave the file as it was, so the check comes before any writing.
    EXPECT_EQ(ConnectionList::ReadFile(file), lines);
}

TEST_F(ConnectionListTest, RegisterDatabaseWritesThroughTheInstallationsLinkToTheComputersSettings)
{
    // As installed: the name beside the executable links to a list in the
    // computer's settings folder, which /REGDB creates there.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("etc"))));
    const QString link = Path(QStringLiteral("Catalog.dbs"));
    // The target does not exist yet, so the link points at nothing and reads as an empty list.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("etc/Catalog.dbs")), link));
    EXPECT_TRUE(ConnectionList::ReadFile(link).isEmpty());
    ConnectionList::RegisterDatabase(link, QStringLiteral("/a.fdb"), QStringLiteral("p"), protection);
    // The first call has to create the target and this one to rewrite it; each is a chance to lose
    // the link.
    ConnectionList::RegisterDatabase(link, QStringLiteral("/b.fdb"), QStringLiteral("p"), protection);
    // Writing a temporary file and renaming it over the link's own name would put a plain file in
    // its place.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    const QStringList lines = ConnectionList::ReadFile(Path(QStringLiteral("etc/Catalog.dbs")));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral(",/b.fdb,SYSDBA,{m1}")));
    EXPECT_EQ(ConnectionList::ReadFile(link), lines);
}
