// Where the main window stands: its size, position and maximised state,
// kept in the settings and given back at the next start. A place on a
// screen that no longer exists (a monitor unplugged, a smaller resolution)
// is not used; the first start, or such a place, gives the window most of
// the primary screen, centred.
//
//     TMainWindowPlacement placement(Catalog->Storage());   // before the settings load
//     placement.Show(window);                               // restores, shows and follows it
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

class QWidget;
class TStorage;
class TStorageItem_Boolean;
class TStorageItem_Integer;

class TMainWindowPlacement : public QObject {
    Q_OBJECT

public:
    // The share of the primary screen's free area the first start takes.
    static constexpr double FirstShare = 0.85;

    explicit TMainWindowPlacement(TStorage &storage);

    // Puts the window at its stored place (or the first start's), shows it
    // (maximised when it was), and from then on stores every move, resize
    // and change between maximised and normal: once the window rests, and
    // when it closes.
    void Show(QWidget &window);

    // The stored normal geometry when it lies on a screen that exists;
    // an empty rectangle otherwise.
    QRect StoredGeometry() const;
    bool StoredMaximized() const;
    // Most of the primary screen's free area, centred.
    static QRect FirstGeometry();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Store(const QWidget &window);

    TStorageItem_Integer *FLeft;
    TStorageItem_Integer *FTop;
    TStorageItem_Integer *FWidth;
    TStorageItem_Integer *FHeight;
    TStorageItem_Boolean *FMaximized;
    QPointer<QWidget> FWindow;
    QTimer FStoreTimer;
};
