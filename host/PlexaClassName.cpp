#include "PlexaClassName.h"

#include <cxxabi.h>

#include <cstdlib>

QString PlexaDetail::DemangledName(const char *mangled)
{
    int status = 0;
    char *name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString result = QString::fromLatin1(status == 0 && name ? name : mangled);
    std::free(name);
    return result;
}
