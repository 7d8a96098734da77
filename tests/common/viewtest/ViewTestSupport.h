// Views under test: a plug-in module loaded as the program loads it, and a
// controller that shows one view at a time in a host widget, refreshing it
// on every showing as the main window does.
#pragma once

#include <PlexaView.h>
#include <TestPrinters.h>
#include <ViewController.h>

#include <QSize>
#include <QString>
#include <QWidget>

// Shows views the way the main window does: the shown view fills a host
// widget (and follows its size), the previous one is hidden, detached and
// released, and every showing refreshes the view. A view that cannot be created (no
// application) closes the current one and is not shown.
class TTestViewController : public TViewController {
public:
    // The host widget is neither sized nor shown.
    TTestViewController();
    // The host widget gets that size and is shown.
    explicit TTestViewController(const QSize &hostSize);

    TPlexaView *ShowView(const TPlexaViewClass &viewClass) override;
    void CloseView() override;

    QWidget &Host() { return FHost; }
    TPlexaView *Current() const { return FCurrent; }

private:
    QWidget FHost;
    TPlexaView *FCurrent = nullptr;
};

// Another view, to hide a view behind (registered by the test).
class TFrmOther : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    static QString GetViewName() { return QStringLiteral("Другой вид"); }
};

// Loads plugins/<module>.so of the application folder, its symbols exported
// to modules loaded later; the loader's error text, empty on success.
QString LoadPlugin(const QString &module);

class QAbstractItemView;
class QHeaderView;

// Drags the right edge of a header's column by dx pixels, as the user does.
void DragColumnEdge(QHeaderView &header, int column, int dx);

// The columns (but the last) of view that cut off a text of a row on show:
// a column is wide enough when it shows its longest text whole or is half
// as wide as the view. Empty when every text is readable.
QList<int> CutOffColumns(const QAbstractItemView &view);
