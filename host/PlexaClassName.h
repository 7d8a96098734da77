// The name of a class as the host's class objects report it: the C++ class
// name without the namespaces around it ("TFrmPartsTree"). A QObject class
// (every view) names itself through its meta-object, so it needs Q_OBJECT;
// other classes (environment values) are named by the compiler's type
// information.
#pragma once

#include <QObject>
#include <QString>

#include <type_traits>
#include <typeinfo>

namespace PlexaDetail {
QString UnqualifiedName(const char *mangled);
QString WithoutScope(const QString &name);
} // namespace PlexaDetail

template<class T> QString PlexaClassName()
{
    if constexpr (std::is_base_of_v<QObject, T>) {
        static_assert(QtPrivate::HasQ_OBJECT_Macro<T>::Value, "a QObject class has Q_OBJECT to be named");
        return PlexaDetail::WithoutScope(QString::fromLatin1(T::staticMetaObject.className()));
    } else {
        return PlexaDetail::UnqualifiedName(typeid(T).name());
    }
}
