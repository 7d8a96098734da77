// The application object, plug-ins, environment values and the link to the
// view controller.
#include "PlexaTestSupport.h"

#include <EnvUnit.h>
#include <PlexaUnit.h>

#include <gtest/gtest.h>

#include <QDate>

#include <stdexcept>

namespace {

using Log = QStringList;

// A plug-in that writes its starts and stops to a log shared by all plug-ins of a test, so that
// the order between them can be checked. It holds the log by reference, which is why the tests
// declare the log before the application object: it must live longer than the plug-ins.
class TLoggingPlugin : public TPlexaPlugin {
public:
    TLoggingPlugin(const QString &name, qint32 priority, Log &log) : FName(name), FLog(log)
    {
        SetPriority(priority);
    }

    void Start() override
    {
        // Written before the possible throw, so a start that fails still appears in the log.
        FLog << QString(QStringLiteral("start ") + FName);
        // The name "failing" alone selects the failure; any other name starts normally.
        if (FName == QLatin1String("failing"))
            throw std::runtime_error("start failed");
    }
    void Stop() override { FLog << QString(QStringLiteral("stop ") + FName); }

private:
    QString FName;
    Log &FLog;
};

TEST(TPlexaPlugins, StartAndStopInPriorityOrderWithTiesInRegistrationOrder)
{
    Log log;
    TPlexa app;
    app.Plugins().AddNew<TLoggingPlugin>(QStringLiteral("first"), 5, log);
    // Registered second but with the default priority, so it must move behind "third", which has
    // priority 5.
    app.Plugins().AddNew<TLoggingPlugin>(QStringLiteral("second"), TPlexaPlugin::DefaultPriority, log);
    app.Plugins().AddNew<TLoggingPlugin>(QStringLiteral("third"), 5, log);

    app.Plugins().Start();
    app.Plugins().Stop();

    // The two plug-ins of priority 5 keep their registration order. Stop walks the list in the
    // same direction as Start, not backwards, so a plug-in cannot count on those started before it
    // still running when it is stopped.
    EXPECT_EQ(
        log, (Log {"start first", "start third", "start second", "stop first", "stop third", "stop second"}));
}

TEST(TPlexaPlugins, FindGivesTheFirstPluginOfAClassOrOfOneDerivedFromIt)
{
    Log log;
    TPlexa app;
    EXPECT_EQ(app.Plugins().Find<TLoggingPlugin>(), nullptr);
    // Registered first but with the default priority, so that the look-ups below tell list order
    // from registration order.
    app.Plugins().AddNew<TPlexaPlugin>();
    auto *logging = app.Plugins().AddNew<TLoggingPlugin>(QStringLiteral("first"), 5, log);
    app.Plugins().AddNew<TLoggingPlugin>(QStringLiteral("second"), 6, log);

    // "first" has priority 5 and "second" 6, so both match and the earlier in the list is
    // returned.
    EXPECT_EQ(app.Plugins().Find<TLoggingPlugin>(), logging);
    EXPECT_EQ(app.Plugins().Find<TPlexaPlugin>(), logging); // priority 5 comes before the default
}

TEST(TPlexa, AFailingStartStopsTheWalkAndShowsNoView)
{
    Log log;
    TPlexa app;
    TTestViewController controller;
    app.SetViewController(&controller);
    app.ViewClasses().Add(PlexaViewClass<TCountingView>());
    app.Plugins().AddNew<TLoggingPlugin>(QStringLiteral("failing"), 1, log);
    app.Plugins().AddNew<TLoggingPlugin>(QStringLiteral("later"), 2, log);

    // The plug-in's exception passes through Start to the caller unchanged.
    EXPECT_THROW(app.Start(), std::runtime_error);

    // "later" has priority 2 and was not reached. Nothing is stopped either: the log holds no stop
    // line for the plug-in that failed.
    EXPECT_EQ(log, Log {"start failing"});
    EXPECT_EQ(controller.Current(), nullptr);
    EXPECT_EQ(app.Views().Count(), 0);
}

TEST(TPlexa, StartShowsTheMainViewAndStopClosesAndDestroysEveryView)
{
    Log log;
    TPlexa app;
    TTestViewController controller;
    app.SetViewController(&controller);
    app.ViewClasses().Add(PlexaViewClass<TCountingView>());
    app.Plugins().AddNew<TLoggingPlugin>(QStringLiteral("only"), 1, log);

    app.Start();
    ASSERT_NE(controller.Current(), nullptr);
    // A shown view knows its application object.
    EXPECT_EQ(controller.Current()->App(), &app);

    // Stop must both empty the controller and destroy the views; a view merely taken off the
    // screen would still count in Views.
    app.Stop();
    EXPECT_EQ(controller.Current(), nullptr);
    EXPECT_EQ(app.Views().Count(), 0);
    EXPECT_EQ(log, (Log {"start only", "stop only"}));
}

TEST(TPlexa, StopWithoutViewControllerClearsViewsAndStopsPlugins)
{
    Log log;
    TPlexa app;
    app.Plugins().AddNew<TLoggingPlugin>(QStringLiteral("only"), 1, log);
    // Creates a view without showing it, as there is no controller that could.
    PlexaViewClass<TCountingView>().CreateInstance(app);

    app.Stop();

    EXPECT_EQ(app.Views().Count(), 0);
    EXPECT_EQ(log, Log {"stop only"});
}

TEST(TPlexa, SetViewControllerUnlinksFromBothSides)
{
    TPlexa app;
    TTestViewController first;
    auto second = std::make_unique<TTestViewController>();

    app.SetViewController(&first);
    app.SetViewController(second.get());
    // Linking a new controller must clear the back link of the old one, or it would go on pointing
    // to an application object that no longer uses it.
    EXPECT_EQ(first.App(), nullptr);
    EXPECT_EQ(second->App(), &app);

    // The controller goes first here, and the application object must drop its pointer to it.
    second.reset();
    EXPECT_EQ(app.ViewController(), nullptr);

    TTestViewController survivor;
    {
        // Now the other way round: the application object ends with this block while its
        // controller lives on and must lose its link.
        TPlexa shortLived;
        shortLived.SetViewController(&survivor);
    }
    EXPECT_EQ(survivor.App(), nullptr);

    // A controller serves one application object at a time.
    TPlexa other;
    app.SetViewController(&survivor);
    // Taking over a linked controller also clears the pointer in its former application object;
    // otherwise both would believe they own the link.
    other.SetViewController(&survivor);
    EXPECT_EQ(app.ViewController(), nullptr);
    EXPECT_EQ(survivor.App(), &other);
}

TEST(TPlexas, FindsApplicationObjectsByExactNameWhileTheyExist)
{
    // Held by a pointer so that its life can end in the middle of the test.
    auto app = std::make_unique<TPlexa>();
    app->SetName(QStringLiteral("ВЕЛТ Каталог"));

    EXPECT_EQ(Plexas().Find(QStringLiteral("ВЕЛТ Каталог")), app.get());
    // Names are compared with their letter case.
    EXPECT_EQ(Plexas().Find(QStringLiteral("велт каталог")), nullptr);

    // Destroying the object must take it out of the list, as a later look-up would otherwise
    // return a dangling pointer.
    app.reset();
    EXPECT_EQ(Plexas().Find(QStringLiteral("ВЕЛТ Каталог")), nullptr);
}

class TEnvListTest : public ::testing::Test {
protected:
    TPlexa App;
    // The initialisers run in order of declaration, so App has to stay above the two plug-ins it
    // creates. They serve only as two different owners.
    TPlexaPlugin *Tree = App.Plugins().AddNew<TPlexaPlugin>();
    TPlexaPlugin *Frame = App.Plugins().AddNew<TPlexaPlugin>();
};

TEST_F(TEnvListTest, TheFirstRegistrationFixesClassAndOwner)
{
    TEnv *first = App.Env().AddNew(QStringLiteral("CatItem"), EnvClass<TEnvInteger>(), Tree);
    // The class and the owner passed here are both ignored, because the name is taken. The caller
    // gets the integer value and learns of the difference only by checking the class.
    TEnv *second = App.Env().AddNew(QStringLiteral("CatItem"), EnvClass<TEnvStrings>(), Frame);

    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Owner(), Tree);
    EXPECT_NE(dynamic_cast<TEnvInteger *>(second), nullptr);
    EXPECT_EQ(App.Env().Count(), 1);
    // The typed registration tells a caller that the name holds another class.
    EXPECT_EQ(App.Env().AddNew<TEnvStrings>(QStringLiteral("CatItem"), Frame), nullptr);
    // Require joins a value of its class and names both classes otherwise.
    EXPECT_EQ(App.Env().Require<TEnvInteger>(QStringLiteral("CatItem"), Frame), first);
    try {
        App.Env().Require<TEnvStrings>(QStringLiteral("CatItem"), Frame);
        // Reached only if Require returns normally, which would otherwise let the test pass
        // without a check.
        ADD_FAILURE() << "no error for a value of another class";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "the shared value \"CatItem\" is a TEnvInteger, not a TEnvStrings");
    }
}

