// "Прогресс": shows the progress a running task reports through the
// library's progress messages.
//
//     auto *window = new TFrmProgress(owner);
//     task->Handlers().Add(window, window->Receiver(), window->Mutex());
//
// The window's mutex dies with it, so a task that goes on transmitting
// after the window is gone drops it from its handlers. Messages from other
// threads are posted to the GUI thread, in order, without waiting. The
// window repaints while it shows them, at most every
// TBusyOperation::RepaintIntervalMs.
#pragma once

#include <ExtMessagesUnit.h>

#include <QElapsedTimer>
#include <QWidget>

#include <atomic>

class QGroupBox;
class QLabel;
class QProgressBar;

class TFrmProgress : public QWidget {
    Q_OBJECT
public:
    explicit TFrmProgress(QWidget *owner = nullptr);
    ~TFrmProgress() override;

    // Shows a progress message; other messages are ignored.
    void Transmit(TMessageData &message);
    // Transmit, for message handlers.
    TMessageTransmitNotify Receiver();
    TMutex *Mutex() const { return FMutex.Get(); }
    const TProgressController &Controller() const { return FController; }

    QGroupBox *GroupBox1 = nullptr;
    QLabel *LblAction = nullptr;
    QLabel *LblTaskCount = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

private:
    void Show(const TProgressMess &message);

    TProgressController FController;
    TMutexRef FMutex;
    QElapsedTimer FSinceRepaint;
    bool FProcessing = false;
    // Set by the destructor, read by workers in Transmit.
    std::atomic<bool> FDying {false};
};
