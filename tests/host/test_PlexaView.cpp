// Views, view classes and the view controller's look-ups.
#include "PlexaTestSupport.h"

#include <KDialogs.h>
#include <PlexaPlugin.h>
#include <PlexaUnit.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <memory>
#include <stdexcept>

namespace {

// Its priority 0 puts it ahead of the other kept-alive views here, which makes it the main view
// wherever it is registered.
class TMainView : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    static QString GetViewName() { return QStringLiteral("Навигатор по дереву Каталога"); }
    static qint32 GetPriority() { return 0; }
};

// Defines no priority and so takes the inherited one, which ties with that of TCountingView in the
// order test.
class TSecondView : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    static QString GetViewName() { return QStringLiteral("Второй"); }
};

// Derived from a registered kept-alive class.
class TDerivedView : public TCountingView {
    Q_OBJECT

public:
    static QString GetViewName() { return QStringLiteral("Производный"); }
};

// A view that is not kept alive.
class TPlainView : public TPlexaView {
    Q_OBJECT

public:
    static QString GetViewName() { return QStringLiteral("Простой"); }
};

// A view built on a plug-in, as module views are.
class TPluginView : public TPlexaView {
    Q_OBJECT

public:
    // Needs a plug-in and so cannot be made without arguments; its view class has to be given a
    // creator before the first instance.
    explicit TPluginView(TPlexaPlugin &plugin) : Plugin(plugin) { }
    static QString GetViewName() { return QStringLiteral("С модулем"); }

    TPlexaPlugin &Plugin;
};

// A view whose FormShow counts, and fails, as a view's may.
class TShowingView : public TPlexaView {
    Q_OBJECT

public:
    static QString GetViewName() { return QStringLiteral("Показ"); }
    int FormShowCalls = 0;

protected:
    // Counts before it throws, so the number of calls is right even though each of them fails.
    void FormShow() override
    {
        ++FormShowCalls;
        throw std::runtime_error("no data");
    }
};

// Objects released with deleteLater go only when their deferred delete event is handled. The tests
// run no event loop, so this delivers those events for all objects.
void ProcessDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class TViewsTest : public ::testing::Test {
protected:
    TViewsTest() { App.SetViewController(&Controller); }

    // Shows by class name and records any error box.
    TPlexaView *Show(const QString &className)
    {
        // The answerer stands in for the dialog only while this object lives. It notes the text
        // and answers OK, so an error box neither blocks the test nor goes unnoticed.
        TDialogAnswererScope answer([this](const DialogRequest &request) {
            Errors << request.text;
            return int(mrOk);
        });
        return Controller.ShowByClass(className);
    }

    TPlexa App;
    TTestViewController Controller;
    QStringList Errors;
};

TEST_F(TViewsTest, ClassesAreOrderedByPriorityWithTiesInRegistrationOrder)
{
    TPlexaViewClasses &classes = App.ViewClasses();
    // Registered in the order second, main, counting. The main view moves to the front with
    // priority 0; the other two tie and stay as registered.
    classes.Add(PlexaViewClass<TSecondView>());
    classes.Add(PlexaViewClass<TMainView>());
    classes.Add(PlexaViewClass<TCountingView>());

    ASSERT_EQ(classes.Count(), 3);
    EXPECT_EQ(classes.Items(0), &PlexaViewClass<TMainView>());
    EXPECT_EQ(classes.Items(1), &PlexaViewClass<TSecondView>());
    EXPECT_EQ(classes.Items(2), &PlexaViewClass<TCountingView>());
    // The main class is simply the first in the order.
    EXPECT_EQ(classes.GetMain(), &PlexaViewClass<TMainView>());
    EXPECT_EQ(classes.FindByClass(QStringLiteral("TSecondView")), &PlexaViewClass<TSecondView>());
    EXPECT_EQ(classes.FindByName(QStringLiteral("Счётчик")), &PlexaViewClass<TCountingView>());
    EXPECT_EQ(classes.FindByName(QStringLiteral("счётчик")), nullptr);
}

