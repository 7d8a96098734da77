// The detail search view on the sample catalogue (FbTestSample.h), driven
// as the user drives it: typing into the fields, pressing Enter and the
// buttons, choosing rows and using the pop-up menu.
#include <BasketLine.h>
#include <DmPartsBaseUnit.h>
#include <EnvPartsTreeUnit.h>
#include <EnvUnit.h>
#include <FbTestDatabase.h>
#include <FbTestRepaints.h>
#include <FbTestSample.h>
#include <FrmPartsDetSearchUnit.h>
#include <KDialogs.h>
#include <PartsBaseUnit.h>
#include <PartsDetSearchPlugin.h>
#include <PartsTreeFramePlugin.h>
#include <PartsTreeNodes.h>
#include <PartsTreeView.h>
#include <PlexaAction.h>
#include <PlexaUnit.h>
#include <RegStorageUnit.h>
#include <StatusNote.h>
#include <TestPrinters.h>
#include <TreeFramePanel.h>
#include <ViewController.h>
#include <ViewTestSupport.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <ostream>
#include <utility>

using namespace FbTestSample;

namespace {

// Whether the test's double-click action is enabled.
bool DoubleClickEnabled = false;
// The catalogue item the test's double-click action found in CatItem when it last ran, or 0 if it
// has not run since the fixture was built.
int DoubleClickItem = 0;

// The message expected when a search finds no details, compared word for word.
const QString NotFound = QStringLiteral("Не найдено ни одной записи! Уточните критерии поиска!");

// Each test gets its own sample database and view controller, while Catalog and the plugins are
// shared by the tests of the process. The constructor therefore resets the shared state, and the
// destructor detaches from it what dies with the fixture.
class FrmPartsDetSearchTest : public ::testing::Test {
protected:
    // Takes the declaration of the text columns as a parameter so that the same fixture can run on
    // both kinds of catalogue.
    explicit FrmPartsDetSearchTest(TCatalogTextColumns columns = TCatalogTextColumns::Win1251) : Db(columns)
    {
        // The sample goes in before the connection is made, so the first reads through the shared
        // data module already find it.
        Db.LoadSample();
        DmPartsBase()->Connect(QString(), Db.Path(), QStringLiteral("SYSDBA"), QString());
        // Registrations in Catalog outlast a fixture. The other view's class serves as the mark
        // that both it and the action are there, which keeps a later test from adding them twice.
        if (!Catalog->ViewClasses().FindByClass(QStringLiteral("TFrmOther"))) {
            Catalog->ViewClasses().Add(PlexaViewClass<TFrmOther>());
            TPlexaAction *open = Catalog->Actions().AddNew(QStringLiteral("Test.TreeDblClick"));
            open->Paths() << QStringLiteral("Двойной клик\\Дерево каталога");
            // Reads the flag at each check, so a test can switch the action on after it has been
            // registered.
            open->SetOnCheckEnabled([](TPlexa &) { return DoubleClickEnabled; });
            open->SetOnExec([](TPlexa &app, QObject *) {
                // Casting to a reference throws std::bad_cast if CatItem is not an integer value,
                // where a pointer cast would give null and then be dereferenced.
                DoubleClickItem =
                    dynamic_cast<TEnvInteger &>(*app.Env().Find(QStringLiteral("CatItem"))).Value();
                return true;
            });
        }
        DoubleClickEnabled = false;
        DoubleClickItem = 0;
        TPartsDetSearchPlugin &plugin = *PartsDetSearchPlugin;
        // These values live in the plugin and would carry the previous test's choice over. The
        // assigned mark is cleared after the value, so it ends false whatever setting the value
        // does to it.
        for (TEnvInteger *value : {&plugin.CatItem(), &plugin.Detail(), &plugin.HotSpot()}) {
            value->SetValue(0);
            value->SetAssigned(false);
        }
        plugin.Group().SetValue({});
        plugin.Group().SetAssigned(false);
        plugin.Details().SetValue({});
        // The tree is shared too, so it is read again from the database just connected.
        PartsTreeFramePlugin->PartsTree().Root().Reload();
        Catalog->Actions().MakeTree();
        Catalog->SetViewController(&Controller);
    }

    ~FrmPartsDetSearchTest() override
    {
        // The order matters: the view closes while its controller is still attached, and Catalog
        // lets go of the controller before that member is destroyed after this body. The tree is
        // emptied and the connection closed while the database still exists, since Db is destroyed
        // later.
        Controller.CloseView();
        Catalog->SetViewController(nullptr);
        Catalog->Views().Clear();
        PartsTreeFramePlugin->PartsTree().Root().Clear();
        DmPartsBase()->Disconnect();
    }

    // Shows the view by its action, as the menu would, and returns the one Catalog holds. The
    // tests go on using the first reference after showing the view again, so they rely on Catalog
    // keeping the same view while another is shown.
    TFrmPartsDetSearch &ShowView()
    {
        EXPECT_TRUE(Catalog->Actions().Execute(QStringLiteral("PartsDetSearch.Show"), nullptr));
        auto *view =
            dynamic_cast<TFrmPartsDetSearch *>(Catalog->Views().Find(PlexaViewClass<TFrmPartsDetSearch>()));
        // Throws because the fatal assertions of GoogleTest can stand only in functions returning
        // void; the framework reports the exception as a failure of the test.
        if (!view)
            throw std::runtime_error("the detail search was not shown");
        return *view;
    }

