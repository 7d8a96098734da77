#include "FrmPartsTreeFrame.h"

#include "PartsTreeFramePlugin.h"

#include <EnvUnit.h>
#include <GuiEdge.h>
#include <PartsTreeNodes.h>
#include <PartsTreeView.h>
#include <RegStorageUnit.h>

#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <utility>

TFrmPartsTreeFrame::TFrmPartsTreeFrame(TPartsTreeFramePlugin &plugin, QWidget *parent)
    : TPartsTreePanel(plugin.App(), plugin.PartsTree(), plugin.CatItem(), parent),
      FPlugin(plugin),
      FResizeSettle(new QTimer(this))
{
    setObjectName(QStringLiteral("FrmPartsTreeFrame"));
    Label1()->setText(QStringLiteral("Дерево Каталога"));
    Nodes().SetHeaders(QStringLiteral("Элемент"), QStringLiteral("Доп."));
    Tree()->setColumnWidth(0, 200);
    Tree()->setColumnWidth(1, 100);
    connect(Tree()->header(), &QHeaderView::sectionResized, this,
            GuiEdge(this, &TFrmPartsTreeFrame::TreeHeaderColumnResize));

    FResizeSettle->setObjectName(QStringLiteral("ResizeSettle"));
    FResizeSettle->setSingleShot(true);
    FResizeSettle->setInterval(ResizeSettleMs);
    connect(FResizeSettle, &QTimer::timeout, this, GuiEdge(this, &TFrmPartsTreeFrame::FrameResize));
}

TFrmPartsTreeFrame::~TFrmPartsTreeFrame() = default;

void TFrmPartsTreeFrame::resizeEvent(QResizeEvent *event)
{
    TPartsTreePanel::resizeEvent(event);
    FResizeSettle->start();
}

void TFrmPartsTreeFrame::showEvent(QShowEvent *event)
{
    TPartsTreePanel::showEvent(event);
    // The first showing is followed by the refresh of whoever shows it.
    if (std::exchange(FShownBefore, true) && CatItemMoved())
        RunAtGuiEdge([this] { RefreshView(); });
}

bool TFrmPartsTreeFrame::CatItemMoved() const
{
    if (!CatItem().Assigned())
        return false;
    const TPartsTreeNode *focused = FocusedNode();
    return !focused || focused->Tag != CatItem().Value();
}

void TFrmPartsTreeFrame::FrameResize()
{
    BtnRefresh()->click();
}

void TFrmPartsTreeFrame::RefreshColumns()
{
    Tree()->setColumnWidth(0, FPlugin.SectTreeWidth().Value());
}

void TFrmPartsTreeFrame::TreeHeaderColumnResize()
{
    if (Rebuilding())
        return;
    const int width = Tree()->columnWidth(0);
    if (width != FPlugin.SectTreeWidth().Value())
        FPlugin.SectTreeWidth().SetValue(width);
}
