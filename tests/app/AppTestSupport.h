// The program's tests run an installation in a temporary folder, with the
// computer's settings holding the default password.
#pragma once

#include "ConnectionLine.h"
#include "Installation.h"

#include <QString>

#include <memory>
#include <optional>

class QTemporaryDir;

inline const QString TestDefaultPassword = QStringLiteral("qopvently");

// Points the computer's settings at the folder's "machine" and stores the
// default password there (an empty one: none); the test unsets
// CATALOG_MACHINE_CONFIG_DIR.
void StoreDefaultPassword(const QTemporaryDir &dir, const QString &password = TestDefaultPassword);

// The program "Catalog" in the folder, with both key files beside it.
std::unique_ptr<TInstallation> MakeInstallation(const QTemporaryDir &dir);

// The only line of the list file, as register mode writes it for a local
// database: no server and the user SYSDBA. Nothing, with the test failed,
// when the file holds something else.
std::optional<TConnectionLine> RegisteredLocalLine(const QString &listFile, const QString &database);
