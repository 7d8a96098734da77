// ВЕЛТ Каталог: модуль отображения информации о производителях.
#include "PartsDetEntPlugin.h"

#include "FrmPartsDetEntUnit.h"

#include <DmPlexaUnit.h>
#include <EnvUnit.h>
#include <PartsBaseUnit.h>
#include <PlexaModule.h>

#include <stdexcept>

TPartsDetEntPlugin *PartsDetEntPlugin = nullptr;

namespace {

// The shared integer value name; a name already held by a value of another
// class fails the module's registration.
TEnvInteger *IntegerValue(TPlexa &app, const QString &name, TPlexaPlugin *owner)
{
    TEnvInteger *value = app.Env().AddNew<TEnvInteger>(name, owner);
    if (!value)
        throw std::runtime_error(QString(QStringLiteral("the value \"") + name
                                         + QStringLiteral("\" is not an integer")).toStdString());
    return value;
}

} // namespace

TPartsDetEntPlugin::TPartsDetEntPlugin(TPlexa &app, TStorage &storage)
    : FDetail(IntegerValue(app, QStringLiteral("Detail"), this)),
      FEnt(IntegerValue(app, QStringLiteral("Ent"), this)),
      FLeftPanelWidth(storage.Reg(QStringLiteral("LeftPanelWidth"), qint32(225)))
{
    TPlexaAction *show = app.Actions().AddNew(QStringLiteral("PartsDetEnt.Show"));
    show->SetViewClassName(PlexaClassName<TFrmPartsDetEnt>());
    show->Paths() << QStringLiteral("Главное меню\\Вид(priority=100)\\Изготовители(priority=3000;image=PartsDetEnt.Show)")
                  << QStringLiteral("Вид\\Изготовители(priority=3000;image=PartsDetEnt.Show)");
}

// Q_INIT_RESOURCE declares the resource function in the namespace it is used
// in: the registration stays at global scope.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsDetEnt"), Catalog, [](TPlexa &app) {
    Q_INIT_RESOURCE(PartsDetEnt);
    TNamedImages &images = DmPlexa()->Images();
    for (const int size : {16, 24})
        images.Add(QStringLiteral("PartsDetEnt.Show"), QStringLiteral("PartsDetEnt"), size);
    app.ViewClasses().Add(PlexaViewClass<TFrmPartsDetEnt>());
    PartsDetEntPlugin = app.Plugins().AddNew<TPartsDetEntPlugin>(app, Catalog->Storage());
});