TEST_F(TEnvListTest, NamesAreFoundWithTheirLetterCase)
{
    TEnvInteger *catItem = App.Env().AddNew<TEnvInteger>(QStringLiteral("CatItem"), Tree);

    EXPECT_EQ(App.Env().Find(QStringLiteral("CatItem")), catItem);
    EXPECT_EQ(App.Env().Find(QStringLiteral("catitem")), nullptr);
    EXPECT_EQ(App.Env().Find(QStringLiteral("CATITEM")), nullptr);
    // A new value starts out unassigned and at 0, so Assigned is what tells a 0 that was set from
    // one that was not.
    EXPECT_FALSE(catItem->Assigned());
    EXPECT_EQ(catItem->Value(), 0);
}

// A value that creates a part of its own in CreateOpt.
class TEnvWithPart : public TEnv {
public:
    using TEnv::TEnv;
    // Hands out the pointer itself, so that a test can see whether the part was created at all.
    const std::unique_ptr<QStringList> &Part() const { return FPart; }

protected:
    // Needs the object to be complete: called from the base constructor, the virtual call would
    // not reach this override. Whoever creates a value has to call it afterwards, and that holds
    // for clones too.
    void CreateOpt() override { FPart = std::make_unique<QStringList>(Name()); }

private:
    std::unique_ptr<QStringList> FPart;
};

