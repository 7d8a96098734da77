// The name of a class as the host's class objects report it: the C++ class
// name without the namespaces around it ("TFrmPartsTree").
#pragma once

#include <QString>

#include <typeinfo>

namespace PlexaDetail {
QString UnqualifiedName(const char *mangled);
}

template<class T>
QString PlexaClassName()
{
    return PlexaDetail::UnqualifiedName(typeid(T).name());
}
