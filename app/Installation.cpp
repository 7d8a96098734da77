/*
 * Derives the paths beside the program file once, in the constructor, and reads the computer's
 * settings lazily. DefaultPassword and MachineSettingsError both go through ReadMachineSettings,
 * which fills the mutable cache they share, so either may be called first. The first raises the
 * stored error, the second returns it as text.
 */
#include "Installation.h"

#include <RegStorageUnit.h>

#include <QDir>
#include <QFileInfo>

namespace {

const QString kCatalogKey = QStringLiteral("\\Software\\VELT_Catalog_3");

QString KeyFileIn(const QString &folder)
{
    return folder + QStringLiteral("/VELT_Catalog_3/password.key");
}

} // namespace

TInstallation::TInstallation(const QString &executable)
    : TInstallation(executable, TPasswordProtection::DefaultUserKeyFile(), KeyFileIn(MachineFolder()))
{
}

TInstallation::TInstallation(const QString &executable, QString userKeyFile, QString machineKeyFile)
    : m_protection(std::make_unique<TPasswordProtection>(std::move(userKeyFile), std::move(machineKeyFile)))
{
    const QFileInfo info(executable);
    m_dir = info.absolutePath();
    // Only the last suffix goes: "/opt/app/cat.3.exe" gives "/opt/app/cat.3".
    m_base = m_dir + u'/' + info.completeBaseName();
}

TInstallation::~TInstallation() = default;

QString TInstallation::MachineFolder()
{
    // The settings of the local machine live in a sub-folder of it.
    return QFileInfo(QFileInfo(TRegStorage::FileName(rkLocalMachines)).absolutePath()).absolutePath();
}

QString TInstallation::DefaultPassword() const
{
    ReadMachineSettings();
    if (!m_machineError.isEmpty())
        throw ERegStorageError(m_machineError);
    return m_defaultPassword;
}

QString TInstallation::MachineSettingsError() const
{
    ReadMachineSettings();
    return m_machineError;
}

void TInstallation::ReadMachineSettings() const
{
    if (m_machineSettingsRead)
        return;
    // Set before loading, so a failed read is not tried again and its error stays for later calls.
    m_machineSettingsRead = true;
    TRegStorage machine;
    machine.SetSaveOnDestroy(false);
    machine.SetRootKey(rkLocalMachines);
    machine.SetKey(kCatalogKey);
    const auto *item = machine.Reg(QStringLiteral("DefaultPassword"), QString());
    try {
        machine.Load();
    } catch (const ERegStorageError &error) {
        m_machineError = error.Message();
        return;
    }
    // The installer may have written it protected for the computer.
    m_defaultPassword = m_protection->Reveal(item->Value()).value_or(QString());
}
