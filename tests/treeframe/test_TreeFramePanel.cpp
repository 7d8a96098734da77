// The skeleton of the views beside the catalogue tree, over the sample
// catalogue (FbTestSample.h).
#include "PartsTreeTestSupport.h"

#include <EnvUnit.h>
#include <FbTestSample.h>
#include <FrmPartsTreeFrame.h>
#include <PartsTreeFramePlugin.h>
#include <RegStorageUnit.h>
#include <TreeFramePanel.h>
#include <TreeFramePanelWidths.h>

#include <QLabel>
#include <QPushButton>
#include <QSplitter>

#include <algorithm>

using namespace FbTestSample;

namespace {

// The widths, the storage behind them and the View are new for each test, but the panel is not
// built until Show(). A test can therefore change a width, the current item or the connection
// first and see how the panel starts from it.
class TreeFramePanelTest : public TPartsTreeDatabaseTest {
protected:
    TreeFramePanelTest() : Widths(Storage)
    {
        // The current item and the tree are reached through the plug-in and are not members of the
        // fixture, so they are put into a known state before each test.
        CatItem().SetAssigned(false);
        PartsTree().Root().Reload();
        View.resize(900, 500);
    }

    ~TreeFramePanelTest() override
    {
        // The panel goes before the root is cleared, so it never sees its tree emptied. Deleting a
        // child also takes it out of View, and the pointer is still null if Show() was not called.
        delete Panel;
        PartsTree().Root().Clear();
    }

    static TEnvPartsTree &PartsTree() { return PartsTreeFramePlugin->PartsTree(); }
    static TEnvInteger &CatItem() { return PartsTreeFramePlugin->CatItem(); }

    // The panel in View, shown as a view shows it.
    TTreeFramePanel &Show()
    {
        Left = new QWidget;
        Left->setMinimumWidth(150);
        Content = new QWidget;
        Panel = new TTreeFramePanel(Left, Content, Widths, &View);
        View.show();
        Panel->RestoreWidths();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&View));
        return *Panel;
    }

    // Order matters: Widths is built on Storage, and View is destroyed before both.
    TStorage Storage;
    TTreeFramePanelWidths Widths;
    QWidget View;
    TTreeFramePanel *Panel = nullptr;
    QWidget *Left = nullptr;
    QWidget *Content = nullptr;
};

TEST_F(TreeFramePanelTest, FillsTheViewWithTheTreeTheLeftPanelAndTheContentAtTheirWidths)
{
    EXPECT_EQ(Widths.LeftPanel.Def(), 235);
    EXPECT_EQ(Widths.TreePanel.Def(), 225);
    // 210 differs from the default of 225, so the width checked below can only come from the
    // stored value.
    Widths.TreePanel.SetValue(210);
    TTreeFramePanel &panel = Show();

    EXPECT_EQ(panel.geometry(), View.rect());
    EXPECT_NE(panel.TreePanel()->findChild<TFrmPartsTreeFrame *>(), nullptr);
    EXPECT_TRUE(panel.NoTreeLabel()->isHidden());
    EXPECT_EQ(panel.TreePanel()->width(), 210);
    EXPECT_EQ(panel.TreeSplitter()->handleWidth(), TTreeFramePanel::HandleWidth);
    EXPECT_EQ(panel.LeftSplitter()->objectName(), QStringLiteral("Splitter1"));
    EXPECT_EQ(panel.LeftSplitter()->widget(0), Left);
    EXPECT_EQ(panel.LeftSplitter()->widget(1), Content);
    EXPECT_EQ(Left->width(), 235);
    // Of the 900 pixels, 210 go to the tree and 235 to the left panel, which leaves 455 less the
    // handles.
    EXPECT_GT(Content->width(), 300);
}

TEST_F(TreeFramePanelTest, WithoutTheFrameThePanelSaysSoAndStaysNarrow)
{
    // Locating the current item needs the database.
    CatItem().SetValue(LinerItem);
    CatItem().SetAssigned(true);
    // Disconnecting has to come before Show(), or the frame could still be made.
    DmPartsBase()->Disconnect();
    TTreeFramePanel &panel = Show();

    EXPECT_EQ(panel.TreePanel()->findChild<TFrmPartsTreeFrame *>(), nullptr);
    EXPECT_FALSE(panel.NoTreeLabel()->isHidden());
    EXPECT_EQ(panel.NoTreeLabel()->text(), QStringLiteral("Отображение\nневозможно"));
    // The label's minimum width depends on the font, so the larger of the two is expected.
    EXPECT_EQ(panel.TreePanel()->width(),
              std::max(TTreeFramePanel::NoTreeWidth, panel.NoTreeLabel()->minimumSizeHint().width()));
    EXPECT_EQ(Left->width(), 235);
    // The narrow width is not written back: the setting still has its default.
    EXPECT_EQ(Widths.TreePanel.Value(), 225);
}

TEST_F(TreeFramePanelTest, AFoldedTreePanelStaysFoldedWhenTheViewIsShownAgain)
{
    TTreeFramePanel &panel = Show();
    panel.FoldButton()->click();
    View.hide();
    View.show();
    // The same call as in Show(): restoring the widths must not unfold the panel.
    panel.RestoreWidths();
    EXPECT_EQ(panel.FoldButton()->text(), QStringLiteral(">"));
    EXPECT_EQ(panel.TreePanel()->width(), 0);
    EXPECT_EQ(panel.TreeSplitter()->handleWidth(), 0);
    EXPECT_EQ(Left->width(), 235);

    panel.FoldButton()->click();
    EXPECT_EQ(panel.FoldButton()->text(), QStringLiteral("<"));
    EXPECT_EQ(panel.TreePanel()->width(), 225);
    EXPECT_EQ(panel.TreeSplitter()->handleWidth(), TTreeFramePanel::HandleWidth);
}

} // namespace
