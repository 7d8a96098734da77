// The main window and its view controller, over an application object of
// the test's own.
#include "FrmCatalogUnit.h"

#include <KDialogs.h>
#include <PlexaAction.h>
#include <PlexaUnit.h>
#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>

// Views of a named namespace: the host names a class without it.
namespace frmcatalogtest {

// Counts its refreshes, so a test can tell a view that was shown again from one that was left
// alone. The keep-alive base is what lets the tests hold one pointer across a change of view and
// still compare it afterwards.
class TKeptView : public TPlexaView_KeepAlive {
    Q_OBJECT
public:
    static QString GetViewName() { return QStringLiteral("Навигатор по дереву Каталога"); }
    // ShowMain() is expected to come back with this class, the only one of the four registered
    // here that declares a priority.
    static qint32 GetPriority() { return 0; }
    int Refreshes = 0;
    void RefreshView() override { ++Refreshes; }
};

class TOtherView : public TPlexaView_KeepAlive {
    Q_OBJECT
public:
    static QString GetViewName() { return QStringLiteral("Поиск"); }
};

// Derives from TPlexaView directly, so in contrast to the two kept views its object is gone from
// app.Views() once another view takes its place.
class TPlainView : public TPlexaView {
    Q_OBJECT
public:
    static QString GetViewName() { return QStringLiteral("Разовый"); }
};

class TBrokenView : public TPlexaView {
    Q_OBJECT
public:
    static QString GetViewName() { return QStringLiteral("Сломанный"); }

protected:
    // Fails while the view is being built, which is the moment when the host has an old view on
    // display and no usable new one yet.
    void CreateOpt() override { throw std::runtime_error("cannot build the view"); }
};

} // namespace frmcatalogtest

namespace {

using namespace frmcatalogtest;

// Members are built in the order app, form, controller and destroyed in reverse, so the controller
// goes before the form it refers to, and both go before the application object. Keep this order
// when adding members.
class FrmCatalogTest : public ::testing::Test {
protected:
    FrmCatalogTest()
    {
        app.ViewClasses().Add(PlexaViewClass<TKeptView>());
        app.ViewClasses().Add(PlexaViewClass<TOtherView>());
        app.ViewClasses().Add(PlexaViewClass<TPlainView>());
        app.ViewClasses().Add(PlexaViewClass<TBrokenView>());
        // Links the two sides: without this call ShowView() returns null, as
        // AnUnlinkedControllerShowsNothing checks.
        app.SetViewController(&controller);
    }
    // A destructor's body runs before its members are destroyed, so Stop() still finds the form
    // and the controller alive.
    ~FrmCatalogTest() override { app.Stop(); }

    // The path is a chain of titles divided by backslashes, with options in brackets after a
    // title. Adding the path is not enough for a menu or tool bar: the tests call MakeTree() after
    // the last action and only then build from Tree().
    void AddAction(const QString &name, const QString &path)
    {
        TPlexaAction *action = app.Actions().AddNew(name);
        action->SetOnExec([](TPlexa &, QObject *) { return true; });
        action->Paths() << path;
    }

    // Keeps the order of the menu bar, so comparing the result checks the sorting as well as the
    // titles.
    QStringList MenuTitles() const
    {
        QStringList titles;
        for (const QAction *action : form.menuBar()->actions())
            titles << action->text();
        return titles;
    }

