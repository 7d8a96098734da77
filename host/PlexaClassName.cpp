#include "PlexaClassName.h"

#include <cxxabi.h>

#include <cstdlib>

QString PlexaDetail::UnqualifiedName(const char *mangled)
{
    int status = 0;
    char *name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString result = QString::fromLatin1(status == 0 && name ? name : mangled);
    std::free(name);
    // A template's arguments may hold "::" of their own: such names stay whole.
    const qsizetype scope = result.lastIndexOf(QLatin1String("::"));
    if (scope >= 0 && !result.contains(QLatin1Char('<')))
        result.remove(0, scope + 2);
    return result;
}
