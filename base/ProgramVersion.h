// What the program is made of: its own version (the project's version and
// the commit it was built from, which the executable sets as the
// application's version), Qt's and the Firebird client's. The about screen
// shows them and "Catalog --version" prints them.
#pragma once

#include <QString>
#include <QStringList>

// "3.0.0 (сборка 1a2b3c4d5e)"; without the commit when the build had none.
QString ProgramVersionText(const QString &version, const QString &commit);
// The application's version, as the executable set it.
QString ProgramVersion();
// The Qt library the program runs with: "6.4.2".
QString QtVersion();
// The Firebird client library: "3.0".
QString FirebirdClientVersion();
// One line for each: the program, Qt, the Firebird client.
QStringList VersionLines();
