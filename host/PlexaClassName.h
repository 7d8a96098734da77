// The readable C++ name of a class, for the class objects of the host.
#pragma once

#include <QString>

#include <typeinfo>

namespace PlexaDetail {
QString DemangledName(const char *mangled);
}

template<class T>
QString PlexaClassName()
{
    return PlexaDetail::DemangledName(typeid(T).name());
}
