/*
 * Helpers for tests that work inside a temporary folder: one stores a default password, one builds
 * a TInstallation on paths in that folder, and one checks the single entry of a connection list.
 */
#include "AppTestSupport.h"

#include "ConnectionList.h"

#include <RegStorageUnit.h>
#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

void StoreDefaultPassword(const QTemporaryDir &dir, const QString &password)
{
    // Set before the storage is created; the variable stays set for the rest of the process.
    qputenv("CATALOG_MACHINE_CONFIG_DIR", QFile::encodeName(dir.filePath(QStringLiteral("machine"))));
    TRegStorage machine;
    machine.SetRootKey(rkLocalMachines);
    machine.SetKey(QStringLiteral("\\Software\\VELT_Catalog_3"));
    machine.Reg(QStringLiteral("DefaultPassword"), QString())->SetValue(password);
    machine.Save();
}

std::unique_ptr<TInstallation> MakeInstallation(const QTemporaryDir &dir)
{
    return std::make_unique<TInstallation>(dir.filePath(QStringLiteral("Catalog")),
                                           dir.filePath(QStringLiteral("user.key")),
                                           dir.filePath(QStringLiteral("machine.key")));
}

std::optional<TConnectionLine> RegisteredLocalLine(const QString &listFile, const QString &database)
{
    const QStringList lines = ConnectionList::ReadFile(listFile);
    EXPECT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    // EXPECT_EQ records a failure but carries on, so this return keeps first() from running on an
    // empty list.
    if (lines.size() != 1)
        return std::nullopt;
    auto line = TConnectionLine::Parse(lines.first());
    EXPECT_TRUE(line) << lines.first().toStdString();
    if (line) {
        EXPECT_EQ(line->Server, QString());
        EXPECT_EQ(line->Database, database);
        EXPECT_EQ(line->User, QStringLiteral("SYSDBA"));
    }
    // Returned even when a field differs; the test has then already failed.
    return line;
}
