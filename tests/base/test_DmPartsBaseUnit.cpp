// The catalogue object and the database module over real databases.
#include <DmPartsBaseUnit.h>
#include <FbAccess.h>
#include <FbTestDatabase.h>
#include <FbTestServer.h>
#include <KDialogs.h>
#include <PartsBaseUnit.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>

namespace {

// The tests find the module's row by an SQL "=" on this text, so it must equal what the module
// writes into value_, character for character.
const QString Marker = QStringLiteral("Дата последнего изменения БД");

// Every test leaves the module disconnected and fails on any message box it
// did not expect.
class DmPartsBaseTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        TDialogAnswererScope unexpected([](const DialogRequest &) { return int(mrOk); });
        // The module is one shared object, so a connection left open would be carried into the
        // next test. Where a test ends while connected, its local TFbTestDatabase is already
        // destroyed when this runs.
        Dm()->Disconnect();
    }

    static TDmPartsBase *Dm() { return DmPartsBase(); }

    // Counts through the test database's own connection, not the module's, so it sees only what
    // the module has committed.
    int MarkerRows(TFbTestDatabase &db)
    {
        return db.Value(QStringLiteral("select count(*) from dicline where value_ = ?"), {Marker}).toInt();
    }

    // Declared before Answerer, whose lambda appends to it: members are destroyed in reverse
    // order, so the list outlives the answerer.
    QStringList Boxes;
    TDialogAnswererScope Answerer {[this](const DialogRequest &request) {
        Boxes.append(request.text);
        return int(mrOk);
    }};
};

TEST_F(DmPartsBaseTest, CatalogueObjectAndModuleExist)
{
    ASSERT_NE(Catalog, nullptr);
    EXPECT_EQ(Catalog->Name(), QStringLiteral("ВЕЛТ Каталог"));
    EXPECT_EQ(Catalog->Storage().Key(), QStringLiteral("\\Software\\VELT_Catalog_3"));
    EXPECT_EQ(Dm(), DmPartsBase());
    EXPECT_EQ(Dm()->parent(), qApp);
    EXPECT_EQ(Dm()->TreeIcons().Count(), 2);
    EXPECT_EQ(Dm()->TreeIcons().Width(), 16);
    EXPECT_FALSE(Dm()->TreeIcons().Icon(TDmPartsBase::OpenGroupImage).isNull());
    // Index 0 is the closed group and 1 the open one. GetImageIndex falls back to 0, and the first
    // image added later gets 2.
    EXPECT_EQ(Dm()->Images().Find(QStringLiteral("Default.Close"), 16).ImageIndex(), 0);
    EXPECT_EQ(Dm()->Images().Find(QStringLiteral("Default.Open"), 16).ImageIndex(), 1);
}

TEST_F(DmPartsBaseTest, EmptyServerOpensTheFileLocally)
{
    TFbTestDatabase db;
    Dm()->Connect(QString(), db.Path(), QStringLiteral("SYSDBA"), QString());
    EXPECT_TRUE(Dm()->Connected());
    EXPECT_EQ(Dm()->Database().DatabaseName(), db.Path());
    EXPECT_EQ(Dm()->RemoteMark(), 0);
    TFbQuery q(Dm()->Database(), Dm()->TrRead(), QStringLiteral("select count(*) from dicgroup"));
    q.Exec();
    EXPECT_EQ(q.Fields(0).AsInteger(), 0);
}

TEST_F(DmPartsBaseTest, ServerNameGoesInFrontAndSetsTheRemoteMark)
{
    TFbTestServer &server = TFbTestServer::Instance();
    // The file is created in the server's data folder because the path after the host name is
    // opened by the server, not by the client.
    TFbTestDatabase db(server.DataDir());
    db.Close();
    struct Case {
        QString host;
        int mark;
    };
    for (const Case &c : {Case {QStringLiteral("127.0.0.1"), 1}, Case {QStringLiteral("localhost"), 0},
                          Case {QStringLiteral("LocalHost"), 0}}) {
        Dm()->Connect(server.Server(c.host), db.Path(), server.User(), server.Password());
        EXPECT_EQ(Dm()->Database().DatabaseName(), server.Server(c.host) + u':' + db.Path());
        EXPECT_EQ(Dm()->RemoteMark(), c.mark) << c.host.toStdString();
        EXPECT_TRUE(Dm()->Database().IsRemoteName());
    }
}

TEST_F(DmPartsBaseTest, FailedConnectRaisesAndLeavesTheModuleDisconnected)
{
    try {
        Dm()->Connect(QString(), QStringLiteral("/nonexistent-folder/catalog.fdb"), QStringLiteral("SYSDBA"),
                      QString());
        FAIL() << "connected";
    } catch (const EFbError &e) {
        EXPECT_EQ(e.Code(), FbCodes::IoError);
    }
    // A failed Connect must leave no half-open state behind: TearDown calls Disconnect after this,
    // on a module that is not connected.
    EXPECT_FALSE(Dm()->Connected());
    EXPECT_EQ(Dm()->RemoteMark(), 0);
}