TEST_F(TEnvListTest, ACloneHoldsNewEqualValuesWithoutOwnerAndStaysIndependent)
{
    TEnvList &env = App.Env();
    auto *catItem = env.AddNew<TEnvInteger>(QStringLiteral("CatItem"), Tree);
    catItem->SetValue(17);
    catItem->SetAssigned(true);
    auto *group = env.AddNew<TEnvStrings>(QStringLiteral("Group"), Tree);
    group->SetValue({QStringLiteral("12"), QStringLiteral("3")});
    auto *date = env.AddNew<TEnvVariant>(QStringLiteral("Date"), Frame);
    date->SetValue(QDate(2024, 5, 1));
    env.AddNew<TEnvWithPart>(QStringLiteral("Part"), Frame);

    const std::unique_ptr<TEnvList> copy = env.Clone();

    // The loop below compares by position, so the clone must keep the order of the original as
    // well as the count.
    ASSERT_EQ(copy->Count(), 4);
    for (int i = 0; i < copy->Count(); ++i) {
        SCOPED_TRACE(env.Items(i)->Name().toStdString());
        EXPECT_NE(copy->Items(i), env.Items(i));
        // Dereferencing gives the actual classes, so a clone cut down to the base class would be
        // noticed.
        EXPECT_EQ(typeid(*copy->Items(i)), typeid(*env.Items(i)));
        EXPECT_EQ(copy->Items(i)->Name(), env.Items(i)->Name());
        EXPECT_EQ(copy->Items(i)->Assigned(), env.Items(i)->Assigned());
        // Owners are not carried over, although all four originals have one.
        EXPECT_EQ(copy->Items(i)->Owner(), nullptr);
    }
    auto *catItemCopy = static_cast<TEnvInteger *>(copy->Find(QStringLiteral("CatItem")));
    auto *groupCopy = static_cast<TEnvStrings *>(copy->Find(QStringLiteral("Group")));
    auto *dateCopy = static_cast<TEnvVariant *>(copy->Find(QStringLiteral("Date")));
    EXPECT_EQ(catItemCopy->Value(), 17);
    EXPECT_EQ(groupCopy->Value(), group->Value());
    EXPECT_EQ(dateCopy->Value(), QVariant(QDate(2024, 5, 1)));
    // The clone was made through its class, so its own part exists.
    const auto *partCopy = static_cast<TEnvWithPart *>(copy->Find(QStringLiteral("Part")));
    ASSERT_NE(partCopy->Part(), nullptr);
    // The part was built from the clone's own name, so CreateOpt ran after the name was set.
    EXPECT_EQ(*partCopy->Part(), QStringList {"Part"});

    catItemCopy->SetValue(99);
    catItemCopy->SetAssigned(false);
    // Changes the list in place through Value(), which would show in the original if the two
    // shared one list.
    groupCopy->Value().append(QStringLiteral("7"));
    dateCopy->SetValue(QStringLiteral("текст"));
    EXPECT_EQ(catItem->Value(), 17);
    EXPECT_TRUE(catItem->Assigned());
    EXPECT_EQ(group->Value(), (QStringList {"12", "3"}));
    EXPECT_EQ(date->Value(), QVariant(QDate(2024, 5, 1)));
}

TEST(TEnv, SetFromAnotherClassCopiesOnlyAssigned)
{
    TEnvInteger integer(QStringLiteral("Detail"));
    integer.SetValue(5);
    TEnvStrings strings(QStringLiteral("Group"));
    strings.SetValue({QStringLiteral("x")});
    strings.SetAssigned(true);

    // The classes differ, so the value 5 stays and only the assigned mark comes over from the
    // strings.
    integer.SetFrom(strings);
    // The opposite direction: the new variant is unassigned, so the mark is cleared while the list
    // keeps "x".
    strings.SetFrom(TEnvVariant(QStringLiteral("Other")));

    EXPECT_TRUE(integer.Assigned());
    EXPECT_EQ(integer.Value(), 5);
    EXPECT_FALSE(strings.Assigned());
    EXPECT_EQ(strings.Value(), QStringList {"x"});
}

} // namespace
