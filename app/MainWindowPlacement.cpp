/*
 * Restores the main window's geometry and then follows the window through an event filter. Show
 * picks the stored or the first geometry, shows the window and installs the filter. Moves, resizes
 * and state changes restart a single-shot timer whose timeout calls Store; closing stores at once.
 * The window is held by a QPointer, so a timeout after its destruction does nothing.
 */
#include "MainWindowPlacement.h"

#include <RegStorageUnit.h>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// A place counts as on a screen when this much of it is.
constexpr int VisibleWidth = 200;
constexpr int VisibleHeight = 100;
// A drag moves the window many times a second: it is stored once it rests.
constexpr int StoreDelayMs = 500;

template<class Item, class T> void SetIfChanged(Item *item, const T &value)
{
    if (item->Value() != value)
        item->SetValue(value);
}

} // namespace

TMainWindowPlacement::TMainWindowPlacement(TStorage &storage)
    : FLeft(storage.Reg(QStringLiteral("MainWindowLeft"), 0)),
      FTop(storage.Reg(QStringLiteral("MainWindowTop"), 0)),
      FWidth(storage.Reg(QStringLiteral("MainWindowWidth"), 0)),
      FHeight(storage.Reg(QStringLiteral("MainWindowHeight"), 0)),
      FMaximized(storage.Reg(QStringLiteral("MainWindowMaximized"), false))
{
    FStoreTimer.setSingleShot(true);
    FStoreTimer.setInterval(StoreDelayMs);
    connect(&FStoreTimer, &QTimer::timeout, this, [this] {
        if (FWindow)
            Store(*FWindow);
    });
}

QRect TMainWindowPlacement::FirstGeometry()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(0, 0, 800, 600);
    const QRect free = screen->availableGeometry();
    // A free area of 1920 by 1040 gives a window of 1632 by 884.
    QRect first(0, 0, int(free.width() * FirstShare), int(free.height() * FirstShare));
    first.moveCenter(free.center());
    return first;
}

QRect TMainWindowPlacement::StoredGeometry() const
{
    const QRect stored(FLeft->Value(), FTop->Value(), FWidth->Value(), FHeight->Value());
    // The registered defaults of 0 end here, which is how a first start is recognised.
    if (stored.width() <= 0 || stored.height() <= 0)
        return {};
    for (const QScreen *screen : QGuiApplication::screens()) {
        // Enough must show on one single screen; parts on two screens are not added up. A window
        // 1000 wide at x = 1800 on a 1920 wide screen shows 120 pixels, fewer than 200, and fails.
        // A window narrower than 200 must show its whole width.
        const QRect seen = screen->availableGeometry().intersected(stored);
        if (seen.width() >= std::min(VisibleWidth, stored.width())
            && seen.height() >= std::min(VisibleHeight, stored.height()))
            return stored;
    }
    return {};
}

bool TMainWindowPlacement::StoredMaximized() const
{
    return FMaximized->Value();
}

void TMainWindowPlacement::Show(QWidget &window)
{
    const QRect stored = StoredGeometry();
    // Set also before maximising, so that the window has a normal geometry to return to.
    window.setGeometry(stored.isEmpty() ? FirstGeometry() : stored);
    // The first start opens maximised; without a window manager to do
    // that, it still takes most of the screen.
    if (stored.isEmpty() ? true : StoredMaximized())
        window.showMaximized();
    else
        window.showNormal();
    // Followed only after it is shown, so events delivered during the calls above do not start the
    // timer.
    FWindow = &window;
    window.installEventFilter(this);
}

void TMainWindowPlacement::Store(const QWidget &window)
{
    const bool maximized = window.isMaximized();
    // While maximised, geometry() would give the maximised size, and the normal size to return to
    // would be lost.
    const QRect normal = maximized ? window.normalGeometry() : window.geometry();
    SetIfChanged(FMaximized, maximized);
    // The maximised state is already stored; the earlier stored rectangle stays.
    if (normal.isEmpty())
        return;
    SetIfChanged(FLeft, normal.x());
    SetIfChanged(FTop, normal.y());
    SetIfChanged(FWidth, normal.width());
    SetIfChanged(FHeight, normal.height());
}

bool TMainWindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FWindow)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        if (FWindow->isVisible())
            FStoreTimer.start();
        break;
    case QEvent::Close:
        // The pending store would only repeat the one made here.
        FStoreTimer.stop();
        Store(*FWindow);
        break;
    default:
        break;
    }
    // The event is passed on, so the window still handles it itself.
    return QObject::eventFilter(watched, event);
}