    // Types into a field as the user does (the combo box has the focus and
    // passes keys to its line edit), leaves it and presses Enter in it.
    static void Type(QComboBox *field, const QString &text)
    {
        // One press and release for each character, sent synchronously, so the handlers of each
        // intermediate text have run before the next key. The key code is unknown and the text
        // travels in the event, which lets Cyrillic letters through whatever the keyboard layout.
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(field, &release);
        }
    }
    static void Leave(QComboBox *field)
    {
        // The event is sent straight to the field, so its leaving code runs even when the test
        // window never had the real focus. The focus itself does not move.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    static void Enter(QComboBox *field) { QTest::keyClick(field, Qt::Key_Return); }

    // The texts of the first column of the detail rows.
    static QStringList DetailNames(const TFrmPartsDetSearch &view)
    {
        QStringList names;
        // Counts top-level rows, which are the details; their places are child rows and stay out
        // of the list.
        for (int i = 0; i < view.DetModel()->rowCount(); ++i)
            names << view.DetModel()->item(i)->text();
        return names;
    }
    static QStringList RowTexts(const QStandardItem &row)
    {
        QStringList texts;
        const QStandardItemModel *model = row.model();
        // Goes through indexes rather than items, so a cell with no item gives an empty text
        // instead of a null pointer. The row must already be in a model, and the list has one text
        // for each column of the model.
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = row.index().siblingAtColumn(column);
            texts << index.data().toString();
        }
        return texts;
    }
    // Waits until the tree frames in widget have rebuilt after resizing.
    static bool Settled(const QWidget &widget)
    {
        // Delivers pending resize events first: they may be what starts the timers, and without
        // this the wait could end before any timer was running.
        QCoreApplication::processEvents();
        // The wait runs the event loop, so the timers can fire, and gives false if one is still
        // active after five seconds.
        return QTest::qWaitFor(
            [&widget] {
                for (const QTimer *timer : widget.findChildren<QTimer *>(QStringLiteral("ResizeSettle")))
                    if (timer->isActive())
                        return false;
                return true;
            },
            5000);
    }
    static void Focus(TFrmPartsDetSearch &view, const QStandardItem *row)
    {
        // Making the row current is what the view reacts to, so the plugin's values follow as they
        // would after a click.
        view.DetTree()->setCurrentIndex(row->index());
    }

    // Declared first and so destroyed last, after the controller and the dialog answerer.
    TFbTestDatabase Db;
    TTestViewController Controller {QSize(1100, 600)};
    QStringList Messages;
    // Answers each message with OK at once, since a modal dialog would block the test, and keeps
    // its text for checking. It is declared after Messages, which its lambda uses, and is
    // therefore destroyed before it. The cursor check makes each message in these tests also prove
    // that the busy state ended first.
    TDialogAnswererScope Answerer {[this](const DialogRequest &request) {
        Messages << request.text;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "a message under the busy cursor";
        return static_cast<int>(mrOk);
    }};
};

TEST_F(FrmPartsDetSearchTest, ShowsTheEmptyFormWithSearchDisabled)
{
    TFrmPartsDetSearch &view = ShowView();
    EXPECT_EQ(TFrmPartsDetSearch::GetViewName(), QStringLiteral("Поиск деталей"));
    EXPECT_FALSE(view.BtnDetSearch()->isEnabled());
    EXPECT_EQ(view.Limit()->text(), QStringLiteral("100"));
    // Asks for the label's own hidden state; isVisible would also be false when just a parent was
    // not shown.
    EXPECT_TRUE(view.Label3()->isHidden());
    EXPECT_EQ(view.DetModel()->rowCount(), 0);
    // The catalogue tree frame sits in the tree panel.
    EXPECT_NE(view.TreeFrame()->TreePanel()->findChild<TPartsTreeView *>(), nullptr);
    EXPECT_EQ(view.LeftPanel()->width(), PartsDetSearchPlugin->PanelWidths().LeftPanel.Value());
}

