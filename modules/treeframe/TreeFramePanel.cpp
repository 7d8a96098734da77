/*
 * Nests two splitters, the tree panel beside a splitter that holds the caller's two widgets, and
 * puts them with a fold button into the view. The constructor tries to place a tree frame and
 * shows a label if that fails; RestoreWidths later reads the label's state to choose the width.
 * The button's text is the only record of whether the panel is folded.
 */
#include "TreeFramePanel.h"

#include "PartsTreeFramePlugin.h"
#include "TreeFramePanelWidths.h"

#include <GuiEdge.h>
#include <SplitterSizes.h>
#include <StoredSplitter.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The initialisers rely on the members' declaration order: the label needs FTreePanel and the
// outer splitter needs FLeftSplitter.
TTreeFramePanel::TTreeFramePanel(QWidget *leftPanel, QWidget *content, const TTreeFramePanelWidths &widths,
                                 QWidget *view)
    : QWidget(view),
      FFoldButton(new QPushButton(QStringLiteral("<"), this)),
      FTreePanel(new QWidget(this)),
      FNoTreeLabel(new QLabel(QStringLiteral("Отображение\nневозможно"), FTreePanel)),
      FLeftSplitter(new TStoredSplitter(leftPanel, content, widths.LeftPanel)),
      FTreeSplitter(new TStoredSplitter(FTreePanel, FLeftSplitter, widths.TreePanel, this))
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

    FLeftSplitter->setObjectName(QStringLiteral("Splitter1"));
    FTreeSplitter->setHandleWidth(HandleWidth);
    // Folding takes the tree panel down to nothing.
    FTreeSplitter->setCollapsible(0, true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FFoldButton);
    layout->addWidget(FTreeSplitter, 1);

    auto *fill = new QHBoxLayout(view);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(this);

    connect(FFoldButton, &QPushButton::clicked, this, GuiEdge(this, &TTreeFramePanel::ToggleFolded));

    // Comes after the panel has its layout, so the frame is added beside the label there.
    if (!ShowTreeFrame(FTreePanel))
        FNoTreeLabel->show();
}

QSplitter *TTreeFramePanel::TreeSplitter() const
{
    return FTreeSplitter;
}

QSplitter *TTreeFramePanel::LeftSplitter() const
{
    return FLeftSplitter;
}

void TTreeFramePanel::RestoreWidths()
{
    FLeftSplitter->RestoreWidth();
    // isHidden tells the label's own state even before the window is visible, when isVisible would
    // be false either way.
    if (!FNoTreeLabel->isHidden())
        SetFirstSize(FTreeSplitter, NoTreeWidth);
    else if (!Folded())
        FTreeSplitter->RestoreWidth();
}

void TTreeFramePanel::ToggleFolded()
{
    if (!Folded()) {
        FFoldButton->setText(QStringLiteral(">"));
        FTreeSplitter->setHandleWidth(0);
        SetFirstSize(FTreeSplitter, 0);
    } else {
        FFoldButton->setText(QStringLiteral("<"));
        FTreeSplitter->setHandleWidth(HandleWidth);
        FTreeSplitter->RestoreWidth();
    }
}

void TTreeFramePanel::Nudge()
{
    // A height of 600 goes to 601 and back, so the layout resizes the frame twice and its
    // restarted timer causes one rebuild.
    const QSize size = FTreePanel->size();
    FTreePanel->resize(size.width(), size.height() + 1);
    FTreePanel->resize(size);
}

bool TTreeFramePanel::Folded() const
{
    // Any other text counts as folded, so code that reaches the button through FoldButton must
    // leave its text alone.
    return FFoldButton->text() != u"<";
}
