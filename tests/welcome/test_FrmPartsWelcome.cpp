// The welcome view, shown through its action: the date of the catalogue's
// data on the title picture, for local database files and for catalogues on
// a server, and the place of the date on the centred picture.
#include "ModuleViewTest.h"

#include <DmPartsBaseUnit.h>
#include <DmPlexaUnit.h>
#include <FbAccess.h>
#include <FbTestDatabase.h>
#include <FbTestServer.h>
#include <KDialogs.h>
#include <PartsBaseUnit.h>
#include <PlexaAction.h>
#include <ProgramVersion.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLocale>

namespace {

// The module is loaded once for the whole suite, while the connection belongs to each test: those
// that need data connect to a database of their own.
class FrmPartsWelcomeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const QString error = LoadModuleViews(QStringLiteral("PartsWelcome"), QSize(900, 600));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void TearDown() override
    {
        // The views are released while the connection is still there. Disconnecting here also
        // covers a test that a failed ASSERT ended before its own Disconnect().
        ReleaseModuleViews();
        DmPartsBase()->Disconnect();
    }

    // The view, shown again (after another view) through its action.
    static QWidget *ShowWelcome()
    {
        // Another view is shown first, so that the action really brings the welcome view up again
        // and it refreshes its date.
        ModuleViews().ShowByClass(QStringLiteral("TFrmOther"));
        EXPECT_TRUE(Catalog->Actions().Execute(QStringLiteral("PartsWelcome.Show"), nullptr));
        return ModuleViews().Current();
    }

    static QString ShownDate()
    {
        QWidget *view = ShowWelcome();
        return view ? view->findChild<QLabel *>(QStringLiteral("LbDate"))->text() : QString();
    }

    // Stores the date as plain text in value2 of a row found by its marker text in value_. The
    // commit makes the row visible to other transactions. Each call inserts a row, so a second
    // call without DeleteMarker() would leave two.
    static void SetMarker(const QString &date)
    {
        TDmPartsBase *dm = DmPartsBase();
        TFbQuery insert(
            dm->Database(), dm->TrWrite(),
            QStringLiteral("insert into dicline (id_dicgroup, value_, value2) values (27, :marker, :date)"));
        insert.SetParam(QStringLiteral("marker"), TDmPartsBase::ChangeMarkerText());
        insert.SetParam(QStringLiteral("date"), date);
        insert.Exec();
        dm->TrWrite().Commit();
    }

    // Deletes by the marker text alone, whatever the group, so no stored date is left.
    static void DeleteMarker()
    {
        TDmPartsBase *dm = DmPartsBase();
        TFbQuery remove(dm->Database(), dm->TrWrite(),
                        QStringLiteral("delete from dicline where value_ = :marker"));
        remove.SetParam(QStringLiteral("marker"), TDmPartsBase::ChangeMarkerText());
        remove.Exec();
        dm->TrWrite().Commit();
    }

    // QFile sets times only on an open file, and ReadOnly leaves the contents alone. Noon keeps
    // the day clear of midnight. A failed ASSERT leaves only this helper; the calling test goes
    // on.
    static void SetModified(const QString &path, const QDate &date)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.setFileTime(QDateTime(date, QTime(12, 0)), QFileDevice::FileModificationTime));
    }

    // Expected dates are built with the system locale, so the tests do not depend on the regional
    // settings of the machine.
    static QString ShortDate(const QDate &date)
    {
        return QLocale::system().toString(date, QLocale::ShortFormat);
    }

    // Turns a message box into a test failure and answers it with Cancel, so a run does not wait
    // for a user. As a member it is in force from before the test body until after TearDown().
    TDialogAnswererScope Unexpected {[](const DialogRequest &request) -> int {
        ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
        return mrCancel;
    }};
};