TEST_F(FrmPartsDetSearchTest, CodeFieldsComposeTheFullNumber)
{
    TFrmPartsDetSearch &view = ShowView();
    QComboBox *model = view.EdCode(TDetCode::Code1);
    Type(model, QStringLiteral("21"));
    EXPECT_TRUE(view.BtnDetSearch()->isEnabled());
    // While the user types, the piece goes into the full number as it stands and just the empty
    // ones show as asterisks. The asterisk after "21" comes on leaving the field; adding it
    // earlier would get in the way of the next character.
    EXPECT_EQ(view.EdInteg()->currentText(), QStringLiteral("21-*-**"));
    // The full number is locked while the pieces make it, so the two ways of entering a number
    // cannot contradict each other.
    EXPECT_FALSE(view.EdInteg()->isEnabled());
    Leave(model);
    EXPECT_EQ(model->currentText(), QStringLiteral("21*"));
    EXPECT_EQ(view.EdInteg()->currentText(), QStringLiteral("21*-*-**"));

    // A full five characters stay as they are; three digits get an asterisk.
    model->lineEdit()->selectAll();
    Type(model, QStringLiteral("53201"));
    Leave(model);
    Type(view.EdCode(TDetCode::Code2), QStringLiteral("123"));
    Leave(view.EdCode(TDetCode::Code2));
    EXPECT_EQ(model->currentText(), QStringLiteral("53201"));
    EXPECT_EQ(view.EdInteg()->currentText(), QStringLiteral("53201-123*-**"));

    // The longest composition is never cut.
    for (const auto &[code, text] : {std::pair {TDetCode::Code2, "12345678"},
                                     std::pair {TDetCode::Code3, "12"}, std::pair {TDetCode::Code4, "34"}}) {
        // Selecting the old text makes the first key replace it; otherwise the new characters
        // would be added to what is there. The pieces are typed but not left, which is enough to
        // update the full number.
        view.EdCode(code)->lineEdit()->selectAll();
        Type(view.EdCode(code), QString::fromLatin1(text));
    }
    // All four pieces are full here: 5, 8, 2 and 2 characters with two dashes make 19, which the
    // full number field must hold.
    EXPECT_EQ(view.EdInteg()->currentText(), QStringLiteral("53201-12345678-1234"));

    // Emptying the code fields enables and clears the full number again.
    for (const TDetCode code : {TDetCode::Code1, TDetCode::Code2, TDetCode::Code3, TDetCode::Code4}) {
        // The fields are emptied by key and not by the clear button, so the unlocking is shown to
        // follow from the last piece becoming empty.
        view.EdCode(code)->lineEdit()->selectAll();
        QTest::keyClick(view.EdCode(code), Qt::Key_Delete);
    }
    EXPECT_TRUE(view.EdInteg()->isEnabled());
    EXPECT_EQ(view.EdInteg()->currentText(), QString());
    EXPECT_FALSE(view.BtnDetSearch()->isEnabled());
}

TEST_F(FrmPartsDetSearchTest, FullNumberFillsAndLocksTheCodeFields)
{
    TFrmPartsDetSearch &view = ShowView();
    // The reverse direction: the pieces are filled as the number is typed, without leaving the
    // field. The last group "101" is cut after two characters into "10" and "1".
    Type(view.EdInteg(), QStringLiteral("53201-10020101-101"));
    EXPECT_EQ(view.EdCode(TDetCode::Code1)->currentText(), QStringLiteral("53201"));
    EXPECT_EQ(view.EdCode(TDetCode::Code2)->currentText(), QStringLiteral("10020101"));
    EXPECT_EQ(view.EdCode(TDetCode::Code3)->currentText(), QStringLiteral("10"));
    EXPECT_EQ(view.EdCode(TDetCode::Code4)->currentText(), QStringLiteral("1"));
    // All four are locked, not just the filled ones, because the typed number is now the source of
    // the pieces.
    for (const TDetCode code : {TDetCode::Code1, TDetCode::Code2, TDetCode::Code3, TDetCode::Code4})
        EXPECT_FALSE(view.EdCode(code)->isEnabled());

    view.BtnClear()->click();
    for (const TDetCode code : {TDetCode::Code1, TDetCode::Code2, TDetCode::Code3, TDetCode::Code4}) {
        EXPECT_TRUE(view.EdCode(code)->isEnabled());
        EXPECT_EQ(view.EdCode(code)->currentText(), QString());
    }
    EXPECT_EQ(view.EdInteg()->currentText(), QString());
}

TEST_F(FrmPartsDetSearchTest, SearchesByNumberPieces)
{
    TFrmPartsDetSearch &view = ShowView();
    // "5320" and Enter: the asterisk is added, details of model 5320 by name.
    Type(view.EdCode(TDetCode::Code1), QStringLiteral("532"));
    // No focus event is sent here, so Enter itself has to complete the piece before searching:
    // "532" becomes "532*", which finds the details whose first piece is 5320.
    Enter(view.EdCode(TDetCode::Code1));
    EXPECT_EQ(view.EdCode(TDetCode::Code1)->currentText(), QStringLiteral("532*"));
    EXPECT_EQ(DetailNames(view),
              (QStringList {QStringLiteral("Гильза цилиндра"), QStringLiteral("Кольцо уплотнительное")}));
    // The list of recent values starts empty, so exactly one entry also shows that the piece was
    // not stored both as typed and as completed.
    EXPECT_EQ(view.EdCode(TDetCode::Code1)->count(), 1) << "the value went to the recent values";
    EXPECT_TRUE(Messages.isEmpty());

    // The full five characters of a piece compare for equality.
    view.BtnClear()->click();
    Type(view.EdCode(TDetCode::Code2), QStringLiteral("1601015"));
    Type(view.EdCode(TDetCode::Code4), QStringLiteral("01"));
    view.BtnDetSearch()->click();
    ASSERT_EQ(DetailNames(view), QStringList {QStringLiteral("Картер сцепления")});
    // The housing has no third piece, and its number shows as "740-1601015-01": in the results an
    // empty piece is left out, not shown as an asterisk as in the search field.
    EXPECT_EQ(RowTexts(*view.DetModel()->item(0)).mid(0, 3),
              (QStringList {QStringLiteral("Картер сцепления"), QStringLiteral("740-1601015-01"),
                            QStringLiteral("Нет")}));

    // A typed full number is compared with the number the row's pieces make.
    view.BtnClear()->click();
    // The question mark stands for one character: "10020?0" matches the liner's "1002010", whose
    // full number is 5320-1002010-10.
    Type(view.EdInteg(), QStringLiteral("5320-10020?0-10"));
    view.BtnDetSearch()->click();
    ASSERT_EQ(DetailNames(view), QStringList {QStringLiteral("Гильза цилиндра")});
    EXPECT_EQ(view.DetModel()->item(0, 2)->text(), QStringLiteral("Да"));
}

