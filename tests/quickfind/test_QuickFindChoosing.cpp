// Choosing in the find box as the program does it: the catalogue's views
// loaded from their module files, the box made by its tool-bar action, and
// each choice ending in the view that shows it.
#include "QuickFindTestCatalogue.h"

#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbTestSample.h>
#include <KDialogs.h>
#include <PartsBaseUnit.h>
#include <PlexaAction.h>
#include <PlexaModule.h>
#include <PlexaUnit.h>
#include <QuickFindBox.h>
#include <TestPrinters.h>
#include <ViewTestSupport.h>

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

using namespace QuickFindTestCatalogue;

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

bool LoadModules()
{
    for (const char *module : {"PartsTree", "PartsHotSpot", "PartsHotSpotView", "PartsDetSearch",
                               "PartsSearch", "PartsDetEnt", "PartsQuickFind"})
        if (const QString error = LoadPlugin(QString::fromLatin1(module)); !error.isEmpty()) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
    for (const auto &failure : PlexaModuleFailures())
        ADD_FAILURE() << failure.Module.toStdString() << ": " << failure.Message.toStdString();
    return PlexaModuleFailures().isEmpty();
}

class QuickFindChoosing : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const bool loaded = LoadModules();
        ASSERT_TRUE(loaded);
        // More bolts than a group of the drop-down shows.
        for (int i = 0; i < TQuickFindBox::RowsPerGroup + 2; ++i)
            Db.Exec(S("insert into detail (id_detail, code1, code2, code3, code4, name, spare_part)"
                      " values (?, '55', ?, '', '', 'Болт', 0)"),
                    {200 + i, QString::number(i)});
        DmPartsBase()->Connect(QString(), Db.Path(), QStringLiteral("SYSDBA"), QString());
        Catalog->Actions().MakeTree();
        Catalog->SetViewController(&Controller);
        Catalog->Start();
        const TPlexaAction *action = Catalog->Actions().Find(QStringLiteral("PartsQuickFind.Box"));
        ASSERT_TRUE(action && action->ToolWidget());
        // The box is the module's own: it is reached through its widgets.
        QWidget *box = action->ToolWidget()(&Bar);
        Edit = box->findChild<QLineEdit *>(QStringLiteral("EdQuickFind"));
        Pause = box->findChild<QTimer *>(QStringLiteral("QuickFindPause"));
        List = box->findChild<QTreeView *>(QStringLiteral("QuickFindList"));
        ASSERT_TRUE(Edit && Pause && List);
        Bar.show();
    }

    void TearDown() override
    {
        Catalog->Stop();
        Catalog->SetViewController(nullptr);
        Catalog->Views().Clear();
        DmPartsBase()->Disconnect();
        for (const char *name : {"CatItem", "Detail", "HotSpot"})
            Value<TEnv>(name).SetAssigned(false);
    }

    template<class T> static T &Value(const char *name)
    {
        auto *value = dynamic_cast<T *>(Catalog->Env().Find(QString::fromLatin1(name)));
        if (!value)
            throw std::runtime_error("no such value");
        return *value;
    }
    static qint32 Current(const char *name)
    {
        const TEnvInteger &value = Value<TEnvInteger>(name);
        return value.Assigned() ? value.Value() : -1;
    }

    // Types the text, lets the pause pass, moves down steps rows and presses
    // Enter.
    void Choose(const QString &text, int steps = 0)
    {
        Type(text, steps);
        QTest::keyClick(Edit, Qt::Key_Return);
    }

    // Types the text, waits for the rows and moves down steps rows.
    void Type(const QString &text, int steps)
    {
        Edit->clear();
        Edit->setFocus();
        Edit->setText(text);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Pause->isActive(); }, 2000));
        // Until the index is ready the rows come from the database a moment later.
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                const QModelIndex first = List->model()->index(0, 0);
                return first.isValid() && !first.data().toString().startsWith(S("Идёт поиск..."));
            },
            10000));
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(Edit, Qt::Key_Down);
    }

    QString Shown() const
    {
        return Controller.Current() ? QString::fromLatin1(Controller.Current()->metaObject()->className())
                                    : QString();
    }
    template<class W> W &Widget(const char *name)
    {
        W *widget = Controller.Current()->findChild<W *>(QString::fromLatin1(name));
        if (!widget)
            throw std::runtime_error("no such widget");
        return *widget;
    }

    TCatalogue Db;
    TTestViewController Controller {QSize(1000, 600)};
    QWidget Bar;
    QLineEdit *Edit = nullptr;
    QTimer *Pause = nullptr;
    QTreeView *List = nullptr;
    // The sample's drawings have no pictures: the drawing view says so.
    TDialogAnswererScope Answers {[](const DialogRequest &request) {
        if (request.text != S("Изображение неподдерживаемого формата!"))
            ADD_FAILURE() << "unexpected dialog: " << request.text.toStdString();
        return int(mrOk);
    }};
};

