// The program speaks Russian whatever the computer's locale: dates as
// "dd.MM.yyyy", numbers the Russian way, and Qt's own dialogs and buttons
// ("Сохранить как", "Папка:") from Qt's Russian translations.
#pragma once

class QCoreApplication;

// Sets the default locale and installs the translations into app.
void InstallRussianLocale(QCoreApplication &app);
