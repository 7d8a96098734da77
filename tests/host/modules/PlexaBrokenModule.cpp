// A plug-in module whose registration fails after it registered a view class,
// its plug-in, a shared value and an action.
#include "TestModuleHost.h"

#include <EnvUnit.h>
#include <PlexaModule.h>
#include <PlexaUnit.h>

#include <stdexcept>

namespace {

// Adds its entries from the view class to the plug-in, whose constructor adds the shared value and
// the action, and throws only once these exist. The code that runs the registrar therefore meets a
// std::runtime_error while the application object already holds entries from this module.
class TFrmPlexaBroken : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    static QString GetViewName() { return QStringLiteral("Сломанный вид"); }
};

class TPlexaBrokenPlugin : public TPlexaPlugin {
public:
    explicit TPlexaBrokenPlugin(TPlexa &app)
    {
        app.Env().AddNew<TEnvInteger>(QStringLiteral("CatItem"), this);
        TPlexaAction *show = app.Actions().AddNew(QStringLiteral("PlexaBroken.Show"));
        // The handler captures this, so the action must not run after the plug-in is destroyed.
        show->SetOnExec([this](TPlexa &, QObject *) { return Run(); });
        show->Paths() << QStringLiteral("Главное меню\\Сломано");
    }

private:
    bool Run() const { return true; }
};

} // namespace

static const TPlexaModuleRegistrar registrar(QStringLiteral("PlexaBrokenModule"),
                                             Plexas().Find(TestModuleHostName()), [](TPlexa &app) {
                                                 app.ViewClasses().Add(PlexaViewClass<TFrmPlexaBroken>());
                                                 app.Plugins().AddNew<TPlexaBrokenPlugin>(app);
                                                 throw std::runtime_error("настройки модуля не найдены");
                                             });

#include "PlexaBrokenModule.moc"
