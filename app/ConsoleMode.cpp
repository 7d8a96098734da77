/*
 * Replaces dialogs with lines on the standard error stream while a TConsoleMode exists, and tells
 * whether a display is available for a normal start.
 */
#include "ConsoleMode.h"

#include <QDialog>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

int AnswerOnConsole(const DialogRequest &request)
{
    std::fprintf(stderr, "Catalog: %s\n", request.text.toLocal8Bit().constData());
    // Message boxes are answered with OK and other dialogs as cancelled, so nothing waits for a
    // user.
    return request.box ? int(mrOk) : int(QDialog::Rejected);
}

} // namespace

TConsoleMode::TConsoleMode() : FAnswerer(AnswerOnConsole)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool DisplayAvailable()
{
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        // A variable that is set but empty counts as missing.
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    return false;
}

int ReportNoDisplay()
{
    std::fprintf(stderr, "Catalog: no display to show the program on (DISPLAY is not set)\n");
    return EXIT_FAILURE;
}
