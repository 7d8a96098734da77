// A local event loop for waiting on the GUI thread while work goes on
// elsewhere (a database call, a connection probe): windows keep repainting,
// but what the user types or clicks meanwhile is dropped, not replayed once
// the wait is over, and timers hold still, so that no other work of the
// program starts inside the wait.
#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>

class TFbWaitLoop : public QObject {
public:
    TFbWaitLoop();
    ~TFbWaitLoop() override;
    TFbWaitLoop(const TFbWaitLoop &) = delete;
    TFbWaitLoop &operator=(const TFbWaitLoop &) = delete;

    // Waits until Quit() or the deadline; true after Quit(). False at once
    // when the application is ending (Interrupted() then tells).
    bool Exec(QDeadlineTimer deadline);
    // Ends the wait; from any thread.
    void Quit();
    bool Interrupted() const { return FInterrupted; }

    // Runs ask with the user's input let through (a question to the user).
    bool Ask(const std::function<bool()> &ask);

    // Lets windows repaint for about ms milliseconds, dropping the user's
    // input and holding timers meanwhile.
    static void Pause(int ms);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer FDeadline;
    std::atomic<bool> FQuit {false};
    bool FInterrupted = false;
    bool FInputAllowed = false;
    class QEventLoop *FLoop = nullptr;
};