TEST_F(TViewsTest, AKeptAliveViewIsCreatedOnceAndRefreshedOnEveryShowing)
{
    App.ViewClasses().Add(PlexaViewClass<TCountingView>());
    App.ViewClasses().Add(PlexaViewClass<TSecondView>());

    auto *view = static_cast<TCountingView *>(Show(QStringLiteral("TCountingView")));
    ASSERT_NE(view, nullptr);
    // Asking for the view already on display returns the same object, and still counts as a
    // showing.
    EXPECT_EQ(Show(QStringLiteral("TCountingView")), view);
    // Hidden behind another view and shown again: the same object.
    Show(QStringLiteral("TSecondView"));
    EXPECT_FALSE(view->isVisible());
    // The hidden view is taken out of the host widget, since a child would be destroyed together
    // with it.
    EXPECT_EQ(view->parent(), nullptr);
    EXPECT_EQ(Show(QStringLiteral("TCountingView")), view);

    EXPECT_EQ(view->CreateOptCalls, 1);
    // Three showings: the first, the repeat while it was on display and the return from behind the
    // second view. CreateOpt ran only for the first.
    EXPECT_EQ(view->RefreshCalls, 3);
    EXPECT_EQ(view->App(), &App);
    EXPECT_EQ(view->parent(), &Controller.Host());
    // Both classes are kept alive, so the hidden view still counts.
    EXPECT_EQ(App.Views().Count(), 2);
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(TViewsTest, StopDestroysKeptAliveViewsAndALaterShowingCreatesANewOne)
{
    App.ViewClasses().Add(PlexaViewClass<TCountingView>());
    // A QPointer turns null when its object is destroyed, which a plain pointer could not show.
    QPointer<TPlexaView> first = Show(QStringLiteral("TCountingView"));

    App.Stop();

    // No deferred deletes are processed before this check: Stop destroys the views at once.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(App.Views().Count(), 0);
    auto *second = static_cast<TCountingView *>(Show(QStringLiteral("TCountingView")));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->CreateOptCalls, 1);
    EXPECT_EQ(App.Views().Count(), 1);
}

TEST_F(TViewsTest, ADerivedViewIsNotTheViewOfItsBaseClass)
{
    // The derived view is created first on purpose. A search that accepted derived classes would
    // then return it for the base class and create no second view.
    TPlexaView *derived = PlexaViewClass<TDerivedView>().GetInstance(App);

    TPlexaView *base = PlexaViewClass<TCountingView>().GetInstance(App);

    EXPECT_NE(base, derived);
    EXPECT_EQ(App.Views().Find(PlexaViewClass<TCountingView>()), base);
    EXPECT_EQ(App.Views().Find(PlexaViewClass<TDerivedView>()), derived);
    EXPECT_EQ(App.Views().Count(), 2);
}

TEST_F(TViewsTest, APlainViewIsCreatedOnEveryShowingAndDestroyedOnRelease)
{
    App.ViewClasses().Add(PlexaViewClass<TPlainView>());
    App.ViewClasses().Add(PlexaViewClass<TSecondView>());

    QPointer<TPlexaView> first = Show(QStringLiteral("TPlainView"));
    ASSERT_FALSE(first.isNull());
    // Showing another view releases the plain one, and release is what ends its life.
    Show(QStringLiteral("TSecondView"));
    // Out of Views at once; the object goes when control returns to the loop.
    EXPECT_EQ(App.Views().Find(PlexaViewClass<TPlainView>()), nullptr);
    ProcessDeferredDeletes();
    EXPECT_TRUE(first.isNull());

    TPlexaView *second = Show(QStringLiteral("TPlainView"));
    EXPECT_NE(second, nullptr);
    // The kept-alive second view, now hidden, and the new plain one.
    EXPECT_EQ(App.Views().Count(), 2);
}

TEST_F(TViewsTest, ClosingAViewsWindowDestroysItAndItLeavesViews)
{
    QPointer<TPlexaView> view = PlexaViewClass<TCountingView>().GetInstance(App);
    view->show();

    // Being kept alive protects a view from being replaced by another, not from having its window
    // closed.
    view->close();
    ProcessDeferredDeletes();

    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(App.Views().Count(), 0);
}

