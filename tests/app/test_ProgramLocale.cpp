// The program's locale on a computer whose own locale is C or English.
#include "ProgramLocale.h"

#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileIconProvider>
#include <QLocale>

namespace {

TEST(ProgramLocale, DatesAndQtsOwnDialogsAreRussian)
{
    QLocale::setDefault(QLocale::c());
    InstallRussianLocale(*QCoreApplication::instance());
    EXPECT_EQ(QLocale().toString(QDate(2001, 3, 15), QLocale::ShortFormat), QStringLiteral("15.03.2001"));
    for (const char *text : {"Save As", "Look in:"})
        EXPECT_NE(QCoreApplication::translate("QFileDialog", text), QString::fromLatin1(text)) << text;
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    // The kind of a folder in the file dialogs' list, which Qt's own
    // translations lack.
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("Папка"));
}

} // namespace
