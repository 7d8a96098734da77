#include "ViewTestSupport.h"

#include <QLibrary>
#include <QVBoxLayout>

TTestViewController::TTestViewController()
{
    auto *layout = new QVBoxLayout(&FHost);
    layout->setContentsMargins(0, 0, 0, 0);
}

TTestViewController::TTestViewController(const QSize &hostSize) : TTestViewController()
{
    FHost.resize(hostSize);
    FHost.show();
}

TPlexaView *TTestViewController::ShowView(const TPlexaViewClass &viewClass)
{
    TPlexaView *view = CreateView(viewClass);
    if (view != FCurrent) {
        CloseView();
        FCurrent = view;
        if (!view)
            return nullptr;
        view->setParent(&FHost);
        FHost.layout()->addWidget(view);
        view->show();
    }
    if (view)
        view->RefreshView();
    return view;
}

void TTestViewController::CloseView()
{
    if (!FCurrent)
        return;
    FCurrent->hide();
    FHost.layout()->removeWidget(FCurrent);
    FCurrent->setParent(nullptr);
    FCurrent->ReleaseView();
    FCurrent = nullptr;
}

QString LoadPlugin(const QString &module)
{
    QLibrary plugin(QString(qEnvironmentVariable("CATALOG_APP_DIR") + QStringLiteral("/plugins/") + module
                            + QStringLiteral(".so")));
    plugin.setLoadHints(QLibrary::ExportExternalSymbolsHint);
    return plugin.load() ? QString() : plugin.errorString();
}
