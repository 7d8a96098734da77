#include "TreeFramePanel.h"

#include "PartsTreeFramePlugin.h"

#include <GuiEdge.h>
#include <RegStorageUnit.h>
#include <SplitterSizes.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const int NoTreeWidth = 75;
const int HandleWidth = 5;

} // namespace

TTreeFramePanel::TTreeFramePanel(QWidget *content, TStorageItem_Integer &width, QWidget *parent)
    : QWidget(parent),
      FWidth(width),
      FFoldButton(new QPushButton(QStringLiteral("<"), this)),
      FTreePanel(new QWidget(this)),
      FNoTreeLabel(new QLabel(QStringLiteral("Отображение\nневозможно"), FTreePanel)),
      FSplitter(new QSplitter(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("TreeFramePanel"));

    FFoldButton->setObjectName(QStringLiteral("Panel1"));
    FFoldButton->setFixedWidth(15);
    FFoldButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    FFoldButton->setFlat(true);
    FFoldButton->setFocusPolicy(Qt::NoFocus);
    QFont bold = FFoldButton->font();
    bold.setBold(true);
    FFoldButton->setFont(bold);

    FTreePanel->setObjectName(QStringLiteral("TreePanel"));
    auto *tree = new QVBoxLayout(FTreePanel);
    tree->setContentsMargins(0, 0, 0, 0);
    FNoTreeLabel->setAlignment(Qt::AlignCenter);
    FNoTreeLabel->hide();
    tree->addWidget(FNoTreeLabel);

    FSplitter->setHandleWidth(HandleWidth);
    FSplitter->addWidget(FTreePanel);
    FSplitter->addWidget(content);
    FSplitter->setStretchFactor(0, 0);
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setCollapsible(1, false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FFoldButton);
    layout->addWidget(FSplitter, 1);

    connect(FFoldButton, &QPushButton::clicked, this, GuiEdge(this, &TTreeFramePanel::ToggleFolded));
    connect(FSplitter, &QSplitter::splitterMoved, this,
            GuiEdge([this] { FWidth.SetValue(FTreePanel->width()); }));

    if (!PartsTreeFramePlugin || !PartsTreeFramePlugin->ShowTreeFrame(FTreePanel))
        FNoTreeLabel->show();
}

void TTreeFramePanel::RestoreWidth()
{
    if (!FNoTreeLabel->isHidden())
        SetFirstSize(FSplitter, NoTreeWidth);
    else if (!Folded())
        SetFirstSize(FSplitter, FWidth.Value());
}

void TTreeFramePanel::ToggleFolded()
{
    if (!Folded()) {
        FFoldButton->setText(QStringLiteral(">"));
        FSplitter->setHandleWidth(0);
        SetFirstSize(FSplitter, 0);
    } else {
        FFoldButton->setText(QStringLiteral("<"));
        FSplitter->setHandleWidth(HandleWidth);
        SetFirstSize(FSplitter, FWidth.Value());
    }
}

void TTreeFramePanel::Nudge()
{
    const QSize size = FTreePanel->size();
    FTreePanel->resize(size.width(), size.height() + 1);
    FTreePanel->resize(size);
}

bool TTreeFramePanel::Folded() const
{
    return FFoldButton->text() != u"<";
}
