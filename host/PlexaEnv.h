// Environment values: named values that plug-ins share through their
// application object.
//
// A value is made through the class object of its class (EnvClass<T>()), so
// that a list that is handed only the class, as TEnvList::AddNew and
// TEnv::Clone are, creates a value of the right class and runs its CreateOpt.
//
// A value shared under a fixed name is named by a key that carries its
// class, so that a module cannot ask for it as another:
//
//     inline constexpr TEnvKey<TEnvInteger> CatItem {"CatItem"};
//     TEnvInteger *catItem = app.Env().Require(CatItem, this);
//     catItem->Set(id);
#pragma once

#include "PlexaClassName.h"

#include <KContnrs.h>

#include <QLatin1String>
#include <QString>

#include <memory>
#include <type_traits>

class TEnv;
class TPlexaPlugin;

// The class object of an environment value class.
class TEnvClass {
public:
    virtual ~TEnvClass() = default;

    // The class's name, for messages.
    virtual QString ClassName() const = 0;
    // A new value of the class with that name, its CreateOpt already run.
    std::unique_ptr<TEnv> Create(const QString &name) const;

protected:
    virtual std::unique_ptr<TEnv> Construct(const QString &name) const = 0;
};

// One named shared value.
class TEnv {
public:
    explicit TEnv(const QString &name);
    virtual ~TEnv();
    TEnv(const TEnv &) = delete;
    TEnv &operator=(const TEnv &) = delete;

    bool Assigned() const { return FAssigned; }
    void SetAssigned(bool assigned) { FAssigned = assigned; }
    const QString &Name() const { return FName; }
    // The plug-in that registered the name first; none for a clone.
    TPlexaPlugin *Owner() const { return FOwner; }
    void SetOwner(TPlexaPlugin *owner) { FOwner = owner; }

    // The class object the value was made by; none for a value constructed
    // directly.
    const TEnvClass *Class() const { return FClass; }

    // Copies the state of source into this value. The base copies Assigned.
    virtual void SetFrom(const TEnv &source);
    // A new value of the same class and name with this value's state and no
    // owner; none when the value was not made by a class object.
    std::unique_ptr<TEnv> Clone() const;

protected:
    // Runs once, right after construction through the class object: a derived
    // value creates the parts it owns here.
    virtual void CreateOpt() { }

private:
    friend class TEnvClass;

    bool FAssigned = false;
    QString FName;
    TPlexaPlugin *FOwner = nullptr;
    const TEnvClass *FClass = nullptr;
};

template<class T> class TEnvClassOf final : public TEnvClass {
    static_assert(std::is_base_of_v<TEnv, T>, "an environment value class derives from TEnv");

public:
    QString ClassName() const override { return PlexaClassName<T>(); }

protected:
    std::unique_ptr<TEnv> Construct(const QString &name) const override { return std::make_unique<T>(name); }
};

// The class object of the value class T.
template<class T> const TEnvClass &EnvClass()
{
    static const TEnvClassOf<T> envClass;
    return envClass;
}

// The name of a shared value together with the class it has.
template<class T> struct TEnvKey {
    QLatin1String Name;

    constexpr explicit TEnvKey(const char *name) : Name(name) { }
};

// The environment of an application object: an owning list of values in
// order of registration.
class TEnvList : public TTypedObjectList<TEnv> {
public:
    // The value named name; when there is none yet, a new value of class
    // envClass owned by owner, appended. The first registration of a name
    // fixes its class and owner.
    TEnv *AddNew(const QString &name, const TEnvClass &envClass, TPlexaPlugin *owner);
    // The same, typed: none when the name is already held by a value that is
    // not a T.
    template<class T> T *AddNew(const QString &name, TPlexaPlugin *owner)
    {
        return dynamic_cast<T *>(AddNew(name, EnvClass<T>(), owner));
    }
    // The same, never none: a name already held by a value that is not a T
    // is an error (std::runtime_error), which fails a module's registration.
    template<class T> T *Require(const QString &name, TPlexaPlugin *owner)
    {
        TEnv *value = AddNew(name, EnvClass<T>(), owner);
        if (T *typed = dynamic_cast<T *>(value))
            return typed;
        ThrowClassMismatch(*value, PlexaClassName<T>());
    }
    template<class T> T *Require(const TEnvKey<T> &key, TPlexaPlugin *owner)
    {
        return Require<T>(QString(key.Name), owner);
    }

    // The first value named exactly name (letter case included), or none.
    TEnv *Find(const QString &name) const;
    // A new list with a clone of every value, in the same order (values that
    // were not made by a class object cannot be cloned and are left out).
    std::unique_ptr<TEnvList> Clone() const;

private:
    [[noreturn]] static void ThrowClassMismatch(const TEnv &value, const QString &wanted);
};
