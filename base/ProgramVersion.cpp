/*
 * Builds the version texts of the program, Qt and the Firebird client, asking the libraries at run
 * time.
 */
#include "ProgramVersion.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <firebird/Interface.h>

QString ProgramVersionText(const QString &version, const QString &commit)
{
    // Both values go in through one arg call, so a "%2" inside version would not be taken for a
    // place marker.
    return commit.isEmpty() ? version : QStringLiteral("%1 (сборка %2)").arg(version, commit);
}

QString ProgramVersion()
{
    return QCoreApplication::applicationVersion();
}

QString QtVersion()
{
    return QString::fromLatin1(qVersion());
}

QString FirebirdClientVersion()
{
    // The client's major version in the high byte, the minor in the low one.
    const unsigned version = Firebird::fb_get_master_interface()->getUtilInterface()->getClientVersion();
    // For example 0x0300 gives 3 and 0, shown as "3.0".
    return QStringLiteral("%1.%2").arg(version >> 8).arg(version & 0xFF);
}

QStringList VersionLines()
{
    return {QStringLiteral("ВЕЛТ Каталог KQ, версия ") + ProgramVersion(),
            QStringLiteral("Qt ") + QtVersion(),
            QStringLiteral("Клиент Firebird ") + FirebirdClientVersion()};
}