TEST_F(FrmPartsWelcomeTest, TheModuleRegistersItsActionViewAndImages)
{
    TPlexaAction *show = Catalog->Actions().Find(QStringLiteral("PartsWelcome.Show"));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->ViewClassName(), QStringLiteral("TFrmPartsWelcome"));
    EXPECT_EQ(show->Paths(),
              QStringList {QStringLiteral(
                  "Главное меню\\Справка(priority=10000)\\О программе...(group=2;image=PartsWelcome.Show)")});
    const TPlexaViewClass *viewClass = Catalog->ViewClasses().FindByClass(QStringLiteral("TFrmPartsWelcome"));
    ASSERT_NE(viewClass, nullptr);
    EXPECT_EQ(viewClass->GetViewName(), QStringLiteral("О программе"));
    for (const int size : {16, 24})
        EXPECT_FALSE(DmPlexa()->Images().Find(QStringLiteral("PartsWelcome.Show"), size).Icon().isNull())
            << size;

    // Items of groups 12 to 15 get their own tree icons, other groups the folder.
    TDmPartsBase *dm = DmPartsBase();
    // Holds the indexes seen so far, so two groups that share an icon fail at the second one.
    QList<int> indexes;
    for (const int group : {12, 13, 14, 15}) {
        const int index = dm->GetImageIndex(group);
        EXPECT_GT(index, TDmPartsBase::OpenGroupImage) << group;
        EXPECT_FALSE(indexes.contains(index)) << group;
        EXPECT_FALSE(dm->TreeIcons().Icon(index).isNull()) << group;
        indexes << index;
    }
    EXPECT_EQ(dm->GetImageIndex(11), TDmPartsBase::ClosedGroupImage);
}

