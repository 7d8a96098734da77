/*
 * Keeps one view controller for the whole test program, made by the first successful
 * LoadModuleViews() call. Later calls load their module but ignore hostSize; ModuleViews() may be
 * used only after a successful load.
 */
#include "ModuleViewTest.h"

#include <PartsBaseUnit.h>
#include <TestProgram.h>

namespace {

TTestViewController *Controller = nullptr;

} // namespace

QString LoadModuleViews(const QString &module, const QSize &hostSize)
{
    if (const QString error = LoadPlugin(module); !error.isEmpty())
        return error;
    if (!Controller) {
        Controller = new TTestViewController(hostSize);
        Catalog->ViewClasses().Add(PlexaViewClass<TFrmOther>());
        Catalog->SetViewController(Controller);
        // Views go first, then the controller, and the application object last.
        RunAtTestProgramEnd([] {
            ReleaseModuleViews();
            delete Controller;
            Controller = nullptr;
            DestroyCatalog();
        });
    }
    return {};
}

TTestViewController &ModuleViews()
{
    return *Controller;
}

void ReleaseModuleViews()
{
    if (!Controller)
        return;
    Controller->CloseView();
    Catalog->Views().Clear();
}
