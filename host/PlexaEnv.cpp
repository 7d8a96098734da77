/*
 * A value gets its class object only in TEnvClass::Create, and that link later lets Clone build a
 * copy of the right class through a base pointer. TEnvList looks a name up before it creates a
 * value, and copies itself by cloning its values one by one.
 */
#include "PlexaEnv.h"

#include <stdexcept>

std::unique_ptr<TEnv> TEnvClass::Create(const QString &name) const
{
    std::unique_ptr<TEnv> value = Construct(name);
    // Set before CreateOpt, so a derived CreateOpt can already use Class().
    value->FClass = this;
    value->CreateOpt();
    return value;
}

TEnv::TEnv(const QString &name) : FName(name) { }

TEnv::~TEnv() = default;

void TEnv::SetFrom(const TEnv &source)
{
    FAssigned = source.FAssigned;
}

std::unique_ptr<TEnv> TEnv::Clone() const
{
    if (!FClass)
        return nullptr;
    std::unique_ptr<TEnv> copy = FClass->Create(FName);
    // CreateOpt has already run on the copy, so a derived SetFrom can fill the parts created
    // there.
    copy->SetFrom(*this);
    return copy;
}

TEnv *TEnvList::AddNew(const QString &name, const TEnvClass &envClass, TPlexaPlugin *owner)
{
    if (TEnv *existing = Find(name))
        return existing;
    std::unique_ptr<TEnv> value = envClass.Create(name);
    value->SetOwner(owner);
    return Add(std::move(value));
}

void TEnvList::ThrowClassMismatch(const TEnv &value, const QString &wanted)
{
    const QString held = value.Class() ? value.Class()->ClassName() : QStringLiteral("another class");
    throw std::runtime_error(QStringLiteral("the shared value \"%1\" is a %2, not a %3")
                                 .arg(value.Name(), held, wanted)
                                 .toStdString());
}

TEnv *TEnvList::Find(const QString &name) const
{
    return FindIf([&name](const TEnv *value) { return value->Name() == name; });
}

std::unique_ptr<TEnvList> TEnvList::Clone() const
{
    auto copy = std::make_unique<TEnvList>();
    for (const TEnv *value : *this) {
        if (std::unique_ptr<TEnv> clone = value->Clone())
            copy->Add(std::move(clone));
    }
    return copy;
}
