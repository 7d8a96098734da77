/*
 * Runs named commands on request, by event name or from a timer. Each way ends in TCommand::Run,
 * which holds the command's mutex while it notes the time and calls the method. The timer pass
 * goes through CheckInterval, which compares the noted time with the interval.
 */
#include "CommandsUnit.h"

#include "GuiEdge.h"

#include <QTimer>

#include <cmath>

TCommand::TCommand(const QString &name, TMethodProc method, TClock clock)
    : FMethod(std::move(method)), FName(name), FClock(std::move(clock))
{
    // Set here and not in the initializer list: FClock is declared after FLastRun, so Now() could
    // not read it yet. A periodic command thus waits a full interval before its first run.
    FLastRun = Now();
}

QDateTime TCommand::LastRun() const
{
    const TMutexUse use(Mutex(), TMutex::Infinite, false);
    return FLastRun;
}

bool TCommand::NotRunYet() const
{
    const TMutexUse use(Mutex(), TMutex::Infinite, false);
    return FNotRunYet;
}

void TCommand::Run()
{
    if (!Enabled())
        return;
    const TMutexUse use(Mutex());
    if (!use)
        return;
    // Noted before the call, so the interval counts from the start of a run and a method that
    // throws still counts as run.
    FLastRun = Now();
    FNotRunYet = false;
    if (FMethod)
        FMethod();
}

void TCommand::CheckInterval()
{
    if (!Periodic())
        return;
    // Zero wait keeps the timer's thread from blocking. Run takes the same mutex again below, so
    // it must allow nested locking by its holder.
    const TMutexUse use(Mutex(), 0, true);
    if (!use)
        return;
    // Days to milliseconds: 0.5 gives 43200000, and 0 makes the command due at every check.
    const auto interval = static_cast<qint64>(std::llround(FInterval * 86400000.0));
    if (Now() >= FLastRun.addMSecs(interval))
        Run();
}

TCommands::TCommands(TCommand::TClock clock) : FClock(std::move(clock)) { }

TCommands::~TCommands()
{
    FTimer.reset();
}

TCommand *TCommands::AddNew(const QString &name, TMethodProc method)
{
    return Add(Owner(new TCommand(name, std::move(method), FClock)));
}

TCommand *TCommands::FindByEventName(const QString &eventName) const
{
    return FindIf([&eventName](const TCommand *command) { return command->EventName() == eventName; });
}

void TCommands::DoEvent(const QString &eventName)
{
    if (TCommand *command = FindByEventName(eventName))
        command->Run();
}

void TCommands::CheckInterval()
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->CheckInterval();
}

void TCommands::StartTimer()
{
    if (!FTimer) {
        FTimer = std::make_unique<QTimer>();
        FTimer->setInterval(TimerInterval);
        QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { OnTimer(); });
    }
    FTimer->start();
}

void TCommands::StopTimer()
{
    if (FTimer)
        FTimer->stop();
}

bool TCommands::TimerActive() const
{
    return FTimer && FTimer->isActive();
}

void TCommands::OnTimer()
{
    // One failing command does not keep the others from their turn.
    for (int i = 0; i < Count(); ++i)
        RunAtGuiEdge([this, i] { Items(i)->CheckInterval(); });
}
