/*
 * Ties the width of a splitter's first pane to a stored integer, in both directions.
 * RestoreWidth() carries the setting to the panes without writing back, and dragging the handle
 * carries the new width to the setting. The fixture builds the splitter in a window 800 wide with
 * minimum pane widths of 150 and 100.
 */
#include <RegStorageUnit.h>
#include <StoredSplitter.h>

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

namespace {

class StoredSplitterTest : public ::testing::Test {
protected:
    StoredSplitterTest()
        : Width(*Storage.Reg(QStringLiteral("LeftPanelWidth"), qint32(235))),
          Splitter(new TStoredSplitter(new QWidget, new QWidget, Width, &Window))
    {
        Splitter->widget(0)->setMinimumWidth(150);
        Splitter->widget(1)->setMinimumWidth(100);
        Window.resize(800, 300);
        // The window has no layout, so the splitter must be given its size by hand.
        Splitter->resize(Window.size());
    }

    int FirstWidth() const { return Splitter->widget(0)->width(); }
    int SecondWidth() const { return Splitter->widget(1)->width(); }

    // Declared before Window, so the window goes first and deletes its child splitter while the
    // storage still exists.
    TStorage Storage;
    TStorageItem_Integer &Width;
    QWidget Window;
    TStoredSplitter *Splitter;
};

TEST_F(StoredSplitterTest, RestoreGivesTheFirstPaneTheSettingsWidthBeforeAndAfterShowing)
{
    Splitter->RestoreWidth();
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    EXPECT_EQ(FirstWidth(), 235);
    EXPECT_EQ(FirstWidth() + Splitter->handleWidth() + SecondWidth(), 800);

    Width.SetValue(300);
    Splitter->RestoreWidth();
    EXPECT_EQ(FirstWidth(), 300);
    EXPECT_EQ(SecondWidth(), 800 - 300 - Splitter->handleWidth());
}

TEST_F(StoredSplitterTest, AWidthOutOfReachLeavesBothPanesTheirMinimum)
{
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    // A damaged or foreign setting: the panes keep their minimum and the rest.
    for (const qint32 stored : {-20, 0, 5000}) {
        Width.SetValue(stored);
        Splitter->RestoreWidth();
        EXPECT_GE(FirstWidth(), 150) << stored;
        EXPECT_GE(SecondWidth(), 100) << stored;
        EXPECT_LE(FirstWidth() + Splitter->handleWidth() + SecondWidth(), 800) << stored;
        // Restoring writes nothing back.
        EXPECT_EQ(Width.Value(), stored);
    }
}

TEST_F(StoredSplitterTest, DraggingTheHandleStoresTheFirstPanesWidth)
{
    Splitter->RestoreWidth();
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    // Cleared so that a change seen at the end can come only from the drag.
    Width.SetChanged(false);

    QWidget *handle = Splitter->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(60, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(60, 0));

    // The drag adds 60 to the restored 235.
    EXPECT_EQ(FirstWidth(), 295);
    EXPECT_EQ(Width.Value(), 295);
    EXPECT_TRUE(Width.Changed());
}

} // namespace
