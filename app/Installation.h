// The installation the program runs from: the files beside the executable,
// named after it, and the settings of the computer that the installer wrote
// (the local-machine root of the settings storage).
#pragma once

#include "PasswordProtection.h"

#include <QString>

#include <memory>

class TInstallation {
public:
    // executable: the full path of the program file.
    explicit TInstallation(const QString &executable);
    // With the key files of password protection given (tests).
    TInstallation(const QString &executable, QString userKeyFile, QString machineKeyFile);
    ~TInstallation();
    TInstallation(const TInstallation &) = delete;
    TInstallation &operator=(const TInstallation &) = delete;

    // The executable's path with its extension replaced.
    QString HelpFile() const { return m_base + QStringLiteral(".chm"); }
    QString ListFile() const { return m_base + QStringLiteral(".dbs"); }
    // The executable's folder followed by "plugins".
    QString PluginDir() const { return m_dir + QStringLiteral("/plugins"); }
    QString Dir() const { return m_dir; }

    // The password of the default connection line: the installation's
    // setting "DefaultPassword" under the catalogue's key of the local
    // machine, in the clear or protected for the computer; empty when the
    // installer wrote none. Read once. Raises ERegStorageError when the
    // computer's settings file cannot be read.
    QString DefaultPassword() const;
    // What is wrong with the computer's settings file; empty when it reads.
    QString MachineSettingsError() const;

    const TPasswordProtection &Protection() const { return *m_protection; }

    // The folder of the computer's settings that holds the computer's key.
    static QString MachineFolder();

private:
    QString m_dir;
    QString m_base;
    std::unique_ptr<TPasswordProtection> m_protection;
    void ReadMachineSettings() const;

    mutable QString m_defaultPassword;
    mutable QString m_machineError;
    mutable bool m_machineSettingsRead = false;
};
