// Registering a view that a module's "show" action brings up: the view
// class, the action's image drawn for 16 and 24 px from the module's
// resources, and the action that shows the view.
//
//     Q_INIT_RESOURCE(PartsSearch);
//     auto *plugin = app.Plugins().AddNew<TPartsSearchPlugin>(app, storage);
//     RegisterShowView<TFrmPartsSearch>(app, QStringLiteral("PartsSearch.Show"), QStringLiteral("PartsSearch"),
//                                       ViewMenuPaths(QStringLiteral("Поиск(priority=2000;image=PartsSearch.Show)")),
//                                       *plugin);   // each view: TFrmPartsSearch(TPartsSearchPlugin &)
//
// The action and its image share the name. Needs the GUI application (a
// module's registration runs once it exists).
#pragma once

#include "DmPlexaUnit.h"
#include "PlexaAction.h"
#include "PlexaMenuPaths.h"
#include "PlexaUnit.h"
#include "PlexaView.h"

#include <QString>
#include <QStringList>

#include <memory>

// The image name for 16 and 24 px from module's resources.
inline void AddActionImages(const QString &name, const QString &module)
{
    TNamedImages &images = DmPlexa()->Images();
    for (const int size : {16, 24})
        images.Add(name, module, size);
}

// Registers the view class TView, the images of action from module and the
// action itself at paths; returns the action.
template<class TView>
TPlexaAction *RegisterShowView(TPlexa &app, const QString &action, const QString &module,
                               const QStringList &paths)
{
    AddActionImages(action, module);
    app.ViewClasses().Add(PlexaViewClass<TView>());
    TPlexaAction *show = app.Actions().AddNew(action);
    show->SetViewClassName(PlexaClassName<TView>());
    show->Paths() << paths;
    return show;
}

// The same for a view built on its module's plug-in: each new view of TView
// is constructed with plugin, which outlives the views (app owns both).
template<class TView, class TPlugin>
TPlexaAction *RegisterShowView(TPlexa &app, const QString &action, const QString &module,
                               const QStringList &paths, TPlugin &plugin)
{
    PlexaViewClass<TView>().SetCreator([&plugin] { return std::make_unique<TView>(plugin); });
    return RegisterShowView<TView>(app, action, module, paths);
}
