// The typed environment values.
//
//     app.Env().Require(PartsEnv::CatItem, this)->Set(id);   // value and Assigned
#pragma once

#include "PlexaEnv.h"

#include <QStringList>
#include <QVariant>

// A value of type T; Assigned tells whether one was put in.
template<class T> class TEnvValueOf : public TEnv {
public:
    using TEnv::TEnv;

    const T &Value() const { return FValue; }
    // Replaces the value; Assigned stays as it is.
    void SetValue(const T &value) { FValue = value; }
    // Puts a value in: the value, and Assigned.
    void Set(const T &value)
    {
        FValue = value;
        SetAssigned(true);
    }

    // Assigned, and the value when source holds a T.
    void SetFrom(const TEnv &source) override
    {
        TEnv::SetFrom(source);
        if (const auto *same = dynamic_cast<const TEnvValueOf *>(&source))
            FValue = same->FValue;
    }

protected:
    T FValue {};
};

// A 32-bit integer, initially 0: the catalogue's ids ("CatItem", "Detail", ...).
class TEnvInteger : public TEnvValueOf<qint32> {
public:
    using TEnvValueOf::TEnvValueOf;
};

// A list of lines, initially empty.
class TEnvStrings : public TEnvValueOf<QStringList> {
public:
    using TEnvValueOf::TEnvValueOf;
    using TEnvValueOf::Value;

    // The lines for editing in place.
    QStringList &Value() { return FValue; }
};

// A tagged value (empty, integer, floating point, string, date, ...),
// initially empty.
class TEnvVariant : public TEnvValueOf<QVariant> {
public:
    using TEnvValueOf::TEnvValueOf;
};
