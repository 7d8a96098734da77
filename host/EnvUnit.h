// The typed environment values.
#pragma once

#include "PlexaEnv.h"

#include <QStringList>
#include <QVariant>

// A 32-bit integer, initially 0: the catalogue's ids ("CatItem", "Detail", ...).
class TEnvInteger : public TEnv {
public:
    using TEnv::TEnv;

    qint32 Value() const { return FValue; }
    void SetValue(qint32 value) { FValue = value; }

    // Assigned, and Value when source is a TEnvInteger.
    void SetFrom(const TEnv &source) override;

private:
    qint32 FValue = 0;
};

// A list of lines, initially empty.
class TEnvStrings : public TEnv {
public:
    using TEnv::TEnv;

    const QStringList &Value() const { return FValue; }
    QStringList &Value() { return FValue; }
    // Replaces the lines; Assigned stays as it is.
    void SetValue(const QStringList &lines) { FValue = lines; }

    // Assigned, and the lines when source is a TEnvStrings.
    void SetFrom(const TEnv &source) override;

private:
    QStringList FValue;
};

// A tagged value (empty, integer, floating point, string, date, ...),
// initially empty.
class TEnvVariant : public TEnv {
public:
    using TEnv::TEnv;

    const QVariant &Value() const { return FValue; }
    void SetValue(const QVariant &value) { FValue = value; }

    // Assigned, and the variant when source is a TEnvVariant.
    void SetFrom(const TEnv &source) override;

private:
    QVariant FValue;
};