TEST_F(QuickFindChoosing, ADetailAtOnePlaceOpensItsDrawingAtThePosition)
{
    // "740-1601015-01" stands at callout 4 of the housing's drawing only.
    Choose(S("740160101501"));
    EXPECT_EQ(Shown(), S("TFrmPartsHotSpot"));
    EXPECT_EQ(Current("CatItem"), FbTestSample::HousingItem);
    EXPECT_EQ(Current("HotSpot"), 4);
    EXPECT_EQ(Current("Detail"), FbTestSample::HousingDetail);
}

TEST_F(QuickFindChoosing, ADetailAtSeveralPlacesListsThemInTheDetailSearch)
{
    // The liner's drawing shows at two places of the tree.
    Choose(S("5320-1002010-10"));
    ASSERT_EQ(Shown(), S("TFrmPartsDetSearch"));
    const QTreeView &found = Widget<QTreeView>("DetTree");
    ASSERT_EQ(found.model()->rowCount(), 1);
    const QModelIndex detail = found.model()->index(0, 0);
    EXPECT_EQ(detail.data().toString(), S("Гильза цилиндра"));
    EXPECT_EQ(found.model()->rowCount(detail), 4); // two items, two options each
    EXPECT_TRUE(found.isExpanded(detail));
}

TEST_F(QuickFindChoosing, AnItemFocusesTheTreeOrOpensItsDrawingWithEnter)
{
    // Enter on the housing item, which has a drawing.
    Choose(S("картер"), 1);
    EXPECT_EQ(Shown(), S("TFrmPartsHotSpot"));
    EXPECT_EQ(Current("CatItem"), FbTestSample::HousingItem);

    // The engine item has none: the tree shows it.
    Choose(S("двигатель"));
    EXPECT_EQ(Shown(), S("TFrmPartsTree"));
    EXPECT_EQ(Current("CatItem"), FbTestSample::EngineItem);
}

TEST_F(QuickFindChoosing, AManufacturerOpensTheManufacturersViewOnIt)
{
    // Below the root item "КамАЗ-5320".
    Choose(S("камаз"), 1);
    ASSERT_EQ(Shown(), S("TFrmPartsDetEnt"));
    const QTreeWidget &list = Widget<QTreeWidget>("EntList");
    ASSERT_EQ(list.topLevelItemCount(), 1);
    EXPECT_EQ(list.topLevelItem(0)->text(1), S("ПАО «КамАЗ»"));
    EXPECT_EQ(Current("Ent"), 1);
}

TEST_F(QuickFindChoosing, ShowAllHandsEveryDetailToTheDetailSearch)
{
    Choose(S("болт"), TQuickFindBox::RowsPerGroup);
    ASSERT_EQ(Shown(), S("TFrmPartsDetSearch"));
    // The seven new bolts and "Болт" of the test catalogue.
    EXPECT_EQ(Widget<QTreeView>("DetTree").model()->rowCount(), TQuickFindBox::RowsPerGroup + 3);
}

// The index cannot be written (its folder is a file): the box keeps to the
// catalogue database, whose queries run on the search thread.
class QuickFindChoosingWithoutIndex : public QuickFindChoosing {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(NotAFolder.open());
        qputenv("XDG_CACHE_HOME", NotAFolder.fileName().toLocal8Bit());
        QuickFindChoosing::SetUp();
        DetailList().SetAssigned(false);
    }

    void TearDown() override
    {
        QuickFindChoosing::TearDown();
        qputenv("XDG_CACHE_HOME", Cache);
    }

    static TEnvStrings &DetailList() { return Value<TEnvStrings>("DetailList"); }

    const QByteArray Cache = qgetenv("XDG_CACHE_HOME");
    QTemporaryFile NotAFolder;
};

TEST_F(QuickFindChoosingWithoutIndex, ShowAllReadsTheDatabaseWhileTheWindowRepaints)
{
    Type(S("болт"), TQuickFindBox::RowsPerGroup);
    // Ticks of the window's thread before the rows are handed on.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] {
        if (!DetailList().Assigned())
            ++ticks;
    });
    tick.start(0);
    QTest::keyClick(Edit, Qt::Key_Return);
    EXPECT_GT(ticks, 0);
    ASSERT_EQ(Shown(), S("TFrmPartsDetSearch"));
    EXPECT_EQ(Widget<QTreeView>("DetTree").model()->rowCount(), TQuickFindBox::RowsPerGroup + 3);
}

TEST_F(QuickFindChoosingWithoutIndex, EscWhileShowAllWaitsDropsItAndTheBoxStaysUsable)
{
    Type(S("болт"), TQuickFindBox::RowsPerGroup);
    QCoreApplication::postEvent(Edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QTest::keyClick(Edit, Qt::Key_Return);
    EXPECT_FALSE(DetailList().Assigned());
    EXPECT_NE(Shown(), S("TFrmPartsDetSearch"));

    Choose(S("болт"), TQuickFindBox::RowsPerGroup);
    ASSERT_EQ(Shown(), S("TFrmPartsDetSearch"));
    EXPECT_EQ(Widget<QTreeView>("DetTree").model()->rowCount(), TQuickFindBox::RowsPerGroup + 3);
}

} // namespace