// Catalogues of older tools declare their text columns with no character
// set; their letters fold all the same.
class FrmPartsDetSearchTextsTest : public FrmPartsDetSearchTest,
                                   public ::testing::WithParamInterface<TCatalogTextColumns> {
protected:
    // GetParam is a static member of its interface class, so it can be called here although that
    // base is constructed after the fixture.
    FrmPartsDetSearchTextsTest() : FrmPartsDetSearchTest(GetParam()) { }
};

TEST_P(FrmPartsDetSearchTextsTest, SearchesByNameInAnyLetterCase)
{
    // Adds a fourth detail whose name has the letter ё. In Windows-1251 it lies apart from the run
    // of the other Cyrillic letters, so folding that merely shifts that run would miss it.
    Db.Exec(
        QStringLiteral("insert into detail (id_detail, code1, code2, name) values (4, '5320', '1101010', ?)"),
        {QStringLiteral("Жёлоб")});
    TFrmPartsDetSearch &view = ShowView();
    struct Case {
        QString name;
        QStringList expected;
    };
    const QString liner = QStringLiteral("Гильза цилиндра");
    const QString ring = QStringLiteral("Кольцо уплотнительное");
    const QString housing = QStringLiteral("Картер сцепления");
    const QString gutter = QStringLiteral("Жёлоб");
    // A name without wildcards is found anywhere in the text: "цилиндр" finds "Гильза цилиндра".
    // The question mark takes one character and the lone asterisk lists all four details in the
    // order of their names. The last case is 1206 characters long, yet its asterisks may stand for
    // nothing, so it still finds the liner.
    for (const Case &c :
         {Case {QStringLiteral("цилиндр"), {liner}}, Case {QStringLiteral("КОЛЬЦО"), {ring}},
          Case {QStringLiteral("к*"), {housing, ring}}, Case {QStringLiteral("?ильза*"), {liner}},
          Case {QStringLiteral("ЖЁЛ"), {gutter}}, Case {QStringLiteral("*"), {liner, gutter, housing, ring}},
          // longer than the column: compared all the same
          Case {QString(QStringLiteral("гильза") + QString(1200, u'*')), {liner}}}) {
        // The cases share one view, so the previous name has to go before the next is typed.
        view.BtnClear()->click();
        Type(view.EdName(), c.name);
        view.BtnDetSearch()->click();
        EXPECT_EQ(DetailNames(view), c.expected) << c.name.toStdString();
    }
    EXPECT_TRUE(Messages.isEmpty());
}

// Runs the cases once for each declaration of the text columns, with the declaration in the test's
// name.
INSTANTIATE_TEST_SUITE_P(TextColumns, FrmPartsDetSearchTextsTest, ::testing::ValuesIn(BothTextColumns),
                         TTextColumnsName());

TEST_F(FrmPartsDetSearchTest, EmptyResultAndApostrophesAreSearchedSafely)
{
    TFrmPartsDetSearch &view = ShowView();
    // None of these is in the sample. Pasted into the statement, the second would break its
    // quoting and the third would make the condition true for all details; as values they are
    // plain texts that match nothing. The last is longer than the search compares, which must also
    // end as an empty result and not as a database error.
    for (const QString &name : {QStringLiteral("нет такой"), QStringLiteral("O'Brien"),
                                QStringLiteral("x' or '1'='1"), QString(1200, u'я')}) {
        view.BtnClear()->click();
        Type(view.EdName(), name);
        Enter(view.EdName());
        EXPECT_EQ(view.DetModel()->rowCount(), 0) << name.toStdString();
    }
    // Exactly one message for each name. A database error would show here as a different text.
    EXPECT_EQ(Messages, (QStringList {NotFound, NotFound, NotFound, NotFound}));

    Db.Exec(QStringLiteral("update detail set name = ? where id_detail = ?"),
            {QStringLiteral("Болт O'Brien"), RingDetail});
    // Ends the reading transaction, so the next search begins a new one and sees the changed name
    // rather than the state from before the update.
    DmPartsBase()->TrRead().Commit();
    view.BtnClear()->click();
    Type(view.EdName(), QStringLiteral("o'brien"));
    view.BtnDetSearch()->click();
    EXPECT_EQ(DetailNames(view), QStringList {QStringLiteral("Болт O'Brien")});
}

TEST_F(FrmPartsDetSearchTest, DatabaseErrorEndsTheSearchAndRestoresTheView)
{
    TFrmPartsDetSearch &view = ShowView();
    Type(view.EdName(), QStringLiteral("*"));
    view.BtnDetSearch()->click();
    // Makes sure the search works and the view holds rows before the connection goes, so what
    // follows is due to the lost connection alone.
    ASSERT_EQ(view.DetModel()->rowCount(), 3);
    // The connection is gone (the fixture's end tolerates that).
    DmPartsBase()->Disconnect();
    view.BtnDetSearch()->click();
    // One message for the whole failed search, not one for each step that could not run.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A tree left with updates disabled would stop repainting, so the error path must enable them
    // as the normal one does.
    EXPECT_TRUE(view.DetTree()->updatesEnabled());
}

