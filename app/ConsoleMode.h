// Running without windows. Register mode shows none, so it must not need a
// display (an administrator runs it over ssh): it runs on Qt's offscreen
// platform, and what would be a message box goes to the standard error
// stream. A normal start without a display ends with one line saying so
// instead of Qt's abort.
//
//     std::optional<TConsoleMode> console;
//     if (windowless)
//         console.emplace();                     // before the application
//     else if (!DisplayAvailable())
//         return ReportNoDisplay();
#pragma once

#include <KDialogs.h>

class TConsoleMode {
public:
    // Chooses the offscreen platform; made before the GUI application.
    TConsoleMode();

private:
    TDialogAnswererScope FAnswerer;
};

// Whether windows can be shown: QT_QPA_PLATFORM names a platform, or an X
// or Wayland display is given.
bool DisplayAvailable();

// Writes the line for a start without a display; the exit code.
int ReportNoDisplay();
