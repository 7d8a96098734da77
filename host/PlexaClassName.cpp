#include "PlexaClassName.h"

#include <cxxabi.h>

#include <cstdlib>

QString PlexaDetail::UnqualifiedName(const char *mangled)
{
    int status = 0;
    char *name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString result = QString::fromLatin1(status == 0 && name ? name : mangled);
    std::free(name);
    return WithoutScope(result);
}

QString PlexaDetail::WithoutScope(const QString &name)
{
    // A template's arguments may hold "::" of their own: such names stay whole.
    const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
    if (scope < 0 || name.contains(QLatin1Char('<')))
        return name;
    return name.mid(scope + 2);
}
