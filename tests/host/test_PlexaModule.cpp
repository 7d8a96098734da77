// Plug-in modules register with the application object while they are
// loaded: two real modules of a folder, one of which fails half-way.
#include "PlexaTestSupport.h"
#include "TestModuleHost.h"

#include <DmPlexaUnit.h>
#include <EnvUnit.h>
#include <KSystem.h>
#include <PlexaModule.h>
#include <PlexaUnit.h>

#include <gtest/gtest.h>

#include <QMenuBar>

namespace {

// Walks through the life of a module in one test: load, look at what was registered, build the
// menu, start, show the view, stop. The steps build on each other, so most checks on pointers are
// assertions that end the test.
TEST(PlexaModules, RegisterAtLoadTimeAndAFailedModuleLeavesNothingBehind)
{
    TPlexa app;
    // The name has to be set before the load, because modules register during that call and
    // application objects are looked up by exact name.
    app.SetName(TestModuleHostName());
    TTestViewController controller;

    // The load as a whole succeeds although one module fails; the failure is found only in
    // PlexaModuleFailures.
    ASSERT_TRUE(LoadPackagesFromDir(QStringLiteral(PLEXA_TEST_MODULE_DIR)));

    // The broken module, loaded first, took back what it had registered.
    ASSERT_EQ(PlexaModuleFailures().size(), 1);
    EXPECT_EQ(PlexaModuleFailures().first().Module, QStringLiteral("PlexaBrokenModule"));
    EXPECT_EQ(PlexaModuleFailures().first().Message, QStringLiteral("настройки модуля не найдены"));
    EXPECT_EQ(app.Actions().Find(QStringLiteral("PlexaBroken.Show")), nullptr);
    EXPECT_EQ(app.ViewClasses().FindByClass(QStringLiteral("TFrmPlexaBroken")), nullptr);

    // The working module's registrations.
    ASSERT_EQ(app.Plugins().Count(), 1);
    TPlexaPlugin *plugin = app.Plugins().Items(0);
    ASSERT_EQ(app.Env().Count(), 2);
    auto *catItem = dynamic_cast<TEnvInteger *>(app.Env().Find(QStringLiteral("CatItem")));
    ASSERT_NE(catItem, nullptr);
    // The value belongs to the plug-in that came with the same module.
    EXPECT_EQ(catItem->Owner(), plugin);
    ASSERT_NE(dynamic_cast<TEnvStrings *>(app.Env().Find(QStringLiteral("Group"))), nullptr);
    ASSERT_EQ(app.Actions().Count(), 1);
    TPlexaViewClass *viewClass = app.ViewClasses().FindByClass(QStringLiteral("TFrmPlexaTest"));
    ASSERT_NE(viewClass, nullptr);
    EXPECT_EQ(viewClass->GetViewName(), QStringLiteral("Проверочный вид"));
    const TNamedImages &images = DmPlexa()->Images();
    const TNamedImage &small = images.Find(QStringLiteral("PlexaTest.Show"), 16);
    const TNamedImage &large = images.Find(QStringLiteral("PlexaTest.Show"), 24);
    EXPECT_EQ(small.ImageList(), &DmPlexa()->Icons16());
    EXPECT_EQ(large.ImageList(), &DmPlexa()->Icons24());
    // Both sizes share one index, each in its own list, so an index taken from one size also fits
    // the other.
    EXPECT_EQ(small.ImageIndex(), large.ImageIndex());
    EXPECT_GE(small.ImageIndex(), 3);

    // Built into a menu and started, the module works end to end.
    app.Actions().MakeTree();
    // The controller is linked only now; loading and registering worked without one.
    app.SetViewController(&controller);
    QMenuBar menuBar;
    app.Actions().Tree().Find(QStringLiteral("Главное меню"))->Children().CreateMenu(&menuBar);
    TPlexaActionNode *item = app.Actions().Tree().FindPath(QStringLiteral("Главное меню\\Вид\\Проверка"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetAction()->ImageIndex(), small.ImageIndex());

    app.Start();
    EXPECT_EQ(catItem->Value(), 42);
    EXPECT_TRUE(catItem->Assigned());
    ASSERT_NE(controller.Current(), nullptr);
    // Start has shown the module's view without being asked for it by name, as it is the only
    // registered class.
    EXPECT_TRUE(viewClass->IsClassOf(*controller.Current()));

    controller.CloseView();
    // Goes through the GUI action as a user's click would, after the view shown by Start has been
    // closed.
    item->GetAction()->trigger();
    EXPECT_TRUE(viewClass->IsClassOf(*controller.Current()));
    // Closing and showing again must leave one view, not two.
    EXPECT_EQ(app.Views().Count(), 1);
    app.Stop();
}

} // namespace
