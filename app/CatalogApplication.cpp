#include "CatalogApplication.h"

#include <GuiEdge.h>
#include <KDialogs.h>

#include <QIcon>

#include <cstdio>

TCatalogApplication::TCatalogApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    Q_INIT_RESOURCE(Catalog);
    setWindowIcon(QIcon(QStringLiteral(":/Catalog/velt-catalog.svg")));
    // The application's name is the class of its windows (X11's WM_CLASS),
    // which docks and task bars match with the desktop entry's
    // StartupWMClass: plain "Catalog", as the executable is named. The
    // program's title "ВЕЛТ Каталог" is what its windows and the entry show.
    setApplicationName(QStringLiteral("Catalog"));
    setDesktopFileName(QStringLiteral("velt-catalog"));
    // The program ends when the main window closes, not with the last
    // window (a help window may stay open until then).
    setQuitOnLastWindowClosed(false);
}

bool TCatalogApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Report(std::current_exception());
        return false;
    }
}

void TCatalogApplication::Report(const std::exception_ptr &error)
{
    const QString message = ErrorMessage(error);
    std::fprintf(stderr, "Catalog: %s\n", message.toLocal8Bit().constData());
    ShowErrMessage(message);
}
