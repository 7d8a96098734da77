// "Сообщение": shows the messages of the library's message system without
// blocking the program: the short text of the latest one with a picture of
// its type and, on request or from the second message on, the full texts of
// all messages since the window was last closed.
//
//     handlers.Add(owner, MessagesFrmReceiver());
//
// Messages may come from any thread; they are shown on the GUI thread. The
// one window is made on first use and deleted when the application quits.
#pragma once

#include <MessagesUnit.h>

#include <QWidget>

#include <condition_variable>
#include <mutex>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TMessagesFrm : public QWidget {
    Q_OBJECT
public:
    // Shows a message; an empty full text is the short text.
    void DoMessage(TMessageType type, const QString &shortText, const QString &fullText);
    void ShowShort();
    void ShowFull();

    // Messages shown since the window was last closed.
    int Count() const { return FCount; }

    // Wait until the user has closed the window, at once when no message was
    // shown since it was last closed. WaitMain serves the window meanwhile
    // (GUI thread); WaitThread blocks another thread (on the GUI thread it
    // is WaitMain).
    void WaitMain();
    void WaitThread();

    QLabel *Image1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend TMessagesFrm *MessagesFrm();
    TMessagesFrm();

    void ShowMessage(TMessageType type, const QString &shortText, const QString &fullText);
    void Reset();

    int FCount = 0;
    int FShownType = -1; // no picture yet
    bool FProcessing = false;
    // Count() == 0 as seen by waiting threads.
    std::mutex FWaitLock;
    std::condition_variable FClosed;
    bool FIdle = true;
};

// The one window; made on the GUI thread on first call.
TMessagesFrm *MessagesFrm();
// A receiver for message handlers that shows on the one window, from any
// thread, as long as the window exists.
TMessageNotify MessagesFrmReceiver();