TEST_F(DmPartsBaseTest, MarkerIsInsertedOnceThenUpdated)
{
    TFbTestDatabase db;
    db.LoadSample();
    // The sample has no marker row, so the first Disconnect has to take the insert path; the
    // second round below takes the update path.
    EXPECT_EQ(MarkerRows(db), 0);

    Dm()->Connect(QString(), db.Path(), QStringLiteral("SYSDBA"), QString());
    Dm()->Disconnect();
    EXPECT_EQ(MarkerRows(db), 1);
    EXPECT_EQ(db.Value(QStringLiteral("select id_dicgroup from dicline where value_ = ?"), {Marker}).toInt(),
              27);
    EXPECT_EQ(db.Value(QStringLiteral("select value2 from dicline where value_ = ?"), {Marker}).toString(),
              TDmPartsBase::ChangeMarkerDate());
    // The same form whatever the locale of the client.
    EXPECT_EQ(TDmPartsBase::ChangeMarkerDate(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // The key came from the generator, past the sample's keys.
    EXPECT_GT(db.Value(QStringLiteral("select id_dicline from dicline where value_ = ?"), {Marker}).toInt(),
              21);

    // The first Disconnect already wrote today's date. Only by putting 'old' back can the check
    // below tell a second write from the first.
    db.Exec(QStringLiteral("update dicline set value2 = 'old' where value_ = ?"), {Marker});
    // A stray marker row of another group is updated along with ours.
    db.Exec(QStringLiteral(
                "insert into dicline (id_dicline, id_dicgroup, value_, value2) values (91, 1, ?, 'old')"),
            {Marker});
    Dm()->Connect(QString(), db.Path(), QStringLiteral("SYSDBA"), QString());
    Dm()->Connect(QString(), db.Path(), QStringLiteral("SYSDBA"), QString()); // switching writes it too
    Dm()->Disconnect();
    // Two rows are ours and the stray one. The update goes by value_ alone, whatever the group,
    // and since it finds rows no third one is inserted.
    EXPECT_EQ(MarkerRows(db), 2);
    EXPECT_EQ(db.Value(QStringLiteral("select count(*) from dicline where value_ = ? and value2 = ?"),
                       {Marker, TDmPartsBase::ChangeMarkerDate()})
                  .toInt(),
              2);
    EXPECT_TRUE(Boxes.isEmpty());
}

TEST_F(DmPartsBaseTest, ReadOnlyDatabaseGetsNoMarker)
{
    TFbTestDatabase db;
    db.SetReadOnly(true);
    Dm()->Connect(QString(), db.Path(), QStringLiteral("SYSDBA"), QString());
    Dm()->Disconnect();
    EXPECT_FALSE(Dm()->Connected());
    // Firebird refuses writes to a read-only database, so a tried insert would have ended in a
    // message box; none may appear.
    EXPECT_TRUE(Boxes.isEmpty());
    db.SetReadOnly(false);
    EXPECT_EQ(MarkerRows(db), 0);
}

TEST_F(DmPartsBaseTest, LostConnectionWritesNothingAndStillCloses)
{
    TFbTestDatabase db;
    Dm()->Connect(QString(), db.Path(), QStringLiteral("SYSDBA"), QString());
    // The module's own connection asks for its number, since current_connection names the
    // attachment that runs the query.
    TFbQuery self(Dm()->Database(), Dm()->TrRead(),
                  QStringLiteral("select current_connection from rdb$database"));
    self.Exec();
    const int attachment = self.Fields(0).AsInteger();
    self.Close();
    // Deleting a row of mon$attachments makes Firebird shut that attachment down. The test's other
    // connection does it, so the module learns of the loss only when it next uses its own.
    db.Exec(QStringLiteral("delete from mon$attachments where mon$attachment_id = ?"), {attachment});
    Dm()->Disconnect();
    EXPECT_FALSE(Dm()->Connected());
    EXPECT_TRUE(Boxes.isEmpty());
    EXPECT_EQ(MarkerRows(db), 0);
}

TEST_F(DmPartsBaseTest, FailingMarkerIsReportedAndTheConnectionCloses)
{
    TFbTestDatabase db;
    db.Database().ExecuteImmediate(QStringLiteral("create exception no_writes 'Запись запрещена'"));
    // The trigger fires on insert only, which is enough here: the database holds no marker row, so
    // the module has to insert one and meets the exception.
    db.Database().ExecuteImmediate(QStringLiteral(
        "create trigger dicline_refuse for dicline before insert as begin exception no_writes; end"));
    Dm()->Connect(QString(), db.Path(), QStringLiteral("SYSDBA"), QString());
    Dm()->Disconnect();
    EXPECT_FALSE(Dm()->Connected());
    // Exactly one box with the text of the database's exception: the error is shown to the user,
    // does not leave Disconnect as an exception and does not keep the connection open.
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes.front().contains(QStringLiteral("Запись запрещена"))) << Boxes.front().toStdString();
    EXPECT_EQ(MarkerRows(db), 0);
}

TEST_F(DmPartsBaseTest, ImageIndexFallsBackToTheClosedGroup)
{
    // Both calls rely on the module's list holding no "DicGroup_12" yet. The group number is
    // looked up as part of that name, and an unknown number, negative ones included, gives the
    // closed group's 0.
    EXPECT_EQ(Dm()->GetImageIndex(12), 0);
    EXPECT_EQ(Dm()->GetImageIndex(-1), 0);
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    const TNamedImage *added = Dm()->Images().Add(QStringLiteral("DicGroup_12"), icon);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->ImageIndex(), 2);
    EXPECT_EQ(Dm()->GetImageIndex(12), 2);
    EXPECT_EQ(Dm()->GetImageIndex(13), 0);
}

} // namespace
