// The gallery's live objects: a log being written, a scheduler with a few
// schedules, commands, a task that reports progress from a worker thread.
#pragma once

#include <CommandsUnit.h>
#include <ExtMessagesUnit.h>
#include <LoggerUnit.h>
#include <SchedulerUnit.h>

#include <QObject>
#include <QTimer>

#include <memory>

class TFrmProgress;

class TGalleryLive : public QObject {
    Q_OBJECT
public:
    // The log file lives in folder.
    explicit TGalleryLive(const QString &folder, QObject *parent = nullptr);
    // Stops the task and waits for its thread.
    ~TGalleryLive() override;

    TLogger &Logger() { return *FLogger; }
    TScheduler &Scheduler() { return FScheduler; }
    TCommands &Commands() { return FCommands; }
    // Message handlers whose messages the message window shows.
    TMessageHandlers &Messages() { return FMessages; }
    // Shows the task's progress in window from now on.
    void Watch(TFrmProgress *window);

private:
    void WriteRecord();

    std::unique_ptr<TLogger> FLogger;
    QTimer FLogTimer;
    int FRecord = 0;
    TScheduler FScheduler;
    TCommands FCommands;
    TMessageHandlers FMessages;
    TSharedPtr<TMessagedTask> FTask;
    std::unique_ptr<TTaskThread> FThread;
};
