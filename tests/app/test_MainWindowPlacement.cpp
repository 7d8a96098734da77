// The main window's place in the settings: stored as it changes, given back
// at the next start, and not used on a screen that is gone.
#include "MainWindowPlacement.h"

#include <RegStorageUnit.h>
#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

const QString Key = QStringLiteral("\\Software\\PlacementTest");

// One start of the program: the settings loaded, the window placed.
struct TStart {
    TStart()
    {
        storage.SetKey(Key);
        placement = std::make_unique<TMainWindowPlacement>(storage);
        storage.Load();
        storage.SetSaveOnChange(true);
        placement->Show(window);
    }
    ~TStart()
    {
        window.close();
        storage.Save();
    }
    TRegStorage storage;
    std::unique_ptr<TMainWindowPlacement> placement;
    QMainWindow window;
};

TEST(MainWindowPlacement, FirstStartThenTheStoredPlaceAndState)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect first = TMainWindowPlacement::FirstGeometry();
    EXPECT_EQ(first.center(), screen.center());
    EXPECT_GE(first.width(), screen.width() * 8 / 10);
    EXPECT_LT(first.width(), screen.width());
    {
        TStart start;
        EXPECT_TRUE(start.window.isMaximized());
        EXPECT_EQ(start.window.normalGeometry(), first);
        start.window.showNormal();
        start.window.setGeometry(40, 30, 500, 400);
        // Stored once the window rests, before it closes.
        QTest::qWait(800);
        TRegStorage stored;
        stored.SetKey(Key);
        TStorageItem_Integer *width = stored.Reg(QStringLiteral("MainWindowWidth"), 0);
        stored.Load();
        EXPECT_EQ(width->Value(), 500);
    }
    {
        TStart start;
        EXPECT_FALSE(start.window.isMaximized());
        EXPECT_EQ(start.window.geometry(), QRect(40, 30, 500, 400));
        start.window.showMaximized();
    }
    {
        TStart start;
        EXPECT_TRUE(start.window.isMaximized());
        EXPECT_EQ(start.window.normalGeometry(), QRect(40, 30, 500, 400));
    }
}

TEST(MainWindowPlacement, APlaceOffEveryScreenIsNotUsed)
{
    TRegStorage storage;
    storage.SetKey(QStringLiteral("\\Software\\PlacementGoneTest"));
    TMainWindowPlacement placement(storage);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        QRect stored;
        bool used;
    } cases[] = {
        {QRect(screen.right() + 100, 0, 600, 400), false}, // a monitor to the right, unplugged
        {QRect(screen.right() - 50, screen.top(), 600, 400), false}, // a sliver left on screen
        {QRect(-300, screen.top(), 600, 400), true}, // half of it shows
        {QRect(0, 0, 0, 0), false}, // never stored
    };
    for (const auto &[stored, used] : cases) {
        for (const auto &[name, value] : {std::pair {"MainWindowLeft", stored.x()},
                                          {"MainWindowTop", stored.y()},
                                          {"MainWindowWidth", stored.width()},
                                          {"MainWindowHeight", stored.height()}})
            storage.Reg(QString::fromLatin1(name), 0)->SetValue(value);
        EXPECT_EQ(placement.StoredGeometry(), used ? stored : QRect()) << stored.x() << "," << stored.width();
    }
}

} // namespace