TEST_F(FrmPartsWelcomeTest, TheFootNamesTheVersionsOfTheProgramQtAndTheFirebirdClient)
{
    TFbTestDatabase db;
    db.LoadSample();
    // The sample database is closed here before the program's own connection opens the same file
    // by its path.
    db.Close();
    DmPartsBase()->Connect(QString(), db.Path(), QStringLiteral("SYSDBA"), QString());
    // As the executable sets it.
    QCoreApplication::setApplicationVersion(
        ProgramVersionText(QStringLiteral("3.0.0"), QStringLiteral("1a2b3c")));
    const QWidget *view = ShowWelcome();
    ASSERT_NE(view, nullptr);
    const auto *version = view->findChild<QLabel *>(QStringLiteral("LbVersion"));
    const auto *image = view->findChild<QLabel *>(QStringLiteral("Image1"));
    ASSERT_TRUE(version && image);
    const QString text = version->text();
    EXPECT_TRUE(text.contains(QStringLiteral("версия 3.0.0 (сборка 1a2b3c)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion()))) << text.toStdString();
    // Only the major version is fixed, so another 3.x client library still passes.
    EXPECT_TRUE(text.contains(QStringLiteral("Клиент Firebird 3."))) << text.toStdString();
    // At the foot, centred, whole.
    const QRect shown = version->geometry();
    const QRect picture = image->rect();
    EXPECT_TRUE(picture.contains(shown)) << shown.x() << "," << shown.y();
    // One pixel of tolerance, because the centres are whole numbers and halving an odd size loses
    // a half.
    EXPECT_LE(std::abs(shown.center().x() - picture.center().x()), 1);
    EXPECT_GT(shown.top(), picture.center().y());
    DmPartsBase()->Disconnect();
}

TEST_F(FrmPartsWelcomeTest, ALocalFileShowsItsModificationDateEvenWithAStoredDate)
{
    TFbTestDatabase db;
    db.LoadSample();
    db.Close();
    DmPartsBase()->Connect(QString(), db.Path(), QStringLiteral("SYSDBA"), QString());
    // The stored date and the file date differ, so the label shows which one was used. The marker
    // is written first because the write changes the file and could move its modification time
    // past the one set next.
    SetMarker(QStringLiteral("01.02.2003"));
    SetModified(db.Path(), QDate(2021, 3, 15));
    EXPECT_EQ(ShownDate(), ShortDate(QDate(2021, 3, 15)));

    // Read again at every showing.
    SetModified(db.Path(), QDate(2022, 11, 4));
    EXPECT_EQ(ShownDate(), ShortDate(QDate(2022, 11, 4)));

    // A file whose date cannot be read: no date at all.
    ASSERT_TRUE(QFile::remove(db.Path()));
    // The label becomes empty: it neither keeps the date of the last showing nor falls back on the
    // stored marker, which went in as 01.02.2003.
    EXPECT_EQ(ShownDate(), QString());
    DmPartsBase()->Disconnect();
}

TEST_F(FrmPartsWelcomeTest, AServerShowsTheStoredDateAndLocalhostTheFileDate)
{
    TFbTestServer &server = TFbTestServer::Instance();
    // The database is created in the server's data folder, where the server can open it.
    TFbTestDatabase db(server.DataDir());
    db.LoadSample();
    db.Close();
    SetModified(db.Path(), QDate(2021, 3, 15));

    // The stored text, as it stands.
    DmPartsBase()->Connect(server.Server(QStringLiteral("127.0.0.1")), db.Path(), server.User(),
                           server.Password());
    ASSERT_EQ(DmPartsBase()->RemoteMark(), 1);
    // At the first showing without a stored date the pattern stays.
    const TPlexaViewClass *viewClass = Catalog->ViewClasses().FindByClass(QStringLiteral("TFrmPartsWelcome"));
    ASSERT_NE(viewClass, nullptr);
    // The pattern shows only until a first date replaces it, so it is checked only if no welcome
    // view exists yet.
    if (!Catalog->Views().Find(*viewClass)) {
        EXPECT_EQ(ShownDate(), QStringLiteral("дд.мм.гггг"));
    }
    // Deliberately not in a usual date format: a label that parsed and reformatted the text would
    // not show it unchanged.
    SetMarker(QStringLiteral("2003/02/01 (ред. 4)"));
    EXPECT_EQ(ShownDate(), QStringLiteral("2003/02/01 (ред. 4)"));

    // No stored date: the label keeps what it showed.
    DeleteMarker();
    EXPECT_EQ(ShownDate(), QStringLiteral("2003/02/01 (ред. 4)"));

    // Disconnecting stamps today's date on the catalogue (and its file);
    // "localhost" counts as a local file.
    DmPartsBase()->Connect(server.Server(QStringLiteral("localhost")), db.Path(), server.User(),
                           server.Password());
    ASSERT_EQ(DmPartsBase()->RemoteMark(), 0);
    // Set again after the reconnection, because the stamp has changed the file since the first
    // SetModified().
    SetModified(db.Path(), QDate(2021, 3, 15));
    EXPECT_EQ(ShownDate(), ShortDate(QDate(2021, 3, 15)));
    DmPartsBase()->Disconnect();
}

TEST_F(FrmPartsWelcomeTest, TheDateKeepsItsPlaceOnTheCentredPicture)
{
    QWidget *view = ShowWelcome();
    ASSERT_NE(view, nullptr);
    const QLabel *image = view->findChild<QLabel *>(QStringLiteral("Image1"));
    const QLabel *date = view->findChild<QLabel *>(QStringLiteral("LbDate"));
    ASSERT_NE(image, nullptr);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(image->pixmap().size(), QSize(500, 500));
    EXPECT_EQ(image->alignment(), Qt::AlignCenter);
    // The picture is 500 by 500 and the date sits at (343, 50) on it. At 900x600 the margins are
    // 200 and 50, which gives (543, 100). At 801x701 they are 150.5 and 100.5, rounded to the even
    // 150 and 100, so (493, 150). At 803x703 they are 151.5 and 101.5, rounded to 152 and 102, so
    // (495, 152).
    struct Case {
        QSize size;
        QPoint place; // halves rounded to even
    };
    for (const Case &c :
         {Case {{900, 600}, {543, 100}}, Case {{801, 701}, {493, 150}}, Case {{803, 703}, {495, 152}}}) {
        ModuleViews().Host().resize(c.size);
        // The view is resized directly as well, so the check does not depend on the host passing
        // its size on.
        view->resize(c.size);
        EXPECT_EQ(image->size(), c.size);
        // Mapped to the view, so the expected place holds whichever widget is the label's parent.
        EXPECT_EQ(date->mapTo(view, QPoint(0, 0)), c.place) << c.size.width();
    }
}

} // namespace
