#include "CatalogApplication.h"

#include <GuiEdge.h>
#include <KDialogs.h>

#include <QIcon>

#include <cstdio>

TCatalogApplication::TCatalogApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    Q_INIT_RESOURCE(Catalog);
    setWindowIcon(QIcon(QStringLiteral(":/Catalog/velt-catalog.svg")));
    setApplicationName(QStringLiteral("ВЕЛТ Каталог"));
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
