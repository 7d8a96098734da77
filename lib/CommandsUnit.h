// Named commands: methods of the program run on demand, by the name of an
// event, or periodically at a fixed interval. Each command is a shared object
// (KThreads2) and runs under its own mutex, so one command never runs twice at
// once; Run may be called from any thread. The list's timer ticks every second
// on the GUI thread and runs the periodic commands whose interval has passed;
// a command busy on another thread is skipped for that tick.
#pragma once

#include "KContnrs.h"
#include "KThreads2.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;

using TMethodProc = std::function<void()>;

class TCommand : public TSharedObject {
public:
    using TClock = std::function<QDateTime()>;

    // Enabled, not periodic, last run now.
    TCommand(const QString &name, TMethodProc method, TClock clock = TClock());

    bool Periodic() const { return FPeriodic; }
    void SetPeriodic(bool on) { FPeriodic = on; }
    // Days between periodic runs.
    double Interval() const { return FInterval; }
    void SetInterval(double days) { FInterval = days; }
    const QString &EventName() const { return FEventName; }
    void SetEventName(const QString &name) { FEventName = name; }
    QDateTime LastRun() const;
    bool NotRunYet() const;
    const TMethodProc &Method() const { return FMethod; }
    void SetMethod(TMethodProc method) { FMethod = std::move(method); }
    bool Enabled() const { return FEnabled.load(); }
    void SetEnabled(bool on) { FEnabled = on; }
    const QString &Category() const { return FCategory; }
    void SetCategory(const QString &category) { FCategory = category; }
    const QString &Name() const { return FName; }
    void SetName(const QString &name) { FName = name; }

    // When enabled: waits for the command's mutex, notes the run and calls
    // the method. A failure of the method is passed on.
    void Run();
    // Runs a periodic command whose interval has passed since its last run;
    // a command that runs at the moment is left alone.
    void CheckInterval();

private:
    QDateTime Now() const { return FClock ? FClock() : QDateTime::currentDateTime(); }

    std::atomic<bool> FPeriodic {false};
    std::atomic<double> FInterval {0};
    QString FEventName;
    QDateTime FLastRun;
    TMethodProc FMethod;
    std::atomic<bool> FEnabled {true};
    QString FCategory;
    QString FName;
    bool FNotRunYet = true;
    TClock FClock;
};

class TCommands : public TTypedObjectList<TCommand, TSharedObjectDeleter> {
public:
    // The clock the commands read (the current time by default).
    explicit TCommands(TCommand::TClock clock = TCommand::TClock());
    // The timer goes before the commands.
    ~TCommands() override;

    TCommand *AddNew(const QString &name, TMethodProc method);
    // Runs the first command of that event name (letter case counts).
    void DoEvent(const QString &eventName);
    TCommand *FindByEventName(const QString &eventName) const;
    // CheckInterval of every command in order.
    void CheckInterval();

    void StartTimer();
    void StopTimer();
    bool TimerActive() const;
    static constexpr int TimerInterval = 1000;

private:
    void OnTimer();

    TCommand::TClock FClock;
    std::unique_ptr<QTimer> FTimer;
};
