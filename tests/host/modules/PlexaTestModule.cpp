// A plug-in module as the catalogue's modules are written: images, a kept-
// alive view, a plug-in with shared values and an action with a menu path.
#include "TestModuleHost.h"

#include <DmPlexaUnit.h>
#include <EnvUnit.h>
#include <PlexaModule.h>
#include <PlexaUnit.h>

namespace {

class TFrmPlexaTest : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    static QString GetViewName() { return QStringLiteral("Проверочный вид"); }
};

class TPlexaTestPlugin : public TPlexaPlugin {
public:
    explicit TPlexaTestPlugin(TPlexa &app)
        : FCatItem(app.Env().AddNew<TEnvInteger>(QStringLiteral("CatItem"), this)),
          FGroup(app.Env().AddNew<TEnvStrings>(QStringLiteral("Group"), this))
    {
        TPlexaAction *show = app.Actions().AddNew(QStringLiteral("PlexaTest.Show"));
        show->SetViewClassName(QStringLiteral("TFrmPlexaTest"));
        show->Paths() << QStringLiteral("Главное меню\\Вид(priority=100)\\Проверка(image=PlexaTest.Show)");
    }

    // The owner of a shared value does its lifecycle work.
    void Start() override
    {
        if (FCatItem->Owner() == this) {
            FCatItem->SetValue(42);
            FCatItem->SetAssigned(true);
        }
    }

private:
    TEnvInteger *FCatItem;
    TEnvStrings *FGroup;
};

} // namespace

// Q_INIT_RESOURCE declares the resource function in the namespace it is used
// in: the registration stays at global scope.
static const TPlexaModuleRegistrar
    registrar(QStringLiteral("PlexaTestModule"), Plexas().Find(TestModuleHostName()), [](TPlexa &app) {
        Q_INIT_RESOURCE(PlexaTestModule);
        TNamedImages &images = DmPlexa()->Images();
        for (const int size : {16, 24})
            images.Add(QStringLiteral("PlexaTest.Show"), QStringLiteral("PlexaTestModule"), size);
        app.ViewClasses().Add(PlexaViewClass<TFrmPlexaTest>());
        app.Plugins().AddNew<TPlexaTestPlugin>(app);
    });

#include "PlexaTestModule.moc"
