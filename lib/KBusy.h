// Long work on the user-interface thread.
//
// While a TBusyOperation lives the busy cursor shows, and the work calls
// Poll() between its steps: at most every RepaintIntervalMs the pending
// events are processed, so the windows repaint and timers run. Input meant
// for anything else than the operation's stop button is held off (dropped)
// meanwhile, so that nothing the user does starts other work in the middle
// of this one; Esc, the stop button and closing a window ask the work to
// stop, which it sees in Stopped().
//
//     TBusyOperation busy(stopButton);
//     while (!busy.Stopped() && step())
//         busy.Poll();
//
// Operations nest: an inner one is stopped when an outer one is. Work that
// runs on a worker keeps an operation alive without polling (the event loop
// runs on meanwhile) and learns of a stop from StopAsked.
#pragma once

#include "BusyCursor.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

class TBusyOperation : public QObject {
    Q_OBJECT

public:
    static constexpr int RepaintIntervalMs = 50;

    // stopButton, when given, is enabled while the operation lives and
    // stops it when clicked.
    explicit TBusyOperation(QAbstractButton *stopButton = nullptr);
    ~TBusyOperation() override;
    TBusyOperation(const TBusyOperation &) = delete;
    TBusyOperation &operator=(const TBusyOperation &) = delete;

    // Whether RepaintIntervalMs have passed since events were last processed.
    bool Due() const;
    // Processes the pending events when Due(); returns !Stopped().
    bool Poll();
    // Processes the pending events now.
    void Refresh();

    void Stop();
    bool Stopped() const;

Q_SIGNALS:
    // Stop() was called (Esc, the stop button, a window's close).
    void StopAsked();

public:
    // The innermost operation alive, or none.
    static TBusyOperation *Current();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the widget is in a modal window opened while the operation
    // runs (a message box), whose input is its own.
    bool InNewModal(const QWidget *widget) const;

    TBusyCursor FBusyCursor;
    TBusyOperation *FOuter;
    QPointer<QAbstractButton> FStopButton;
    QPointer<QWidget> FModalAtStart;
    QElapsedTimer FSinceRefresh;
    bool FStopped = false;
};
