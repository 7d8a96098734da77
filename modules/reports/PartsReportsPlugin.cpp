// ВЕЛТ Каталог: менеджер отчётов.
#include "PartsReportsPlugin.h"

#include "FrmPartsReportsUnit.h"

#include <PartsBaseUnit.h>
#include <PlexaModule.h>
#include <PlexaViewRegistration.h>

// Null until the registration callback below has run to its last line.
TPartsReportsPlugin *PartsReportsPlugin = nullptr;

TPartsReportsPlugin::TPartsReportsPlugin(TPlexa &app, TStorage &storage)
    : FApp(app), FPanelWidths(storage) { }

bool TPartsReportsPlugin::ShowReport(TReportDocument *report) const
{
    TViewController *controller = FApp.ViewController();
    if (!controller)
        return false;
    auto *view =
        qobject_cast<TFrmPartsReports *>(controller->ShowByClass(PlexaClassName<TFrmPartsReports>()));
    // The cast gives null both when no view came back and when it is of another class; SetReport
    // is then skipped and the result is false.
    return view && view->SetReport(report);
}

// Q_INIT_RESOURCE declares the resource function in the namespace it is used
// in: the registration stays at global scope.
static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsReports"), Catalog, [](TPlexa &app) {
    Q_INIT_RESOURCE(PartsReports);
    // The plug-in must exist before the view is registered, since the registration takes it by
    // reference.
    auto *plugin = app.Plugins().AddNew<TPartsReportsPlugin>(app, Catalog->Storage());
    RegisterShowView<TFrmPartsReports>(
        app, QStringLiteral("PartsReports.Show"), QStringLiteral("PartsReports"),
        ViewMenuPaths(QStringLiteral("Отчёты(priority=10000;image=PartsReports.Show)")), *plugin);
    PartsReportsPlugin = plugin;
});
