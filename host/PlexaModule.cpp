#include "PlexaModule.h"

#include "PlexaUnit.h"

#include <QCoreApplication>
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

template<class List> auto Entries(const List &list)
{
    return std::vector(list.begin(), list.end());
}

// Takes out of list, with remove, every entry that is not in before.
template<class List, class Entry> void RemoveAdded(List &list, const std::vector<Entry> &before)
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
        : FApp(app),
          FActions(Entries(app.Actions())),
          FEnv(Entries(app.Env())),
          FViewClasses(Entries(app.ViewClasses())),
          FPlugins(Entries(app.Plugins()))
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

void RecordFailure(const QString &module, const QString &message) noexcept
{
    try {
        qWarning().noquote() << "Module" << module << "failed to register:" << message;
        Failures().append({module, message});
    } catch (...) {
        // Out of memory while recording the failure: the module stays out.
    }
}

// Runs registration for app; a failure is undone and recorded.
bool Register(const QString &module, TPlexa *app,
              const TPlexaModuleRegistrar::Registration &registration) noexcept
{
    QString message;
    try {
        if (!app)
            throw std::runtime_error("the application object does not exist");
        TRegistrationSnapshot snapshot(*app);
        try {
            registration(*app);
            return true;
        } catch (...) {
            snapshot.Restore();
            throw;
        }
    } catch (const std::exception &error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = QStringLiteral("unknown error");
    }
    RecordFailure(module, message);
    return false;
}

// Registrations of modules loaded before the GUI application existed
// (linked into the program), in order of loading.
struct TPendingRegistration {
    QString Module;
    TPlexa *App;
    TPlexaModuleRegistrar::Registration Run;
    bool *Succeeded;
};

std::vector<TPendingRegistration> &Pending()
{
    static std::vector<TPendingRegistration> pending;
    return pending;
}

// Called while the GUI application is being made.
void RunPendingRegistrations()
{
    std::vector<TPendingRegistration> pending;
    pending.swap(Pending());
    for (TPendingRegistration &registration : pending)
        *registration.Succeeded = Register(registration.Module, registration.App, registration.Run);
}

} // namespace

TPlexaModuleRegistrar::TPlexaModuleRegistrar(const QString &module, TPlexa *app,
                                             const Registration &registration) noexcept
{
    if (QCoreApplication::instance()) {
        FSucceeded = Register(module, app, registration);
        return;
    }
    try {
        static const bool added = (qAddPreRoutine(RunPendingRegistrations), true);
        Q_UNUSED(added);
        Pending().push_back({module, app, registration, &FSucceeded});
    } catch (...) {
        RecordFailure(module, QStringLiteral("out of memory"));
    }
}

const QList<TPlexaModuleFailure> &PlexaModuleFailures()
{
    return Failures();
}