TEST_F(TViewsTest, LookUpsThatFindNothingReportTheNameAndShowNothing)
{
    App.ViewClasses().Add(PlexaViewClass<TMainView>());
    ASSERT_NE(Show(QStringLiteral("TMainView")), nullptr);

    // Class names are matched with their letter case. The result is null and the error goes to the
    // box.
    EXPECT_EQ(Show(QStringLiteral("tmainview")), nullptr);
    {
        TDialogAnswererScope answer([this](const DialogRequest &request) {
            Errors << request.text;
            return int(mrOk);
        });
        // Only the whole name matches; the beginning of one is not enough.
        EXPECT_EQ(Controller.ShowByName(QStringLiteral("Навигатор")), nullptr);
        EXPECT_EQ(Controller.ShowByName(QStringLiteral("Навигатор по дереву Каталога")),
                  Controller.Current());
    }

    // Each failed look-up gives one message with the name as it was asked for. The successful ones
    // add nothing.
    EXPECT_EQ(Errors,
              (QStringList {"Требуемый вид не найден(tmainview)", "Требуемый вид не найден(Навигатор)"}));
    // A failed look-up leaves the view on display where it was.
    EXPECT_TRUE(PlexaViewClass<TMainView>().IsClassOf(*Controller.Current()));
}

TEST_F(TViewsTest, AViewIsBuiltOnThePluginItsRegistrationHandsIt)
{
    // The view class object is shared by the whole program, so a creator set elsewhere could still
    // be there. The test starts without one.
    PlexaViewClass<TPluginView>().SetCreator(nullptr);
    // Without a creator there is no plug-in to build on, so the request throws, and no half-made
    // view may stay in Views.
    EXPECT_THROW(PlexaViewClass<TPluginView>().GetInstance(App), std::logic_error);
    EXPECT_EQ(App.Views().Count(), 0);

    TPlexaPlugin *plugin = App.Plugins().AddNew<TPlexaPlugin>();
    // The creator keeps a pointer to a plug-in of this test's App, so it is valid only as long as
    // that App exists.
    PlexaViewClass<TPluginView>().SetCreator([plugin] { return std::make_unique<TPluginView>(*plugin); });
    App.ViewClasses().Add(PlexaViewClass<TPluginView>());
    auto *view = static_cast<TPluginView *>(Show(QStringLiteral("TPluginView")));

    ASSERT_NE(view, nullptr);
    EXPECT_EQ(&view->Plugin, plugin);
    EXPECT_EQ(view->App(), &App);
    EXPECT_TRUE(Errors.isEmpty());
    // Removes the creator before App and its plug-in are destroyed; the class object lives on and
    // would keep the dead pointer.
    PlexaViewClass<TPluginView>().SetCreator(nullptr);
}

TEST_F(TViewsTest, FormShowRunsAtTheGuiEdgeEachTimeTheProgramShowsTheView)
{
    // Made directly, without a controller or registration: showing the widget is all FormShow
    // needs.
    TShowingView view;
    TDialogAnswererScope answer([this](const DialogRequest &request) {
        Errors << request.text;
        return int(mrOk);
    });

    view.show();
    view.hide();
    view.show();

    // Two showings give two calls; hiding in between adds none.
    EXPECT_EQ(view.FormShowCalls, 2);
    EXPECT_EQ(Errors.size(), 2); // each failure shown, none escaping the event
}

TEST_F(TViewsTest, StartingWithoutViewClassesReportsThatNoViewIsAvailable)
{
    TDialogAnswererScope answer([this](const DialogRequest &request) {
        Errors << request.text;
        EXPECT_EQ(request.type, mtError);
        return int(mrOk);
    });

    // With no view class there is no main view. Start reports this in an error box and returns
    // normally instead of throwing.
    App.Start();

    EXPECT_EQ(Errors, QStringList {"Не доступно ни одного вида"});
    EXPECT_EQ(Controller.Current(), nullptr);
}

} // namespace

#include "test_PlexaView.moc"
