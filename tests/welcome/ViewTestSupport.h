// Views under test: a plug-in module loaded as the program loads it, and a
// controller that shows one view at a time in a host widget, refreshing it
// on every showing as the main window does.
#pragma once

#include <PlexaView.h>
#include <ViewController.h>

#include <QString>
#include <QWidget>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

class TTestViewController : public TViewController {
public:
    TTestViewController();

    TPlexaView *ShowView(const TPlexaViewClass &viewClass) override;
    void CloseView() override;

    QWidget &Host() { return FHost; }
    TPlexaView *Current() const { return FCurrent; }

private:
    QWidget FHost;
    TPlexaView *FCurrent = nullptr;
};

// Another view, to hide a view behind.
class TFrmOther : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    static QString GetViewName() { return QStringLiteral("Другой вид"); }
};

// Loads plugins/<module>.so of the application folder; the loader's error
// text, empty on success.
QString LoadPlugin(const QString &module);
