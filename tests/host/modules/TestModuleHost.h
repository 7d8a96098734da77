// What the module loading test and its plug-in modules agree on.
#pragma once

#include <QString>

// The application object the test creates and the modules register with.
inline QString TestModuleHostName()
{
    return QStringLiteral("Проверка модулей");
}
