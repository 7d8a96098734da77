/*
 * Copies environment values of three types: each SetFrom lets the base class copy its part, then
 * takes the value over if source has the same type.
 */
#include "EnvUnit.h"

void TEnvInteger::SetFrom(const TEnv &source)
{
    TEnv::SetFrom(source);
    if (const auto *integer = dynamic_cast<const TEnvInteger *>(&source))
        FValue = integer->FValue;
}

void TEnvStrings::SetFrom(const TEnv &source)
{
    TEnv::SetFrom(source);
    if (const auto *strings = dynamic_cast<const TEnvStrings *>(&source))
        FValue = strings->FValue;
}

void TEnvVariant::SetFrom(const TEnv &source)
{
    TEnv::SetFrom(source);
    if (const auto *variant = dynamic_cast<const TEnvVariant *>(&source))
        FValue = variant->FValue;
}
