// The manufacturer view, driven as the user drives it: the plug-in is loaded
// as the program loads it, the view is shown through its action, and fields,
// buttons and lists are used through the widgets.
#include "DemoCatalogueFiles.h"
#include "ModuleViewTest.h"
#include "TestPictures.h"

#include <DmPartsBaseUnit.h>
#include <DmPlexaUnit.h>
#include <EnvUnit.h>
#include <FbAccess.h>
#include <FbTestDatabase.h>
#include <FbTestRelay.h>
#include <FbTestSample.h>
#include <FbTestServer.h>
#include <HelpContext.h>
#include <KDialogs.h>
#include <PartsBaseUnit.h>
#include <RegStorageUnit.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// Compared letter for letter with the text of the message box, so a change in the module's wording
// has to be repeated here.
const QString LogoMessage = QStringLiteral("Изображение логотипа неподдерживаемого формата!");

// PNG is no logo format: Qt writes it, the demo encoders do the others.
QByteArray Png(const QImage &image)
{
    // The buffer writes straight into this array, so the array is declared first and outlives it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// White with a dark blue block over the middle half. For 300 by 150 the block starts at (75, 37)
// and measures 150 by 75, which leaves the white margin that the drawing checks look for.
QImage SampleLogo(int width, int height)
{
    // A new QImage holds undefined pixels, so it is filled before anything is painted on it.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(width / 4, height / 4, width / 2, height / 2), Qt::darkBlue);
    return image;
}

// Each test gets its own Db, but the catalogue, the module's connection and the current view are
// reached through globals. SetUp and TearDown therefore have to bring those back to a known state.
class FrmPartsDetEntTest : public ::testing::Test {
protected:
    explicit FrmPartsDetEntTest(TCatalogTextColumns columns = TCatalogTextColumns::Win1251) : Db(columns) { }

    // Runs once per test suite, not per test. The derived fixtures inherit it, so their suites
    // call it as well.
    static void SetUpTestSuite()
    {
        const QString error = LoadModuleViews(QStringLiteral("PartsDetEnt"), QSize(900, 520));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    void SetUp() override
    {
        // The sample is loaded before the module connects to the same file. Detail and Ent belong
        // to the catalogue and outlive the fixture, so they are reset here, or a test would start
        // with the previous one's choice.
        Db.LoadSample();
        DmPartsBase()->Connect(QString(), Db.Path(), QStringLiteral("SYSDBA"), QString());
        Detail()->SetAssigned(false);
        Detail()->SetValue(0);
        Ent()->SetAssigned(false);
        Ent()->SetValue(0);
    }

    void TearDown() override
    {
        // The views go first, while the connection their statements were prepared on is still
        // open.
        ReleaseModuleViews();
        DmPartsBase()->Disconnect();
    }

    static TEnvInteger *Value(const char *name)
    {
        // Null when the name is not registered or belongs to a value of another type; the
        // registration test checks both names for that.
        return dynamic_cast<TEnvInteger *>(Catalog->Env().Find(QString::fromLatin1(name)));
    }
    static TEnvInteger *Detail() { return Value("Detail"); }
    static TEnvInteger *Ent() { return Value("Ent"); }

    // A change made by someone else, seen by the module's next reading.
    void Change(const QString &sql, const QVariantList &params = {})
    {
        Db.Exec(sql, params);
        // A read transaction left open might go on showing the rows as they were before the
        // change. Committing it makes the module's next reading start a new one.
        if (DmPartsBase()->TrRead().Active())
            DmPartsBase()->TrRead().Commit();
    }

    void SetLogo(int idEnt, const QByteArray &bytes)
    {
        // The bytes travel as a parameter, so text that is no picture can be stored as easily as
        // an image.
        Change(QStringLiteral("update enterprise set ent_pic = ? where id_ent = ?"), {bytes, idEnt});
    }

    // The view, shown through its action while detail is current (0: none).
    QWidget *ShowFor(int detail)
    {
        Detail()->SetValue(detail);
        // The flag is set after the number and has the last word: for 0 the value ends unassigned,
        // whatever SetValue did to the flag.
        Detail()->SetAssigned(detail != 0);
        EXPECT_TRUE(Catalog->Actions().Execute(QStringLiteral("PartsDetEnt.Show"), nullptr));
        // The view belongs to the module views, so callers do not delete it and must not use it
        // after ReleaseModuleViews.
        return ModuleViews().Current();
    }

    template<class T> static T *Child(QWidget *view, const char *name)
    {
        T *child = view->findChild<T *>(QString::fromLatin1(name));
        // ASSERT cannot be used in a function that returns a value. EXPECT at least puts the
        // missing widget's name in the log before the caller gets the null pointer.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // The rows of the manufacturer list as "code|name|id".
    static QStringList Ents(QWidget *view)
    {
        QStringList rows;
        const auto *list = Child<QTreeWidget>(view, "EntList");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = list->topLevelItem(i);
            // The id is not a visible column; it is kept as user data on the first one. The
            // sample's liner maker comes out as "017|ООО «Гильза»|2".
            rows << QString(row->text(0) + u'|' + row->text(1) + u'|'
                            + row->data(0, Qt::UserRole).toString());
        }
        return rows;
    }

    static QStringList Properties(QWidget *view)
    {
        QStringList values;
        const auto *props = Child<QTableWidget>(view, "PropEntList");
        // Column 1 holds the values, in the order code, name, additional information. A row with
        // nothing to show still needs an item, since the item is read without a check.
        for (int row = 0; row < props->rowCount(); ++row)
            values << props->item(row, 1)->text();
        return values;
    }

    static QImage Logo(QWidget *view)
    {
        // A missing property converts to a null image just as an absent logo does, so a null
        // result alone does not prove that the property exists. The tests that expect a picture
        // do.
        return Child<QWidget>(view, "EntPic")->property("picture").value<QImage>();
    }

    // Setting the text moves no focus, so a pattern is passed with its asterisk already in it. At
    // least one field must be filled: with both empty the button is disabled and the click does
    // nothing.
    static void Search(QWidget *view, const QString &code, const QString &name)
    {
        Child<QComboBox>(view, "EdEntNum")->setEditText(code);
        Child<QComboBox>(view, "EdName")->setEditText(name);
        QTest::mouseClick(Child<QPushButton>(view, "BtnEntSearch"), Qt::LeftButton);
    }

    TFbTestDatabase Db;
    // Every message box; a test expecting one clears it after checking.
    QStringList Messages;
    // Answers each box with OK so that no test waits for a user. It is declared after Messages and
    // thus destroyed before the list that its lambda appends to.
    TDialogAnswererScope Answerer {[this](const DialogRequest &request) {
        Messages << request.text;
        return int(mrOk);
    }};
};

// Written in the form Ents returns; the last part is the id that Ent takes when the row is chosen.
const QString KamazRow = QStringLiteral("001|ПАО «КамАЗ»|1");
const QString LinerMakerRow = QStringLiteral("017|ООО «Гильза»|2");

TEST_F(FrmPartsDetEntTest, TheModuleRegistersItsActionViewValuesImagesAndSetting)
{
    TPlexaAction *show = Catalog->Actions().Find(QStringLiteral("PartsDetEnt.Show"));
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->ViewClassName(), QStringLiteral("TFrmPartsDetEnt"));
    // The same command stands in two menus, and the paths are compared in order, with their
    // priority and image.
    EXPECT_EQ(show->Paths(),
              (QStringList {
                  QStringLiteral(
                      "Главное меню\\Вид(priority=100)\\Изготовители(priority=3000;image=PartsDetEnt.Show)"),
                  QStringLiteral("Вид\\Изготовители(priority=3000;image=PartsDetEnt.Show)")}));
    const TPlexaViewClass *viewClass = Catalog->ViewClasses().FindByClass(QStringLiteral("TFrmPartsDetEnt"));
    ASSERT_NE(viewClass, nullptr);
    EXPECT_EQ(viewClass->GetViewName(), QStringLiteral("Изготовители деталей"));
    EXPECT_NE(Detail(), nullptr);
    EXPECT_NE(Ent(), nullptr);
    for (const int size : {16, 24}) {
        const TNamedImage &image = DmPlexa()->Images().Find(QStringLiteral("PartsDetEnt.Show"), size);
        // Comparing the size catches an image of another size returned in place of the one asked
        // for.
        EXPECT_EQ(image.Size(), size);
        EXPECT_FALSE(image.Icon().isNull());
    }
    // The 0 passed here does not become the default: the module registered the setting earlier,
    // and its 225 stays.
    EXPECT_EQ(Catalog->Storage().Reg(QStringLiteral("LeftPanelWidth"), qint32(0))->Def(), 225);
}

TEST_F(FrmPartsDetEntTest, ADetailWithTwoMakersListsThemByNameAndChoosesTheFirst)
{
    // Only the maker with id 2 gets a logo, so moving to the other one also shows that the old
    // picture is taken away.
    SetLogo(2, EncodePicture(SampleLogo(60, 40), PictureFormat::Gif));
    QWidget *view = ShowFor(FbTestSample::LinerDetail);
    EXPECT_TRUE(Child<QWidget>(view, "DetInfoPanel")->isVisible());
    EXPECT_EQ(Child<QLineEdit>(view, "DetCode")->text(), QStringLiteral("5320-1002010-10-"));
    EXPECT_EQ(Child<QLineEdit>(view, "DetName")->text(), QStringLiteral("Гильза цилиндра"));
    // By name "ООО" comes before "ПАО", so 017 stands above 001; sorting by code or by id would
    // give the opposite order.
    EXPECT_EQ(Ents(view), (QStringList {LinerMakerRow, KamazRow}));
    auto *list = Child<QTreeWidget>(view, "EntList");
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
    EXPECT_EQ(
        Properties(view),
        (QStringList {QStringLiteral("017"), QStringLiteral("ООО «Гильза»"), QStringLiteral("Кострома")}));
    EXPECT_EQ(Logo(view).size(), QSize(60, 40));
    // Showing the detail is enough to publish the chosen maker through Ent; the user has not
    // touched the list yet.
    EXPECT_TRUE(Ent()->Assigned());
    EXPECT_EQ(Ent()->Value(), 2);

    // Choosing the other one by the keyboard.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Ent()->Value(), 1);
    EXPECT_EQ(Properties(view).first(), QStringLiteral("001"));
    EXPECT_TRUE(Logo(view).isNull());

    // And back with the mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->topLevelItem(0)).center());
    EXPECT_EQ(Ent()->Value(), 2);
    EXPECT_EQ(Logo(view).size(), QSize(60, 40));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
}

// On a server across a network the detail's makers cost a few round trips:
// the detail with its makers in one statement, then the first maker with
// its logo; the view shows what it shows on the local file.
TEST_F(FrmPartsDetEntTest, ThroughARelayADetailsMakersCostAFewRoundTrips)
{
    SetLogo(2, EncodePicture(SampleLogo(60, 40), PictureFormat::Gif));
    // What the view shows on the local file is kept as the measure for the same detail read
    // through the relay.
    const QStringList ents = Ents(ShowFor(FbTestSample::LinerDetail));
    const QStringList properties = Properties(ModuleViews().Current());
    // Views, module connection and test connection are closed in turn, so the file is copied with
    // none of them holding it open.
    ReleaseModuleViews();
    DmPartsBase()->Disconnect();
    Db.Close();
    TFbTestServer &server = TFbTestServer::Instance();
    // The process number keeps test programs running at the same time from using one another's
    // copy.
    const QString copy =
        QDir(server.DataDir())
            .filePath(QStringLiteral("makers-%1.fdb").arg(QCoreApplication::applicationPid()));
    // QFile::copy does not overwrite, so a copy left by an interrupted run would make it fail.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(Db.Path(), copy));

    TFbTestRelay relay;
    DmPartsBase()->Connect(relay.Server(), copy, server.User(), server.Password());
    ShowFor(FbTestSample::HousingDetail); // the view prepares its statements
    // Connecting and preparing have been counted by now; resetting leaves just the cost of showing
    // the next detail.
    relay.ResetCounts();
    QWidget *view = ShowFor(FbTestSample::LinerDetail);
    // The counts are taken before the widgets are looked at, right after the action has finished.
    EXPECT_LE(relay.TakeCounts().roundTrips, 3);
    EXPECT_EQ(Ents(view), ents);
    EXPECT_EQ(Properties(view), properties);
    EXPECT_EQ(Logo(view).size(), QSize(60, 40));
    // The server must let go of the database before its file is removed. TearDown repeats both
    // calls.
    ReleaseModuleViews();
    DmPartsBase()->Disconnect();
    QFile::remove(copy);
}

TEST_F(FrmPartsDetEntTest, ADatabaseErrorEndsTheSearchWithAMessage)
{
    QWidget *view = ShowFor(FbTestSample::LinerDetail);
    // The connection goes after the view has been filled, so it is the search itself that meets
    // the error.
    DmPartsBase()->Disconnect();
    Search(view, QStringLiteral("001"), QString());
    EXPECT_EQ(Messages.size(), 1);
    const auto *list = Child<QTreeWidget>(view, "EntList");
    // A list left with its updates off would no longer repaint, so the failed search has to switch
    // them on again. The two makers shown before must be gone too, or they would pass for its
    // result.
    EXPECT_TRUE(list->updatesEnabled());
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST_F(FrmPartsDetEntTest, ADetailWithoutMakersAMissingDetailAndNoDetailEmptyTheList)
{
    QWidget *view = ShowFor(FbTestSample::RingDetail);
    EXPECT_TRUE(Child<QWidget>(view, "DetInfoPanel")->isVisible());
    EXPECT_TRUE(Ents(view).isEmpty());
    EXPECT_FALSE(Ent()->Assigned());

    // An id that the sample does not contain: unlike the ring, which exists but has no makers, it
    // hides the detail's panel as well.
    view = ShowFor(999);
    EXPECT_FALSE(Child<QWidget>(view, "DetInfoPanel")->isVisible());
    EXPECT_TRUE(Ents(view).isEmpty());

    // Puts a row into the list first, so that showing the view without a detail has something to
    // clear.
    Search(view, QString(), QStringLiteral("ООО"));
    ASSERT_EQ(Ents(view).size(), 1);
    view = ShowFor(0);
    EXPECT_TRUE(Ents(view).isEmpty());
    EXPECT_FALSE(Child<QWidget>(view, "DetInfoPanel")->isVisible());
    // The three property rows stay and only their values become empty.
    EXPECT_EQ(Properties(view), (QStringList {QString(), QString(), QString()}));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
}

// Catalogues of older tools declare their text columns with no character
// set; their letters fold all the same.
class FrmPartsDetEntTextsTest : public FrmPartsDetEntTest,
                                public ::testing::WithParamInterface<TCatalogTextColumns> {
protected:
    // The parameter is already set when the fixture is constructed, so it can choose the column
    // type before the database is made.
    FrmPartsDetEntTextsTest() : FrmPartsDetEntTest(GetParam()) { }
};

TEST_P(FrmPartsDetEntTextsTest, SearchesByCodeAndNameWithParametersOnly)
{
    // Code 0175 shares its beginning with 017, which lets the cases tell a pattern from an equal
    // code and one condition from two.
    Change(QStringLiteral("insert into enterprise (id_ent, name, ent_num, addr1) values (3, ?, '0175', '')"),
           {QStringLiteral("Завод «О'Нил» и Ёлкин")});
    QWidget *view = ShowFor(FbTestSample::LinerDetail);
    auto *button = Child<QPushButton>(view, "BtnEntSearch");
    auto *code = Child<QComboBox>(view, "EdEntNum");
    // After a detail has been shown, both search fields are empty.
    EXPECT_FALSE(button->isEnabled());

    struct Case {
        QString code, name;
        QStringList found;
    };
    const QString oneill = QStringLiteral("0175|Завод «О'Нил» и Ёлкин|3");
    // Results come by name, so "01*" gives Завод before ООО. "0?1" takes 001 but not 017, whose
    // last digit differs. "017*" alone would match 0175 too; the name leaves one row. The last
    // text is looked for as plain letters and finds nothing.
    const QList<Case> cases {
        {QStringLiteral("001"), QString(), {KamazRow}}, // equality
        {QStringLiteral("01*"), QString(), {oneill, LinerMakerRow}}, // pattern
        {QStringLiteral("0?1"), QString(), {KamazRow}},
        {QString(), QStringLiteral("камаз"), {KamazRow}}, // upper case, anywhere
        {QString(), QStringLiteral("о'нил"), {oneill}}, // the apostrophe literally
        {QString(), QStringLiteral("ёлкин"), {oneill}}, // Ё folds too
        {QString(), QStringLiteral("ООО*"), {LinerMakerRow}}, // a pattern of its own
        {QStringLiteral("017*"), QStringLiteral("гильза"), {LinerMakerRow}}, // both conditions
        {QString(), QStringLiteral("x' or '1'='1"), {}},
    };
    // One view serves all the cases, so each search also has to remove the rows of the one before
    // it.
    for (const Case &c : cases) {
        Search(view, c.code, c.name);
        EXPECT_EQ(Ents(view), c.found) << c.code.toStdString() << " / " << c.name.toStdString();
    }
    EXPECT_FALSE(Child<QWidget>(view, "DetInfoPanel")->isVisible());
    // The detail's first maker and the last row found both have id 2, and the final search, which
    // finds nothing, leaves that number in place.
    EXPECT_EQ(Ent()->Value(), 2);
    // The field remembers searched codes with the latest on top. The last case had an empty code,
    // which did not push "017*" down.
    EXPECT_EQ(code->itemText(0), QStringLiteral("017*"));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();
}

// Runs the searches once for each kind of text column and names the runs after it.
INSTANTIATE_TEST_SUITE_P(TextColumns, FrmPartsDetEntTextsTest, ::testing::ValuesIn(BothTextColumns),
                         TTextColumnsName());

TEST_F(FrmPartsDetEntTest, LeavingAShortCodeAppendsAnAsteriskAndEnterSearches)
{
    QWidget *view = ShowFor(0);
    auto *code = Child<QComboBox>(view, "EdEntNum");
    auto *name = Child<QComboBox>(view, "EdName");
    auto *button = Child<QPushButton>(view, "BtnEntSearch");
    view->window()->activateWindow();
    // Focus moves between fields only in an active window; without the wait the code field might
    // never be left.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("01"));
    EXPECT_TRUE(button->isEnabled());
    // Leaving the code field is what completes it: "01" becomes "01*".
    name->setFocus();
    EXPECT_EQ(code->currentText(), QStringLiteral("01*"));
    // The code was typed, but Enter is pressed in the name field, so the search must take both
    // fields wherever the focus is.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(Ents(view), QStringList {LinerMakerRow});

    // A full code, or one with an asterisk already, stays as it is.
    for (const QString &text : {QStringLiteral("00001"), QStringLiteral("0*1")}) {
        code->setFocus();
        code->setEditText(text);
        name->setFocus();
        EXPECT_EQ(code->currentText(), text);
    }
    code->setEditText(QString());
    // The name is empty as well at this point, so there is nothing left to search for.
    EXPECT_FALSE(button->isEnabled());

    // Another program taking the focus does not leave the field.
    code->setFocus();
    code->setEditText(QStringLiteral("01"));
    // The same "01" got its asterisk when the name field took the focus; here the reason given
    // with the event makes the difference. sendEvent delivers at once, so the text can be checked
    // straight away.
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(code, &deactivated);
    EXPECT_EQ(code->currentText(), QStringLiteral("01"));
}

TEST_F(FrmPartsDetEntTest, ABadLogoIsToldOncePerChoice)
{
    // The bad logo goes to the maker listed second, so opening the view stays silent and the
    // message belongs to the key press that chooses the row.
    SetLogo(1, QByteArray("not a picture at all"));
    QWidget *view = ShowFor(FbTestSample::LinerDetail);
    auto *list = Child<QTreeWidget>(view, "EntList");
    ASSERT_EQ(Ents(view), (QStringList {LinerMakerRow, KamazRow}));
    EXPECT_TRUE(Messages.isEmpty());
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Messages, QStringList {LogoMessage});
    // The key that closed the message is released over the list.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape})
        QTest::keyRelease(list, key);
    // A click on the row that is already current is no new choice and must not bring the message
    // again.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->currentItem()).center());
    EXPECT_EQ(Messages, QStringList {LogoMessage});
    // Choosing it again tells again.
    QTest::keyClick(list, Qt::Key_Up);
    // Going up to the other maker and down again makes this a new choice, hence the second
    // message.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Messages, (QStringList {LogoMessage, LogoMessage}));
    Messages.clear();
}

TEST_F(FrmPartsDetEntTest, LogosInEveryFormatAndBadOnes)
{
    const QImage logo = SampleLogo(300, 150);
    struct Case {
        const char *what;
        QByteArray bytes;
        bool shown;
    };
    // An empty picture counts as a bad logo and brings the message, whereas a maker with no logo
    // stored stays silent. The huge bitmap would come to 40 billion pixels, so its declared size
    // has to end in the message too.
    const QList<Case> cases {
        {"gif", EncodePicture(logo, PictureFormat::Gif), true},
        {"jpeg, after the gif decoder failed on it", EncodePicture(logo, PictureFormat::Jpeg), true},
        {"bitmap", EncodePicture(logo, PictureFormat::Bmp), true},
        {"png is no logo format", Png(logo), false},
        {"garbage", QByteArray("not a picture at all"), false},
        {"truncated jpeg", EncodePicture(logo, PictureFormat::Jpeg).left(40), false},
        {"a bitmap declaring a huge size", DeclaredBitmap(200000, 200000), false},
        {"an empty picture", QByteArray(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetLogo(2, c.bytes);
        // The maker with id 2 is first in the list, so showing the view is enough to decode its
        // logo.
        QWidget *view = ShowFor(FbTestSample::LinerDetail);
        // A logo that cannot be read must not keep the maker's other properties from appearing.
        EXPECT_EQ(Properties(view).first(), QStringLiteral("017"));
        const QImage shown = Logo(view);
        if (c.shown) {
            EXPECT_EQ(shown.size(), logo.size());
            EXPECT_TRUE(Messages.isEmpty());
            // Drawn centred and scaled down into the narrow box: its left
            // edge shows the logo's white margin, its middle the blue square.
            auto *picture = Child<QWidget>(view, "EntPic");
            // The checks below mean something only if the logo has to be scaled down, so the box
            // must be narrower than its 300 pixels.
            ASSERT_LT(picture->width(), logo.width());
            const QImage drawn = picture->grab().toImage();
            const QColor edge = drawn.pixelColor(2, drawn.height() / 2);
            const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
            // Dark blue is (0, 0, 128) and the margin is pure white. The limits leave room for the
            // small colour shifts of JPEG and of smooth scaling.
            EXPECT_GT(std::min({edge.red(), edge.green(), edge.blue()}), 200);
            EXPECT_LT(middle.red(), 60);
            EXPECT_GT(middle.blue(), 90);
        } else {
            EXPECT_TRUE(shown.isNull());
            EXPECT_EQ(Messages, QStringList {LogoMessage});
        }
        // Clears the message checked above, so that the next case counts from none.
        Messages.clear();
    }
}

TEST_F(FrmPartsDetEntTest, CopiesTheChosenProperties)
{
    QWidget *view = ShowFor(FbTestSample::LinerDetail);
    auto *props = Child<QTableWidget>(view, "PropEntList");
    auto *copy = Child<QAction>(view, "MToClipboard");
    // With no row selected the notice itself is put on the clipboard, replacing what was there.
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Не выбрана информация для копирования"));

    props->selectRow(0);
    // selectRow would drop the first row from the selection; this call adds the third one to it.
    props->selectionModel()->select(props->model()->index(2, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    copy->trigger();
    // The unselected middle row is skipped. Each line is title, colon, three spaces and value,
    // with a line break between the lines and none after the last.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("Код изготовителя по ТРЕЗу:   017\r\nДополнительная информация:   Кострома"));
}

TEST_F(FrmPartsDetEntTest, TheSearchPanelKeepsItsSharedWidth)
{
    // Asking by the same name gives the item the module uses, so the test can set the width and
    // read back what the view stores.
    TStorageItem_Integer *width = Catalog->Storage().Reg(QStringLiteral("LeftPanelWidth"), qint32(0));
    width->SetValue(260);
    QWidget *view = ShowFor(0);
    // Hiding and showing again must not lose the width set beforehand.
    view->hide();
    view->show();
    auto *splitter = Child<QSplitter>(view, "Splitter1");
    EXPECT_EQ(splitter->sizes().first(), 260);
    splitter->setSizes({300, 500});
    // setSizes does not emit this signal, so it is sent by hand to stand for the user's drag.
    Q_EMIT splitter->splitterMoved(300, 1);
    // Compared with the panel's real width and not with 300, because the splitter shares out the
    // space it has and may change the sizes asked for.
    EXPECT_EQ(width->Value(), Child<QWidget>(view, "LeftPanel")->width());
    EXPECT_EQ(HelpContext(view), 110);
    EXPECT_EQ(FindHelpContext(Child<QWidget>(view, "EdName")), 130);
}

// The demo catalogue: a piston with two makers, a plug with none.
class FrmPartsDetEntDemoTest : public FrmPartsDetEntTest {
protected:
    // Replaces the base SetUp, so the sample is not loaded and the module reads another file than
    // Db. SetLogo and Change would not reach the data shown here.
    void SetUp() override
    {
        static const QTemporaryDir dir;
        // Made once, by the first test, and shared by the later ones; the directory is removed
        // when the program ends. A test that altered this copy would pass the change on.
        static const QString path = DemoCatalogueCopy(5, 0, dir.path());
        DmPartsBase()->Connect(QString(), path, QStringLiteral("SYSDBA"), QString());
        Detail()->SetAssigned(false);
        Ent()->SetAssigned(false);
    }

    static int DetailNamed(const QString &name)
    {
        // An aggregate returns one row even when no name matches, so the first field can be read
        // without a check; the tests then take 0 to mean not found. With several matches the
        // smallest id is used.
        TFbQuery query(DmPartsBase()->Database(), DmPartsBase()->TrRead(),
                       QStringLiteral("select min(id_detail) from detail where name = :name"));
        query.ParamByName(QStringLiteral("name")).SetString(name);
        query.Exec();
        return query.Fields(0).AsInteger();
    }
};

TEST_F(FrmPartsDetEntDemoTest, ListsThePistonMakersWithTheirLogosAndNoneForThePlug)
{
    const int piston = DetailNamed(QStringLiteral("Поршень"));
    ASSERT_NE(piston, 0);
    QWidget *view = ShowFor(piston);
    const QStringList ents = Ents(view);
    ASSERT_EQ(ents.size(), 2);
    EXPECT_TRUE(ents.at(0).contains(QStringLiteral("АО «Демонстрационный моторный завод»")));
    EXPECT_TRUE(ents.at(1).contains(QStringLiteral("ООО «ДемоПоршень»")));
    EXPECT_FALSE(Logo(view).isNull());
    QTest::keyClick(Child<QTreeWidget>(view, "EntList"), Qt::Key_Down);
    // Moving down loads the second maker's logo, so both of the piston's makers are seen with a
    // picture.
    EXPECT_FALSE(Logo(view).isNull()); // a JPEG
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(u'\n').toStdString();

    const int plug = DetailNamed(QStringLiteral("Заглушка блока цилиндров"));
    ASSERT_NE(plug, 0);
    view = ShowFor(plug);
    // The panel tells a detail without makers from one that was not found: the plug is shown
    // although its list is empty.
    EXPECT_TRUE(Child<QWidget>(view, "DetInfoPanel")->isVisible());
    EXPECT_TRUE(Ents(view).isEmpty());
}

} // namespace