    // No box may wait for a user: an unexpected one fails the test.
    TDialogAnswererScope unexpected {[](const DialogRequest &request) {
        // ADD_FAILURE records the failure without leaving the function, so an answer is still
        // returned and the code that asked can run on to its end.
        ADD_FAILURE() << "unexpected dialog: " << request.text.toStdString();
        return int(mrCancel);
    }};
    TPlexa app;
    TFrmCatalog form;
    TCatalogViewController controller {form};
};

// ASSERT_TRUE leaves only this helper, not the calling test. The file is closed when it goes out
// of scope and stays behind empty.
void Touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST_F(FrmCatalogTest, ShowingAViewEmbedsItAndTitlesTheWindow)
{
    // A form without a controller has the short title; the fixture's form already has one and
    // shows the long title.
    EXPECT_EQ(TFrmCatalog().windowTitle(), QStringLiteral("Каталог"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ВЕЛТ Каталог KQ")); // a controller, no view yet
    // The cast is unchecked, so the lines below rely on ShowMain() having picked TKeptView.
    auto *view = static_cast<TKeptView *>(controller.ShowMain());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(form.ScrollBox()->widget(), view);
    EXPECT_TRUE(form.isAncestorOf(view));
    EXPECT_EQ(view->Refreshes, 1);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ВЕЛТ Каталог KQ: Навигатор по дереву Каталога"));

    // The shown view again: still embedded, refreshed once more.
    EXPECT_EQ(controller.ShowView(PlexaViewClass<TKeptView>()), view);
    EXPECT_EQ(view->Refreshes, 2);
    EXPECT_EQ(form.ScrollBox()->widget(), view);

    // Another view hides the first, which lives on and comes back as it was.
    TPlexaView *other = controller.ShowByClass(PlexaViewClass<TOtherView>().ClassName());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ВЕЛТ Каталог KQ: Поиск"));
    // QScrollArea deletes its old widget when it is given another one, so a view that must live on
    // has to be taken out first. That leaves it with no parent, and app.Views() is where it can
    // still be found.
    EXPECT_EQ(view->parent(), nullptr);
    EXPECT_TRUE(view->isHidden());
    EXPECT_EQ(app.Views().Find(PlexaViewClass<TKeptView>()), view);
    EXPECT_EQ(controller.ShowView(PlexaViewClass<TKeptView>()), view);
    // One refresh for ShowMain(), one for showing it again, one for coming back: being hidden
    // added none.
    EXPECT_EQ(view->Refreshes, 3);

    controller.CloseView();
    EXPECT_EQ(controller.Current(), nullptr);
    EXPECT_EQ(form.ScrollBox()->widget(), nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ВЕЛТ Каталог KQ"));
}

TEST_F(FrmCatalogTest, AnUnlinkedControllerShowsNothing)
{
    TFrmCatalog otherForm;
    TCatalogViewController unlinked {otherForm};
    EXPECT_EQ(unlinked.ShowView(PlexaViewClass<TKeptView>()), nullptr);
    EXPECT_EQ(unlinked.Current(), nullptr);
    // The long title comes from having a controller at all, linked or not.
    EXPECT_EQ(otherForm.windowTitle(), QStringLiteral("ВЕЛТ Каталог KQ"));
}

TEST_F(FrmCatalogTest, APlainViewIsReleasedAndAFailingOneKeepsTheTitle)
{
    ASSERT_NE(controller.ShowByClass(PlexaViewClass<TPlainView>().ClassName()), nullptr);
    // Four classes are registered but one object exists: a view is created when it is first shown,
    // not when its class is added.
    EXPECT_EQ(app.Views().Count(), 1);
    controller.ShowByClass(PlexaViewClass<TOtherView>().ClassName());
    EXPECT_EQ(app.Views().Find(PlexaViewClass<TPlainView>()), nullptr);

    // The exception reaches the caller, and the view shown before stays current with its title. A
    // change that gives up the old view before the new one is built would break this.
    EXPECT_THROW(controller.ShowView(PlexaViewClass<TBrokenView>()), std::runtime_error);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ВЕЛТ Каталог KQ: Поиск"));
    EXPECT_NE(controller.Current(), nullptr);
}

TEST_F(FrmCatalogTest, MenuAndToolBarComeFromTheActionTree)
{
    AddAction(QStringLiteral("Exit"), QStringLiteral("Главное меню\\Файл(priority=0)\\Выход(image=Exit)"));
    AddAction(QStringLiteral("Help"),
              QStringLiteral("Главное меню\\Справка(priority=10000)\\Помощь(image=Help)"));
    // The tree is made once all actions are in; the menu and the tool bar are both built from that
    // one tree.
    app.Actions().MakeTree();
    form.BuildMainMenu(app.Actions().Tree());
    form.BuildViewToolBar(app.Actions().Tree());
    EXPECT_EQ(MenuTitles(), (QStringList {QStringLiteral("Файл"), QStringLiteral("Справка")}));
    EXPECT_TRUE(form.ViewToolBar()->isHidden()); // nobody registered "Вид"
}

TEST_F(FrmCatalogTest, TheViewToolBarShowsTheViewActionsWithCaptions)
{
    AddAction(QStringLiteral("A.Show"), QStringLiteral("Вид\\Каталог(priority=0;image=Exit)"));
    AddAction(QStringLiteral("B.Show"), QStringLiteral("Вид\\Поиск(priority=10)"));
    app.Actions().MakeTree();
    form.BuildViewToolBar(app.Actions().Tree());
    EXPECT_FALSE(form.ViewToolBar()->isHidden());
    EXPECT_EQ(form.ViewToolBar()->windowTitle(), QStringLiteral("Вид"));
    EXPECT_EQ(form.ViewToolBar()->iconSize(), QSize(24, 24));
    QStringList captions;
    for (QToolButton *button : form.ViewToolBar()->findChildren<QToolButton *>()) {
        // findChildren() also returns buttons that stand for no action, such as the tool bar's own
        // extension button; these are passed over.
        if (!button->defaultAction() || button->text().isEmpty())
            continue;
        captions << button->text();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        EXPECT_GE(button->minimumWidth(), 93);
        EXPECT_GE(button->minimumHeight(), 30);
    }
    EXPECT_EQ(captions, (QStringList {QStringLiteral("Каталог"), QStringLiteral("Поиск")}));
}

TEST_F(FrmCatalogTest, ANarrowWindowKeepsTheFindBoxOnTheToolBar)
{
    for (int i = 0; i < 7; ++i) {
        TPlexaAction *show = app.Actions().AddNew(QStringLiteral("V%1.Show").arg(i));
        show->SetViewClassName(PlexaViewClass<TOtherView>().ClassName());
        // arg() replaces both %1 marks, so i = 3 gives "Вид\Вид номер 3(priority=3;image=Exit)".
        show->Paths() << QStringLiteral("Вид\\Вид номер %1(priority=%1;image=Exit)").arg(i);
    }
    TPlexaAction *find = app.Actions().AddNew(QStringLiteral("Find"));
    QLineEdit *box = nullptr;
    // The widget is made by this callback while the tool bar is built, under the parent it is
    // given. Until then box stays null, hence the ASSERT after BuildViewToolBar().
    find->SetToolWidget([&box](QWidget *parent) {
        box = new QLineEdit(parent);
        box->setMinimumWidth(300);
        return box;
    });
    find->Paths() << QStringLiteral("Вид\\Найти(priority=1000000;align=right)");
    // A button that shows its image only keeps doing so.
    TPlexaAction *back = app.Actions().AddNew(QStringLiteral("Back"));
    back->SetOnExec([](TPlexa &, QObject *) { return true; });
    back->Paths() << QStringLiteral("Вид\\Назад(priority=-1;group=История;image_only=1)");
    app.Actions().MakeTree();
    form.BuildViewToolBar(app.Actions().Tree());
    ASSERT_NE(box, nullptr);
    // Only the tool bar is built in this test, so the first QAction made for a name is the one on
    // the bar.
    const auto buttonStyle = [this](const QString &action) {
        const QToolBar *bar = form.ViewToolBar();
        return qobject_cast<QToolButton *>(bar->widgetForAction(form.BuiltActions(action).first()))
            ->toolButtonStyle();
    };
    // The second 1400 checks that captions dropped at 800 come back when there is room again.
    for (const int width : {1400, 800, 1400}) {
        form.resize(width, 600);
        form.show();
        // Lets the pending show, resize and layout events run before the styles are read.
        QCoreApplication::processEvents();
        EXPECT_TRUE(box->isVisible()) << width;
        // The 1000 only separates the widths used in this loop; it is not a limit taken from the
        // form.
        EXPECT_EQ(buttonStyle(QStringLiteral("V0.Show")),
                  width < 1000 ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon)
            << width;
        EXPECT_EQ(buttonStyle(QStringLiteral("Back")), Qt::ToolButtonIconOnly) << width;
    }
}

TEST_F(FrmCatalogTest, ClosingAsksAndThenRemovesTheTemporaryDocuments)
{
    const QDir docs(form.TempDocumentsPath());
    ASSERT_TRUE(docs.exists());
    EXPECT_FALSE(docs.absolutePath().startsWith(QStringLiteral("/tmp/Catalog"))); // a private folder
    Touch(docs.filePath(QStringLiteral("a.mht")));
    Touch(docs.filePath(QStringLiteral("b.MHT.mht")));
    Touch(docs.filePath(QStringLiteral("keep.txt")));
    // Of the four entries only the two .mht files may go. The text file and the folder, whose name
    // also ends in .mht, must survive.
    ASSERT_TRUE(docs.mkdir(QStringLiteral("folder.mht")));
    QSignalSpy closed(&form, &TFrmCatalog::Closed);
    form.show();

    QStringList questions;
    int answer = mrNo;
    // Takes over from the fixture's answerer for the rest of the test. It captures answer by
    // reference, so changing that variable later changes the reply.
    TDialogAnswererScope answerer([&](const DialogRequest &request) {
        questions << request.text;
        EXPECT_EQ(request.type, mtConfirmation);
        return answer;
    });
    AddAction(QStringLiteral("Exit"), QStringLiteral("Главное меню\\Файл\\Выход"));
    // Replaces the do-nothing handler set by AddAction() with the controller's real one.
    app.Actions().Find(QStringLiteral("Exit"))->SetOnExec([this](TPlexa &a, QObject *s) {
        return controller.ExitExecute(a, s);
    });

    // Execute() returns true even though the user said no: the action ran, but the window and its
    // documents stay.
    EXPECT_TRUE(app.Actions().Execute(QStringLiteral("Exit"), nullptr));
    EXPECT_EQ(questions, QStringList {QStringLiteral("Завершить работу программы?")});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(docs.exists(QStringLiteral("a.mht")));

    answer = mrYes;
    // This time the window is closed directly instead of through the action, and the answer yes
    // lets it go.
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(closed.count(), 1);
    // entryList() sorts by name, so "folder.mht" comes before "keep.txt".
    EXPECT_EQ(docs.entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList {QStringLiteral("folder.mht"), QStringLiteral("keep.txt")}));
}

TEST_F(FrmCatalogTest, ClosingWithNoDocumentsShowsNoMessage)
{
    QStringList texts;
    TDialogAnswererScope answerer([&](const DialogRequest &request) {
        texts << request.text;
        return mrYes;
    });
    form.show();
    EXPECT_TRUE(form.close());
    // With an empty folder the close question is the only box; the clean-up must not report that
    // it found nothing.
    EXPECT_EQ(texts, QStringList {QStringLiteral("Завершить работу программы?")});
}

#include "test_FrmCatalog.moc"
