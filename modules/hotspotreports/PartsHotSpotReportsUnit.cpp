// ВЕЛТ Каталог: модуль отчётов по сборочным чертежам.
#include "PartsHotSpotReportsUnit.h"

#include "DmHotSpotReportsUnit.h"

#include <PartsBaseUnit.h>
#include <PartsHotSpotPlugin.h>
#include <PartsReportsPlugin.h>
#include <PlexaAction.h>
#include <PlexaModule.h>

#include <QCoreApplication>

#include <stdexcept>

TPartsHotSpotReportsPlugin *PartsHotSpotReportsPlugin = nullptr;

namespace {

using THandler = bool (TDmHotSpotReports::*)(TPlexa &, QObject *);

// Registers one action that calls the given member function. The lambdas keep references to
// reports and drawings, so both must live as long as the action can be run or checked.
void AddAction(TPlexa &app, TDmHotSpotReports &reports, TPartsHotSpotPlugin &drawings, const QString &name,
               THandler handler, const QString &path, bool needsDrawing)
{
    TPlexaAction *action = app.Actions().AddNew(name);
    action->SetOnExec(
        [&reports, handler](TPlexa &app, QObject *sender) { return (reports.*handler)(app, sender); });
    // Actions that open the dialog get no check, since they do not depend on the current item.
    if (needsDrawing)
        action->SetOnCheckEnabled([&drawings](TPlexa &app) { return drawings.CheckEnvPicture(app); });
    action->Paths() << path;
}

} // namespace

TPartsHotSpotReportsPlugin::TPartsHotSpotReportsPlugin(TPlexa &app, TDmHotSpotReports &reports,
                                                       TPartsHotSpotPlugin &drawings)
{
    // The backslashes separate the levels of the path. Both prefixes end in one, so a caption can
    // be appended directly to form the last level.
    const QString dialog = QStringLiteral("Отчёты\\Иллюстрации\\");
    const QString quick = QStringLiteral("Быстрые отчёты\\Иллюстрации\\");
    // The captions repeat between the two groups; the path prefix and the action name keep the
    // entries apart.
    const struct {
        const char *name;
        THandler handler;
        const char *caption;
        bool quick;
    } actions[] = {
        {"Report.Image.Show", &TDmHotSpotReports::DoImage, "Иллюстрация", false},
        {"Report.Spec.Show", &TDmHotSpotReports::DoSpec, "Спецификация", false},
        {"Report.ImageAndSpec.Show", &TDmHotSpotReports::DoImageAndSpec, "Иллюстрация и спецификация", false},
        {"Report.Image.FastShow", &TDmHotSpotReports::DoImageFast, "Иллюстрация", true},
        {"Report.Spec.FastShow", &TDmHotSpotReports::DoSpecFast, "Спецификация", true},
        {"Report.ImageAndSpec.FastShow", &TDmHotSpotReports::DoImageAndSpecFast, "Иллюстрация и спецификация",
         true},
    };
    // The names bind by position to the fields of the table. The last is called isQuick because
    // quick is already the path prefix. It decides two things at once: the prefix and whether the
    // action needs a current item with a drawing.
    for (const auto &[name, handler, caption, isQuick] : actions)
        AddAction(app, reports, drawings, QString::fromUtf8(name), handler,
                  (isQuick ? quick : dialog) + QString::fromUtf8(caption), isQuick);
}

static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsHotSpotReports"), Catalog, [](TPlexa &app) {
    // Has to come before the reports are created, because their constructor reads the templates
    // from these resources.
    Q_INIT_RESOURCE(PartsHotSpotReports);
    // Both plug-ins are dereferenced below, so their modules must have been registered before this
    // one.
    if (!PartsHotSpotPlugin || !PartsReportsPlugin)
        throw std::runtime_error("the drawing module or the reports manager is not registered");
    // The application object is the parent, so the reports live until it is destroyed and the
    // references held by the actions stay valid.
    DmHotSpotReports = new TDmHotSpotReports(*PartsHotSpotPlugin, *PartsReportsPlugin, qApp);
    PartsHotSpotReportsPlugin =
        app.Plugins().AddNew<TPartsHotSpotReportsPlugin>(app, *DmHotSpotReports, *PartsHotSpotPlugin);
});
