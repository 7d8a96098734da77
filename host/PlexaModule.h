// Registration of a plug-in module while it is loaded.
//
// A module holds one static registrar. Its registration runs when the module
// is loaded, after the modules it links against (so the application object
// exists), and adds the module's images, view classes, plug-in, values and
// actions. A module loaded before the GUI application exists (linked into
// the program, as tests link it) registers while the GUI application is
// made, in the order the modules were loaded: images and views always find
// the application. An exception does not escape (it would end the process): what the
// registration had added to the application object is taken out again, and
// the failure is recorded.
//
//     TPartsTreePlugin *PartsTreePlugin = nullptr;
//
//     static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsTree"), Catalog,
//         [](TPlexa &app) {
//             Q_INIT_RESOURCE(PartsTree);
//             TNamedImages &images = DmPlexa()->Images();
//             images.Add(QStringLiteral("PartsTree.Show"), QStringLiteral("PartsTree"), 16);
//             images.Add(QStringLiteral("PartsTree.Show"), QStringLiteral("PartsTree"), 24);
//             app.ViewClasses().Add(PlexaViewClass<TFrmPartsTree>());
//             PartsTreePlugin = app.Plugins().AddNew<TPartsTreePlugin>(app);
//         });
//
// (Q_INIT_RESOURCE makes sure the module's resources are registered before
// its images are looked up; static objects of one module start in no fixed
// order.)
#pragma once

#include <QList>
#include <QString>

#include <functional>

class TPlexa;

// A module whose registration failed.
struct TPlexaModuleFailure {
    QString Module;
    QString Message;
};

class TPlexaModuleRegistrar {
public:
    using Registration = std::function<void(TPlexa &app)>;

    // Runs registration for app, now or once the GUI application is being
    // made (the registrar lives until then: a static object); none for app
    // counts as a failure.
    TPlexaModuleRegistrar(const QString &module, TPlexa *app, const Registration &registration) noexcept;
    TPlexaModuleRegistrar(const TPlexaModuleRegistrar &) = delete;
    TPlexaModuleRegistrar &operator=(const TPlexaModuleRegistrar &) = delete;

    // False until the registration has run.
    bool Succeeded() const { return FSucceeded; }

private:
    bool FSucceeded = false;
};

// The modules whose registration failed, in order of loading.
const QList<TPlexaModuleFailure> &PlexaModuleFailures();
