// A widget's updates off for a scope: a batch of changes is drawn once, when
// the scope ends (also by an exception). The state before comes back, so
// scopes nest.
#pragma once

#include <QWidget>

class TBatchUpdate {
public:
    explicit TBatchUpdate(QWidget *widget) : FWidget(widget), FEnabled(widget->updatesEnabled())
    {
        FWidget->setUpdatesEnabled(false);
    }
    ~TBatchUpdate() { FWidget->setUpdatesEnabled(FEnabled); }
    TBatchUpdate(const TBatchUpdate &) = delete;
    TBatchUpdate &operator=(const TBatchUpdate &) = delete;

private:
    QWidget *FWidget;
    bool FEnabled;
};