// Looking up the places of a detail takes ms milliseconds, as in
// catalogues whose place procedure sorts.
void SlowDetailRows(TFbTestDatabase &db, int ms)
{
    // The terminator is switched to ^ because the procedure's body has semicolons of its own. The
    // loop spins until the time has passed; it casts 'now' anew at each turn, since
    // current_timestamp keeps one value throughout a statement and the loop would not end. The
    // wait comes once for each call, before the rows, so a search pays it once for each detail.
    db.ExecScript(
        QStringLiteral(
            "set term ^ ;\n"
            "create or alter procedure get_items_by_detail (p_id_detail integer)"
            " returns (id_dictree integer, id_spot integer, id_detail integer, id_option integer,"
            "  id_dicline integer, id_master integer)"
            " as declare variable t0 timestamp;"
            " begin"
            "  t0 = cast('now' as timestamp);"
            "  while (datediff(millisecond from t0 to cast('now' as timestamp)) < %1) do t0 = t0;"
            "  for select t.id_dictree, ds.id_spot, ds.id_detail, ds.id_option, t.id_dicline, t.id_parent"
            "   from det4spot ds join hot_spot hs on hs.id_spot = ds.id_spot"
            "   join picture p on p.id_pic = hs.id_pic join dictree t on t.id_dicline = p.id_dicline"
            "   where ds.id_detail = :p_id_detail"
            "   into :id_dictree, :id_spot, :id_detail, :id_option, :id_dicline, :id_master"
            "  do suspend;"
            " end^\n"
            "set term ; ^\n")
            .arg(ms));
    // Lets the next read start in a transaction that sees the new procedure.
    DmPartsBase()->TrRead().Commit();
}

TEST_F(FrmPartsDetSearchTest, ASlowDetailQueryKeepsTheWindowAliveAndEscStopsIt)
{
    SlowDetailRows(Db, 200);
    TFrmPartsDetSearch &view = ShowView();
    Type(view.EdName(), QStringLiteral("*"));
    const TFbTestRepaints repaints;
    QElapsedTimer clock;
    clock.start();
    view.BtnDetSearch()->click();
    const qint64 took = clock.elapsed();
    EXPECT_EQ(view.DetModel()->rowCount(), 3);
    // Three details at 200 ms each take at least 600 ms. A shorter time would mean the slow
    // procedure was not used, and the repaint check would prove nothing.
    ASSERT_GE(took, 3 * 200);
    // the window repainted as often as the window system asked, every 50 ms
    EXPECT_GE(repaints.Paints(), took / 100);

    // Esc while the details are read: the search ends at once, showing
    // nothing and saying nothing.
    clock.restart();
    // Must be arranged before the click, because click returns only when the search has ended.
    FbTestPressEscLater(view.DetTree());
    view.BtnDetSearch()->click();
    EXPECT_LT(clock.elapsed(), 3 * 200);
    // The three rows of the first search are gone too, so a stopped search does not leave old
    // results that look like its own.
    EXPECT_EQ(view.DetModel()->rowCount(), 0);
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FrmPartsDetSearchTest, LimitShowsAtMostThatManyDetails)
{
    TFrmPartsDetSearch &view = ShowView();
    Type(view.EdName(), QStringLiteral("*"));
    struct Case {
        QString limit;
        int rows;
        bool overflow;
        QString shown;
    };
    // The search looks for one row more than the limit to know whether there are others. With
    // three details, a limit of 2 shows 2 rows and the label, while a limit of 3 is met exactly
    // and shows no label. Text that is not a positive number falls back to 100, and the field then
    // shows it. Adding one to 2147483647 would overflow a 32-bit integer.
    for (const Case &c : {Case {QStringLiteral("3"), 3, false, QStringLiteral("3")},
                          Case {QStringLiteral("2"), 2, true, QStringLiteral("2")},
                          Case {QStringLiteral("abc"), 3, false, QStringLiteral("100")},
                          Case {QStringLiteral("0"), 3, false, QStringLiteral("100")},
                          Case {QStringLiteral("-5"), 3, false, QStringLiteral("100")},
                          // the check for one more row stays within the statement's limit
                          Case {QStringLiteral("2147483647"), 3, false, QStringLiteral("2147483647")}}) {
        view.Limit()->setText(c.limit);
        view.BtnDetSearch()->click();
        EXPECT_EQ(view.DetModel()->rowCount(), c.rows) << c.limit.toStdString();
        EXPECT_EQ(!view.Label3()->isHidden(), c.overflow) << c.limit.toStdString();
        EXPECT_EQ(view.Limit()->text(), c.shown);
    }
    EXPECT_TRUE(Messages.isEmpty()) << "an overflow shows no message";
}

