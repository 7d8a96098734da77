// Plug-ins: each plug-in module contributes one plug-in object to its
// application object.
#pragma once

#include <KContnrs.h>

#include <QtGlobal>

#include <limits>
#include <memory>

class TPlexaPlugin {
public:
    static constexpr qint32 DefaultPriority = std::numeric_limits<qint32>::max();

    TPlexaPlugin() = default;
    virtual ~TPlexaPlugin();
    TPlexaPlugin(const TPlexaPlugin &) = delete;
    TPlexaPlugin &operator=(const TPlexaPlugin &) = delete;

    // Plug-ins start in ascending priority.
    qint32 Priority() const { return FPriority; }
    void SetPriority(qint32 priority) { FPriority = priority; }

    // Called when the application starts and stops. Stop also runs when Start
    // never did (start-up failed), so it must be harmless then.
    virtual void Start() { }
    virtual void Stop() { }

private:
    qint32 FPriority = DefaultPriority;
};

// The plug-ins of an application object, owned, in ascending priority;
// plug-ins of equal priority stay in the order they were added.
class TPlexaPlugins : public TTypedObjectList<TPlexaPlugin> {
public:
    // Inserts plugin before the first plug-in of a strictly greater priority
    // and keeps it; returns it.
    TPlexaPlugin *Add(std::unique_ptr<TPlexaPlugin> plugin);
    // Creates a plug-in of class P from args and adds it.
    template<class P, class... Args> P *AddNew(Args &&...args)
    {
        return static_cast<P *>(Add(std::make_unique<P>(std::forward<Args>(args)...)));
    }

    // Start, then Stop, of every plug-in from the first to the last: Stop
    // runs in the same order as Start. An exception ends the walk.
    void Start();
    void Stop();

    // The first plug-in of class P (or of a class derived from it), or none:
    // how one module reaches another's plug-in.
    template<class P> P *Find() const
    {
        for (TPlexaPlugin *plugin : *this)
            if (auto *found = dynamic_cast<P *>(plugin))
                return found;
        return nullptr;
    }
};
