// Registering the shared values of the tree modules: the value of that name
// (a new one owned by owner when there is none yet), or an error when the
// name is held by a value of another class.
#pragma once

#include <PlexaEnv.h>
#include <PlexaUnit.h>

#include <QString>

#include <stdexcept>

template<class T>
T *RegisterPartsTreeValue(TPlexa &app, const QString &name, TPlexaPlugin *owner)
{
    T *value = app.Env().AddNew<T>(name, owner);
    if (!value)
        throw std::runtime_error(QString(u'"' + name + QStringLiteral("\" is shared with another class")).toStdString());
    return value;
}