TEST_F(FrmPartsDetSearchTest, ListsThePlacesOfEachDetail)
{
    TFrmPartsDetSearch &view = ShowView();
    Type(view.EdName(), QStringLiteral("гильза"));
    view.BtnDetSearch()->click();
    ASSERT_EQ(view.DetModel()->rowCount(), 1);
    const QStandardItem *liner = view.DetModel()->item(0);
    EXPECT_FALSE(view.DetTree()->isExpanded(liner->index())) << "details are added collapsed";
    // Spot 1 of drawing 1 shows line 4, which items 4 (under 3) and 8 (under
    // 5) show; the detail sits there in two options.
    ASSERT_EQ(liner->rowCount(), 4);
    // The view formats dates for the user's locale, so the expected texts are made the same way
    // and not written out, which would tie the test to one machine's settings.
    const QLocale locale;
    const QString from =
        QString(QStringLiteral("c ") + locale.toString(QDate(2001, 2, 3), QLocale::ShortFormat));
    // The two leading spaces stay even when no start date comes before them.
    const QString until =
        QString(QStringLiteral("  до ") + locale.toString(QDate(2005, 6, 7), QLocale::ShortFormat));
    QList<QStringList> rows;
    for (int i = 0; i < liner->rowCount(); ++i)
        rows << RowTexts(*liner->child(i));
    const QString text = QStringLiteral("Гильза цилиндра [1002010]");
    // The places are grouped by item: rows 0 and 1 belong to the first, rows 2 and 3 to the
    // second, each with its parent's name in the second column.
    EXPECT_EQ(rows.at(0).mid(0, 3),
              (QStringList {text, QStringLiteral("Блок цилиндров"), QStringLiteral("1")}));
    EXPECT_EQ(rows.at(2).at(1), QStringLiteral("Головка цилиндров"));
    QStringList dates;
    for (const QStringList &row : rows)
        dates << row.at(5);
    // Dates are counted, not compared by row, because the order of the two options within an item
    // is left open here.
    EXPECT_EQ(dates.count(from), 2);
    EXPECT_EQ(dates.count(until), 2);
    // Ties the columns of one row together: the row with 1 in column 3 has the option's name and
    // the start date, the row with 2 has no option name and the end date. Any other value in
    // column 3 fails.
    for (const QStringList &row : rows)
        EXPECT_TRUE(row.at(3) == u"1" ? row.at(4) == u"Основная" && row.at(5) == from
                                      : row.at(3) == u"2" && row.at(4).isEmpty() && row.at(5) == until);
    QStringList items;
    // A place row keeps its catalogue item's id in this role of its first column. The two items
    // have the same text, so the id is what tells them apart.
    for (int i = 0; i < liner->rowCount(); ++i)
        items << QString::number(liner->child(i)->data(Qt::UserRole + 1).toInt());
    EXPECT_EQ(
        items,
        (QStringList {QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("8")}));

    // Detail 2 sits at spot 2 of the same drawing, with no notice dates.
    view.BtnClear()->click();
    Type(view.EdName(), QStringLiteral("кольцо"));
    view.BtnDetSearch()->click();
    ASSERT_EQ(view.DetModel()->rowCount(), 1);
    // One option under each of the two items that show the drawing.
    EXPECT_EQ(view.DetModel()->item(0)->rowCount(), 2);
    EXPECT_EQ(view.DetModel()->item(0)->child(0, 5)->text(), QString()) << "no dates";
}

TEST_F(FrmPartsDetSearchTest, ChoosingAPlaceMovesTheCurrentItem)
{
    TFrmPartsDetSearch &view = ShowView();
    TPartsDetSearchPlugin &plugin = *PartsDetSearchPlugin;
    Type(view.EdName(), QStringLiteral("гильза"));
    view.BtnDetSearch()->click();
    const QStandardItem *liner = view.DetModel()->item(0);
    // The third place is the first one under the second item, so a view that always took the
    // detail's first place would fail below.
    const QStandardItem *place = liner->child(2);

    Focus(view, place);
    EXPECT_TRUE(plugin.CatItem().Assigned());
    EXPECT_EQ(plugin.CatItem().Value(), LinerItem2);
    EXPECT_TRUE(plugin.HotSpot().Assigned());
    EXPECT_EQ(plugin.HotSpot().Value(), 1);
    EXPECT_TRUE(plugin.Detail().Assigned());
    EXPECT_EQ(plugin.Detail().Value(), LinerDetail);
    // The embedded tree has followed to the chosen item.
    ASSERT_TRUE(Settled(view));
    const TPartsTreeView *frameTree = view.TreeFrame()->TreePanel()->findChild<TPartsTreeView *>();
    ASSERT_NE(frameTree, nullptr);
    EXPECT_EQ(frameTree->currentIndex().data(TPartsTreeNodes::TagRole).toInt(), LinerItem2);
    // Checked again because the tree, in following, changes its own current row and must not send
    // a different item back.
    EXPECT_EQ(plugin.CatItem().Value(), LinerItem2);

    // Each place tells its option, so the drawing opens on its row.
    QSet<int> options;
    for (int i = 0; i < liner->rowCount(); ++i) {
        Focus(view, liner->child(i));
        EXPECT_TRUE(plugin.DetOption().Assigned());
        options << plugin.DetOption().Value();
    }
    // Four places give two different options, so the option comes from the chosen row and not from
    // the detail.
    EXPECT_EQ(options, (QSet<int> {OptionBase, OptionHeated}));

    Focus(view, liner);
    // A detail row stands for no single place, so the item is unassigned while the detail stays
    // known.
    EXPECT_FALSE(plugin.CatItem().Assigned());
    EXPECT_EQ(plugin.Detail().Value(), LinerDetail);
}

