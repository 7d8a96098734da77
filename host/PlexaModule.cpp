#include "PlexaModule.h"

#include "PlexaUnit.h"

#include <QtDebug>

#include <algorithm>
#include <exception>
#include <vector>

namespace {

QList<TPlexaModuleFailure> &Failures()
{
    static QList<TPlexaModuleFailure> failures;
    return failures;
}

template<class List>
auto Entries(const List &list)
{
    return std::vector(list.begin(), list.end());
}

// Takes out of list, with remove, every entry that is not in before.
template<class List, class Entry>
void RemoveAdded(List &list, const std::vector<Entry> &before)
{
    for (Entry entry : Entries(list)) {
        if (std::find(before.begin(), before.end(), entry) == before.end())
            list.Remove(entry);
    }
}

// What an application object held before a registration, so that a failed
// one can be undone.
class TRegistrationSnapshot {
public:
    explicit TRegistrationSnapshot(TPlexa &app)
        : FApp(app), FActions(Entries(app.Actions())), FEnv(Entries(app.Env())),
          FViewClasses(Entries(app.ViewClasses())), FPlugins(Entries(app.Plugins()))
    {
    }

    // Actions and values refer to their plug-ins: they go first.
    void Restore()
    {
        RemoveAdded(FApp.Actions(), FActions);
        RemoveAdded(FApp.Env(), FEnv);
        RemoveAdded(FApp.ViewClasses(), FViewClasses);
        RemoveAdded(FApp.Plugins(), FPlugins);
    }

private:
    TPlexa &FApp;
    std::vector<TPlexaAction *> FActions;
    std::vector<TEnv *> FEnv;
    std::vector<TPlexaViewClass *> FViewClasses;
    std::vector<TPlexaPlugin *> FPlugins;
};

} // namespace

TPlexaModuleRegistrar::TPlexaModuleRegistrar(const QString &module, TPlexa *app,
                                             const Registration &registration) noexcept
{
    QString message;
    try {
        if (!app)
            throw std::runtime_error("the application object does not exist");
        TRegistrationSnapshot snapshot(*app);
        try {
            registration(*app);
            FSucceeded = true;
            return;
        } catch (...) {
            snapshot.Restore();
            throw;
        }
    } catch (const std::exception &error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = QStringLiteral("unknown error");
    }
    try {
        qWarning().noquote() << "Module" << module << "failed to register:" << message;
        Failures().append({module, message});
    } catch (...) {
        // Out of memory while recording the failure: the module stays out.
    }
}

const QList<TPlexaModuleFailure> &PlexaModuleFailures()
{
    return Failures();
}
