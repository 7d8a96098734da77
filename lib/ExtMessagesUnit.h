// Messaged tasks and progress.
//
// A TMessagedTask reports its progress, its busy state, its warnings and its
// failures as messages to its handlers; a child task's messages reach the
// handlers of every ancestor. Every message of a messaged task is delivered
// on the GUI thread (CallOnGuiThread of KThreads2), whatever thread runs the
// task, so handlers behind widgets need no lock of their own. A program
// without a GUI event loop serves them with ServeGuiCalls.
//
// A TProgressController turns progress messages into one position between 0
// and 1 and a status text.
#pragma once

#include "KThreads2.h"
#include "MessagesUnit.h"

#include <QString>
#include <QStringList>

#include <memory>

class TProgressMess : public TMessageData {
public:
    explicit TProgressMess(const QString &text = QString()) : FText(text) { }
    const QString &Text() const { return FText; }

private:
    QString FText;
};

// Step units of work are done.
class TProgressStep : public TProgressMess {
public:
    TProgressStep(int step, const QString &text = QString()) : TProgressMess(text), FStep(step) { }
    int Step() const { return FStep; }

private:
    int FStep;
};

// Count units of work are added, or with reset the work starts anew.
class TProgressCount : public TProgressMess {
public:
    TProgressCount(int count, bool reset, const QString &text = QString())
        : TProgressMess(text), FCount(count), FReset(reset)
    {
    }
    int Count() const { return FCount; }
    bool Reset() const { return FReset; }

private:
    int FCount;
    bool FReset;
};

class TBusyMessage : public TMessageData {
public:
    explicit TBusyMessage(bool busy) : FBusy(busy) { }
    bool Busy() const { return FBusy; }

private:
    bool FBusy;
};

class TProgressController {
public:
    double Position() const { return FPosition; }
    int Count() const { return FCount; }
    int Current() const { return FCurrent; }
    const QString &Text() const { return FText; }

    // A step moves the position over the rest of the way in proportion to
    // the share of the remaining work it did; a count adds work (or, with
    // reset, starts anew); a non-empty text becomes the status text.
    void Process(const TProgressMess &message);
    // Process for progress messages; others are ignored (a handler method).
    void DoMessage(TMessageData &message);
    // Position × max, truncated.
    int GetPosition(int max) const;

    // Work that is added (n > 0; anything else is ignored).
    void IncCount(int n);
    // Work that is done (n > 0, cut to what is left; anything else is ignored).
    void IncCurrent(int n);
    void Reset(int count);

private:
    double FPosition = 0;
    int FCount = 0;
    int FCurrent = 0;
    QString FText = QStringLiteral("Нет задач");
};

class TMessagedTask : public TTask {
public:
    explicit TMessagedTask(TTask *parent = nullptr);
    ~TMessagedTask() override;

    TMessageHandlers &Handlers() const { return *FHandlers; }
    // The task's name; its class name until one is set.
    QString GetName() const;
    void SetName(const QString &name) { FName = name; }
    bool SkipParamCheck() const { return FSkipParamCheck; }
    void SetSkipParamCheck(bool on) { FSkipParamCheck = on; }

    // The parent's path, "\" and the name ("?" for a parent that is no
    // messaged task).
    QString GetTaskPath() const;
    // The name; root\name for a child of the root; root\..\name below.
    QString GetTaskPath_Short() const;

    void SendProgressCount(int count, bool reset, const QString &text = QString(), bool show = false);
    void SendProgressStep(int step, const QString &text = QString(), bool show = false);
    void SendBusyBegin();
    void SendBusyEnd();
    // A message about the task: "short path: text", full (or the short text),
    // the task's path as its parameter "Task".
    void SendMessage(TMessageType type, const QString &text, const QString &full = QString());
    // Hands message to the handlers on the GUI thread and waits for them.
    void TransmitSync(TMessageData &message);

    // The base test; a stop found is reported each time.
    bool TestStop() override;
    // Also forwards the task's messages to a messaged parent's handlers.
    void SetParentTask(TTask *parent) override;

protected:
    // Checks the parameters, runs Work and reports how it went; an exception
    // of Work ends the run with false.
    bool ExecProc() final;
    // The task's work; true on success.
    virtual bool Work() = 0;
    // Adds errors (result false) or warnings (result true) to list.
    virtual bool CheckParams(QStringList &list);
    // The parameters as text, for the failure messages.
    virtual QString GetParams() const;

private:
    void Post(TMessageType type, const QString &shortText, const QString &fullText);
    void SendProgress(std::unique_ptr<TProgressMess> message, bool show);
    QString ProgressText(const QString &text) const;

    std::unique_ptr<TMessageHandlers> FHandlers;
    QString FName;
    bool FSkipParamCheck = false;
};