TEST_F(FrmPartsDetSearchTest, DoubleClickOpensThePlaceOrToggles)
{
    TFrmPartsDetSearch &view = ShowView();
    Type(view.EdName(), QStringLiteral("гильза"));
    view.BtnDetSearch()->click();
    const QStandardItem *liner = view.DetModel()->item(0);
    Focus(view, liner);
    // The test's action is still disabled here, and on a detail row a double click opens and
    // closes its places.
    view.DetTreeDblClick();
    EXPECT_TRUE(view.DetTree()->isExpanded(liner->index()));
    view.DetTreeDblClick();
    EXPECT_FALSE(view.DetTree()->isExpanded(liner->index()));
    QTest::keyClick(view.DetTree(), Qt::Key_Return); // Enter does the same
    EXPECT_TRUE(view.DetTree()->isExpanded(liner->index()));

    DoubleClickEnabled = true;
    // Choosing the place sets CatItem, which the action reads when it runs, so the row must be
    // current before the double click.
    Focus(view, liner->child(0));
    view.DetTreeDblClick();
    EXPECT_EQ(DoubleClickItem, LinerItem);
}

TEST_F(FrmPartsDetSearchTest, AddingADetailTwiceGivesQuantityTwoAtTheEndAndSaysSo)
{
    // The host owns the status bar and deletes it. It has to exist before the detail is added, or
    // there would be nowhere to show the note.
    auto *statusBar = new QStatusBar(&Controller.Host());
    TFrmPartsDetSearch &view = ShowView();
    TPartsDetSearchPlugin &plugin = *PartsDetSearchPlugin;
    const QString other = BuildBasketLine(QStringLiteral("Картер сцепления"),
                                          QStringLiteral("740-1601015-01"), 3, HousingDetail);
    // A line for another detail is there already, to show that adding neither changes it nor moves
    // it.
    plugin.Details().SetValue({other});
    Type(view.EdName(), QStringLiteral("гильза"));
    view.BtnDetSearch()->click();
    const QStandardItem *liner = view.DetModel()->item(0);

    // Taking the first action by value gives null if the menu is empty, which the next check
    // reports, where indexing would be out of range.
    QAction *add = view.PopupMenu1()->actions().value(0);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->text(), QStringLiteral("Добавить деталь в Корзину"));
    Focus(view, liner);
    add->trigger();
    // A basket line ends in the quantity, an equals sign and the detail's id, so "1=1" is one
    // piece of detail 1.
    EXPECT_EQ(plugin.Details().Value(),
              (QStringList {other, QStringLiteral("Гильза цилиндра,5320-1002010-10,1=1")}));
    // Gives an empty text when no note is shown, so a missing note fails the comparison instead of
    // crashing.
    const auto note = [statusBar] {
        const QWidget *shown = CurrentStatusNote(statusBar);
        return shown ? shown->findChild<QLabel *>()->text() : QString();
    };
    EXPECT_EQ(note(), QStringLiteral("В корзину: Гильза цилиндра, 1 шт."));
    // A place row adds the detail it belongs to. The existing line's quantity goes from 1 to 2 and
    // no second line appears.
    Focus(view, liner->child(1));
    add->trigger();
    EXPECT_EQ(plugin.Details().Value(),
              (QStringList {other, QStringLiteral("Гильза цилиндра,5320-1002010-10,2=1")}));
    EXPECT_EQ(note(), QStringLiteral("В корзину: Гильза цилиндра, 2 шт."));
}

TEST_F(FrmPartsDetSearchTest, PopupMenuOnlyForDetailRows)
{
    TFrmPartsDetSearch &view = ShowView();
    Type(view.EdName(), QStringLiteral("гильза"));
    view.BtnDetSearch()->click();
    const QStandardItem *liner = view.DetModel()->item(0);
    // The same point, on the detail row, serves both requests. What decides is therefore the
    // current row and not what lies under the pointer.
    const QPoint at = view.DetTree()->visualRect(liner->index()).center();
    Focus(view, liner->child(0));
    Q_EMIT view.DetTree()->customContextMenuRequested(at);
    EXPECT_FALSE(view.PopupMenu1()->isVisible());
    Focus(view, liner);
    Q_EMIT view.DetTree()->customContextMenuRequested(at);
    EXPECT_TRUE(view.PopupMenu1()->isVisible());
    // Closes the menu so that it does not stay open while the fixture takes the view down.
    view.PopupMenu1()->hide();
}

