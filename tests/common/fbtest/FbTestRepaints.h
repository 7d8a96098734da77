// A shown window that counts its paints while the test waits on a database
// call or a connection attempt: another thread asks it to repaint every
// 50 ms through a pipe, as the window system would through its socket, so
// the count grows only while the GUI thread's event loop runs. (A pipe, not
// a posted event: ThreadSanitizer sees the hand-over through a file
// descriptor, not the one through Qt's event queue.)
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

class TFbTestRepaints : public QWidget {
public:
    TFbTestRepaints()
    {
        resize(100, 100);
        show();
        if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_asked = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
        QObject::connect(m_asked.get(), &QSocketNotifier::activated, this, [this] {
            char drained[64];
            while (::read(m_pipe[0], drained, sizeof drained) > 0) { }
            update();
        });
        m_painter = std::thread([this] {
            while (!m_stop) {
                const char ask = 1;
                [[maybe_unused]] const ssize_t written = ::write(m_pipe[1], &ask, 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~TFbTestRepaints() override
    {
        m_stop = true;
        if (m_painter.joinable())
            m_painter.join();
        m_asked.reset();
        for (const int fd : m_pipe)
            if (fd >= 0)
                ::close(fd);
    }

    int Paints() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent *) override { ++m_paints; }

private:
    std::atomic<int> m_paints {0};
    std::atomic<bool> m_stop {false};
    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_asked;
    std::thread m_painter;
};

// Presses Esc on target once the event loop runs (while the test waits).
inline void FbTestPressEscLater(QWidget *target)
{
    QMetaObject::invokeMethod(
        target,
        [target] {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &key);
        },
        Qt::QueuedConnection);
}
