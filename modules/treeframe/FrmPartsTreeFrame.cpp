#include "FrmPartsTreeFrame.h"

#include "PartsTreeFramePlugin.h"

#include <PartsTreeNodes.h>
#include <PartsTreeView.h>
#include <RegStorageUnit.h>

#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

TFrmPartsTreeFrame::TFrmPartsTreeFrame(TPartsTreeFramePlugin &plugin, QWidget *parent)
    : TPartsTreePanel(plugin.App(), plugin.PartsTree(), plugin.CatItem(), parent)
    , FPlugin(plugin)
    , FResizeSettle(new QTimer(this))
{
    setObjectName(QStringLiteral("FrmPartsTreeFrame"));
    Label1()->setText(QStringLiteral("Дерево Каталога"));
    Nodes().SetHeaders(QStringLiteral("Элемент"), QStringLiteral("Доп."));
    Tree()->setColumnWidth(0, 200);
    Tree()->setColumnWidth(1, 100);
    connect(Tree()->header(), &QHeaderView::sectionResized, this, &TFrmPartsTreeFrame::TreeHeaderColumnResize);

    FResizeSettle->setObjectName(QStringLiteral("ResizeSettle"));
    FResizeSettle->setSingleShot(true);
    FResizeSettle->setInterval(ResizeSettleMs);
    connect(FResizeSettle, &QTimer::timeout, this, &TFrmPartsTreeFrame::FrameResize);
}

TFrmPartsTreeFrame::~TFrmPartsTreeFrame() = default;

void TFrmPartsTreeFrame::resizeEvent(QResizeEvent *event)
{
    TPartsTreePanel::resizeEvent(event);
    FResizeSettle->start();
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
