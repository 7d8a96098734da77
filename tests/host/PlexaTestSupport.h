// A view controller and views for the host's tests.
#pragma once

#include <PlexaUnit.h>

#include <QStringList>
#include <QWidget>

#include <memory>

// Shows views the way the main window does: the shown view is embedded in a
// host widget, the previous one hidden, detached and released, and every
// showing refreshes the view.
class TTestViewController : public TViewController {
public:
    TPlexaView *ShowView(const TPlexaViewClass &viewClass) override
    {
        TPlexaView *view = CreateView(viewClass);
        if (view != FCurrent) {
            CloseView();
            FCurrent = view;
            if (!view)
                return nullptr;
            view->setParent(&FHost);
            view->show();
        }
        view->RefreshView();
        return view;
    }

    void CloseView() override
    {
        if (!FCurrent)
            return;
        FCurrent->hide();
        FCurrent->setParent(nullptr);
        FCurrent->ReleaseView();
        FCurrent = nullptr;
    }

    TPlexaView *Current() const { return FCurrent; }
    QWidget &Host() { return FHost; }

private:
    QWidget FHost;
    TPlexaView *FCurrent = nullptr;
};

// A kept-alive view that counts what the controller does with it.
class TCountingView : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    static QString GetViewName() { return QStringLiteral("Счётчик"); }

    int CreateOptCalls = 0;
    int RefreshCalls = 0;

    void RefreshView() override { ++RefreshCalls; }

protected:
    void CreateOpt() override { ++CreateOptCalls; }
};
