/*
 * Builds tree frames inside panels that callers own. The free function looks the plug-in up in the
 * catalogue and the method does the work, turning exceptions into false.
 */
#include "PartsTreeFramePlugin.h"

#include "FrmPartsTreeFrame.h"

#include <PartsBaseUnit.h>
#include <PlexaModule.h>
#include <PlexaUnit.h>
#include <RegStorageUnit.h>

#include <QLayout>
#include <QVBoxLayout>

#include <memory>

TPartsTreeFramePlugin *PartsTreeFramePlugin = nullptr;

TPartsTreeFramePlugin::TPartsTreeFramePlugin(TPlexa &app, TStorage &storage)
    : TPartsTreeSharingPlugin(app), FSectTreeWidth(storage.Reg(QStringLiteral("SectTreeWidth"), 210))
{
}

bool TPartsTreeFramePlugin::ShowTreeFrame(QWidget *parent)
{
    if (!parent)
        return false;
    try {
        // Until release the pointer owns the frame, so an exception from the layout or the refresh
        // deletes it; afterwards parent does.
        auto frame = std::make_unique<TFrmPartsTreeFrame>(*this, parent);
        QLayout *layout = parent->layout();
        // An existing layout is reused, which lets the frame join widgets already in it, such as a
        // hidden label.
        if (!layout) {
            layout = new QVBoxLayout(parent);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(frame.get());
        frame->show();
        frame->RefreshView();
        frame.release();
        return true;
    } catch (...) {
        // The caller says that the tree cannot be shown.
        return false;
    }
}

bool ShowTreeFrame(QWidget *parent)
{
    auto *plugin = Catalog ? Catalog->Plugins().Find<TPartsTreeFramePlugin>() : nullptr;
    return plugin && plugin->ShowTreeFrame(parent);
}

static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsTreeFrame"), Catalog, [](TPlexa &app) {
    PartsTreeFramePlugin = app.Plugins().AddNew<TPartsTreeFramePlugin>(app, Catalog->Storage());
});
