// The view controller (ViewTestSupport.h) and views for the host's tests.
#pragma once

#include "ViewTestSupport.h"

#include <PlexaUnit.h>

#include <QStringList>
#include <QWidget>

#include <memory>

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
