/*
 * Keeps a catalogue tree panel in step with its size, its column setting and the shared current
 * item. A resize starts a timer whose end clicks the refresh button, and a repeated showing
 * refreshes only when the current item is not the focused one. The column width travels both ways
 * between the header and the setting.
 */
#include "FrmPartsTreeFrame.h"

#include "PartsTreeFramePlugin.h"

#include <EnvUnit.h>
#include <FittedColumns.h>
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
    // Starts from the default width; a stored one is applied later by RefreshColumns.
    Columns().SetStartingWidths({FPlugin.SectTreeWidth().Def()});
    connect(&Columns(), &TFittedColumns::UserResized, this,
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
    // Starting a running timer again puts off its end: resizes at 0, 40 and 90 ms give one
    // rebuild, at about 190 ms.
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
    // With no focused node an assigned item counts as moved, as does item 15 against a node tagged
    // 12.
    return !focused || focused->Tag != CatItem().Value();
}

void TFrmPartsTreeFrame::FrameResize()
{
    // A click does what the button does for the user, and nothing while it is disabled.
    BtnRefresh()->click();
}

void TFrmPartsTreeFrame::RefreshColumns()
{
    // A width the user set (here or in another frame) is kept; the default
    // one fits the names.
    if (!FPlugin.SectTreeWidth().IsDefault())
        Columns().SetUserWidth(0, FPlugin.SectTreeWidth().Value());
}

void TFrmPartsTreeFrame::TreeHeaderColumnResize(int column, int width)
{
    if (column != 0)
        return;
    if (width != FPlugin.SectTreeWidth().Value())
        FPlugin.SectTreeWidth().SetValue(width);
}
