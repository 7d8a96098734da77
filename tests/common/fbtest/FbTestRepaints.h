// A shown window that counts its paints while the test waits on a database
// call or a connection attempt: another thread asks it to repaint every
// 50 ms, as the window system would, so the count grows only while the GUI
// thread's event loop runs.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>

class TFbTestRepaints : public QWidget {
public:
    TFbTestRepaints()
    {
        resize(100, 100);
        show();
        m_painter = std::thread([this] {
            while (!m_stop) {
                QMetaObject::invokeMethod(
                    this, [this] { update(); }, Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~TFbTestRepaints() override
    {
        m_stop = true;
        m_painter.join();
    }

    int Paints() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent *) override { ++m_paints; }

private:
    std::atomic<int> m_paints {0};
    std::atomic<bool> m_stop {false};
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