TEST_F(FrmPartsDetSearchTest, ColumnsFitTheResultsAndAWidthTheUserSetsIsStoredAndKept)
{
    TFrmPartsDetSearch &view = ShowView();
    TPartsDetSearchPlugin &plugin = *PartsDetSearchPlugin;
    QTreeView &tree = *view.DetTree();
    // Before a search: the stored (default) widths.
    for (int i = 0; i < TPartsDetSearchPlugin::ColumnSettings; ++i)
        EXPECT_EQ(tree.columnWidth(i), plugin.ColumnWidth(i).Value()) << i;
    Type(view.EdName(), QStringLiteral("*"));
    view.BtnDetSearch()->click();
    // The places are expanded so that their texts, often longer than the details', count in the
    // check for cut-off columns as well.
    for (int row = 0; row < view.DetModel()->rowCount(); ++row)
        tree.expand(view.DetModel()->index(row, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(CutOffColumns(tree), QList<int>());
    // Fitting may widen a column but does not make it narrower than its default.
    for (int i = 0; i < TPartsDetSearchPlugin::ColumnSettings; ++i)
        EXPECT_GE(tree.columnWidth(i), plugin.ColumnWidth(i).Def()) << i;
    // Fitting stores nothing; the user's width is stored.
    for (int i = 0; i < TPartsDetSearchPlugin::ColumnSettings; ++i)
        EXPECT_TRUE(plugin.ColumnWidth(i).IsDefault()) << i;
    // Drags the right edge of column 1 as the user would; column 0, left alone, must keep its
    // default setting.
    DragColumnEdge(*tree.header(), 1, 30);
    const int chosen = tree.columnWidth(1);
    EXPECT_EQ(plugin.ColumnWidth(1).Value(), chosen);
    EXPECT_TRUE(plugin.ColumnWidth(0).IsDefault());

    // Stored widths come back with the view and outlast new results.
    plugin.ColumnWidth(4).SetValue(99);
    Catalog->ViewController()->ShowByClass(PlexaClassName<TFrmOther>());
    ShowView();
    // The new results would normally fit the columns again; those with a stored width must be left
    // as they are.
    view.BtnDetSearch()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(tree.columnWidth(4), 99);
    EXPECT_EQ(tree.columnWidth(1), chosen);
}

TEST_F(FrmPartsDetSearchTest, PendingGroupSearchIsServedOnce)
{
    TPartsDetSearchPlugin &plugin = *PartsDetSearchPlugin;
    // The line break must not reach the field: the group is trimmed to "10020" and, being shorter
    // than the eight characters of the piece, gets an asterisk. The value alone is no request; the
    // assigned mark set next makes it one, and both must be set before the view is shown.
    plugin.Group().SetValue({QStringLiteral("10020\r\n")});
    plugin.Group().SetAssigned(true);
    TFrmPartsDetSearch &view = ShowView();
    // The view takes the mark away as it serves the request, which is what keeps the next showing
    // from searching again.
    EXPECT_FALSE(plugin.Group().Assigned());
    EXPECT_EQ(view.EdCode(TDetCode::Code2)->currentText(), QStringLiteral("10020*"));
    EXPECT_EQ(view.EdInteg()->currentText(), QStringLiteral("*-10020*-**"));
    EXPECT_FALSE(view.EdInteg()->isEnabled());
    EXPECT_EQ(DetailNames(view),
              (QStringList {QStringLiteral("Гильза цилиндра"), QStringLiteral("Кольцо уплотнительное")}));

    // Shown again, the request is not repeated.
    view.BtnClear()->click();
    // Going to another view and back makes the view be shown anew; the cleared fields and empty
    // results must survive that.
    Catalog->ViewController()->ShowByClass(PlexaClassName<TFrmOther>());
    ShowView();
    EXPECT_EQ(view.DetModel()->rowCount(), 0);
    EXPECT_EQ(view.EdCode(TDetCode::Code2)->currentText(), QString());
}

TEST_F(FrmPartsDetSearchTest, PendingGroupAfterATypedFullNumberSearchesThatGroup)
{
    TFrmPartsDetSearch &view = ShowView();
    // Leaves the view in the state that could spoil the next request: the piece fields are filled
    // and locked by the typed number.
    Type(view.EdInteg(), QStringLiteral("5320-1002010-10"));
    view.BtnDetSearch()->click();
    ASSERT_EQ(DetailNames(view), QStringList {QStringLiteral("Гильза цилиндра")});

    Catalog->ViewController()->ShowByClass(PlexaClassName<TFrmOther>());
    TPartsDetSearchPlugin &plugin = *PartsDetSearchPlugin;
    plugin.Group().SetValue({QStringLiteral("1601")});
    plugin.Group().SetAssigned(true);
    ShowView();
    // The old number had to be cleared before the group went in. With 5320 left in the first
    // piece, the search would miss the housing, whose number begins with 740.
    EXPECT_TRUE(view.EdCode(TDetCode::Code2)->isEnabled());
    EXPECT_EQ(view.EdInteg()->currentText(), QStringLiteral("*-1601*-**"));
    EXPECT_EQ(DetailNames(view), QStringList {QStringLiteral("Картер сцепления")});
}

TEST_F(FrmPartsDetSearchTest, TreePanelHidesAndShows)
{
    TFrmPartsDetSearch &view = ShowView();
    // Measured before folding, since the width to come back to is whatever the layout gave and not
    // a fixed number.
    const int width = view.TreeFrame()->TreePanel()->width();
    view.TreeFrame()->ToggleFolded();
    EXPECT_EQ(view.TreeFrame()->FoldButton()->text(), QStringLiteral(">"));
    // Allows one pixel for a folded panel that the layout does not bring down to zero.
    EXPECT_LE(view.TreeFrame()->TreePanel()->width(), 1);
    view.TreeFrame()->ToggleFolded();
    EXPECT_EQ(view.TreeFrame()->FoldButton()->text(), QStringLiteral("<"));
    EXPECT_EQ(view.TreeFrame()->TreePanel()->width(), width);
}

} // namespace
