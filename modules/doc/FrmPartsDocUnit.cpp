/*
 * Shows the reference documents as a list beside a browser. A refresh fills the list with its
 * signals blocked and then selects one row; the change of the current item runs DocListSelectItem,
 * which passes the name to LoadDoc. The next and previous buttons take the same path by moving the
 * current row. LoadDoc finds the file, opens it in the browser and turns any standard exception
 * into one message, so the list stays usable after a document that cannot be read.
 */
#include "FrmPartsDocUnit.h"

#include "DocumentFolder.h"
#include "MhtBrowser.h"
#include "PartsDocUnit.h"

#include <BoldCaption.h>
#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbQuery.h>
#include <GuiEdge.h>
#include <HelpContext.h>
#include <KDialogs.h>
#include <PartsTreeView.h>
#include <TreeFramePanel.h>

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

const int ActionsHeight = 201;
const int ViewHelpContext = 150;

// The document list: a report view with grid lines.
class TDocList : public QTreeWidget {
    Q_OBJECT

public:
    using QTreeWidget::QTreeWidget;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override
    {
        // The base class paints the row first, so that the grid lines land on top of it.
        QTreeWidget::drawRow(painter, option, index);
        TPartsTreeView::DrawGridLines(*this, *painter, option.rect);
    }
};

// The parent must already have a layout, since the button is added to it without a check.
QPushButton *Button(const QString &text, const QString &objectName, QStyle::StandardPixmap icon,
                    QWidget *parent)
{
    auto *button = new QPushButton(parent->style()->standardIcon(icon), text, parent);
    button->setObjectName(objectName);
    parent->layout()->addWidget(button);
    return button;
}

} // namespace

// The :: is needed: inside the class the getter DocumentFolder() hides the free function and would
// return the very field being initialised here.
TFrmPartsDoc::TFrmPartsDoc(TPartsDocPlugin &plugin) : FPlugin(plugin), FDocumentFolder(::DocumentFolder())
{
    setObjectName(QStringLiteral("FrmPartsDoc"));
    SetHelpContext(this, ViewHelpContext);

    // The two Create methods make the buttons, the list and the browser, so both must have run
    // before the connections below use those pointers.
    QWidget *leftPanel = CreateLeftPanel();
    FTreeFrame = new TTreeFramePanel(leftPanel, CreateReadingArea(), FPlugin.PanelWidths(), this);
    FTreeFrame->TreeSplitter()->setObjectName(QStringLiteral("Splitter3"));
    FTreeFrame->NoTreeLabel()->setObjectName(QStringLiteral("Label4"));

    connect(FBtnStop, &QPushButton::clicked, this, GuiEdge(this, &TFrmPartsDoc::BtnStopClick));
    connect(FBtnRefresh, &QPushButton::clicked, this, GuiEdge(this, &TFrmPartsDoc::BtnRefreshClick));
    connect(FBtnNext, &QPushButton::clicked, this, GuiEdge(this, &TFrmPartsDoc::BtnNextClick));
    connect(FBtnPrev, &QPushButton::clicked, this, GuiEdge(this, &TFrmPartsDoc::BtnPrevClick));
    // Follows the current item, not the selection, so that mouse, arrow keys and SelectDoc all
    // arrive at the same handler.
    connect(FDocList, &QTreeWidget::currentItemChanged, this,
            GuiEdge(this, &TFrmPartsDoc::DocListSelectItem));
}

QWidget *TFrmPartsDoc::CreateLeftPanel()
{
    FLeftPanel = new QWidget;
    FLeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    auto *panel = new QVBoxLayout(FLeftPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    auto *splitter2 = new QSplitter(Qt::Vertical, FLeftPanel);
    splitter2->setObjectName(QStringLiteral("Splitter2"));
    splitter2->setChildrenCollapsible(false);
    panel->addWidget(splitter2);

    auto *actions = new QWidget(splitter2);
    auto *actionsLayout = new QVBoxLayout(actions);
    actionsLayout->setContentsMargins(2, 2, 2, 2);
    actionsLayout->addWidget(BoldCaption(QStringLiteral("Действия над документом"), actions));
    auto *buttons = new QFrame(actions);
    buttons->setFrameShape(QFrame::StyledPanel);
    buttons->setFrameShadow(QFrame::Sunken);
    // Button() adds to this layout, so it has to exist before the first button is made; the frame
    // owns it.
    new QVBoxLayout(buttons);
    FBtnStop =
        Button(QStringLiteral("Остановить"), QStringLiteral("BtnStop"), QStyle::SP_BrowserStop, buttons);
    FBtnRefresh =
        Button(QStringLiteral("Обновить"), QStringLiteral("BtnRefresh"), QStyle::SP_BrowserReload, buttons);
    FBtnNext = Button(QStringLiteral("Следующий"), QStringLiteral("BtnNext"), QStyle::SP_ArrowDown, buttons);
    FBtnPrev = Button(QStringLiteral("Предыдущий"), QStringLiteral("BtnPrev"), QStyle::SP_ArrowUp, buttons);
    actionsLayout->addWidget(buttons);
    actionsLayout->addStretch();

    auto *documents = new QWidget(splitter2);
    auto *documentsLayout = new QVBoxLayout(documents);
    documentsLayout->setContentsMargins(2, 2, 2, 2);
    documentsLayout->addWidget(BoldCaption(QStringLiteral("   Список документов"), documents));
    FDocList = new TDocList(documents);
    FDocList->setObjectName(QStringLiteral("DocList"));
    FDocList->setColumnCount(1);
    FDocList->header()->hide();
    FDocList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FDocList->setRootIsDecorated(false);
    FDocList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FDocList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FDocList->setSelectionMode(QAbstractItemView::SingleSelection);
    documentsLayout->addWidget(FDocList, 1);

    splitter2->setStretchFactor(0, 0);
    splitter2->setStretchFactor(1, 1);
    // Starting heights only: the splitter shares out any difference from its real height, and the
    // stretch factors above give later growth to the document list.
    splitter2->setSizes({ActionsHeight, 400});
    return FLeftPanel;
}

QWidget *TFrmPartsDoc::CreateReadingArea()
{
    auto *area = new QWidget;
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FLabel1 = new QLabel(QStringLiteral("Нет документов для просмотра"), area);
    FLabel1->setObjectName(QStringLiteral("Label1"));
    FLabel1->setAlignment(Qt::AlignCenter);
    FLabel1->setFixedHeight(25);
    // Without this the label does not fill its background, and the white set below would not show.
    FLabel1->setAutoFillBackground(true);
    QPalette palette = FLabel1->palette();
    palette.setColor(QPalette::Window, Qt::white);
    FLabel1->setPalette(palette);
    QFont font = FLabel1->font();
    font.setBold(true);
    font.setPixelSize(16);
    FLabel1->setFont(font);
    layout->addWidget(FLabel1);
    FBrowser = new TMhtBrowser(area);
    layout->addWidget(FBrowser, 1);
    return area;
}

void TFrmPartsDoc::FormShow()
{
    FTreeFrame->RestoreWidths();
}

void TFrmPartsDoc::RefreshView()
{
    LoadDocList();
    if (FDocList->topLevelItemCount() == 0)
        return;
    // The request is looked at only when the list has rows; with an empty list the method has
    // returned already and leaves it untouched.
    const QString chosen = FPlugin.TakeChosenAsked() ? ChosenDocName() : QString();
    int index = 0;
    // An empty choice skips the loop. With the rows A, B, C and the choice C, index becomes 2; a
    // name that is not listed leaves it at 0, the first document.
    for (int i = 0; !chosen.isEmpty() && i < FDocList->topLevelItemCount(); ++i)
        if (FDocList->topLevelItem(i)->text(0) == chosen) {
            index = i;
            break;
        }
    SelectDoc(index);
}

// An unset or zero "Doc" and a closed database count as no choice, and no query is sent. An id
// without a row gives an empty name too.
QString TFrmPartsDoc::ChosenDocName() const
{
    const TEnvInteger &doc = FPlugin.Doc();
    TDmPartsBase *dm = DmPartsBase();
    if (!doc.Assigned() || doc.Value() == 0 || !dm->Connected())
        return {};
    TFbQuery query(dm->Database(), dm->TrRead(),
                   QStringLiteral("select name from doc_mht where id_doc_mht = ")
                       + QString::number(doc.Value()));
    query.Exec();
    const QString name = query.Eof() ? QString() : query.FieldByName(QStringLiteral("name")).AsString();
    query.Close();
    return name;
}

void TFrmPartsDoc::LoadDocList()
{
    // Clearing a list that has a current item changes that item, which would open documents while
    // the list is half built. The blocker lasts until the method returns.
    const QSignalBlocker blocker(FDocList);
    FDocList->clear();
    // The list given to the constructor owns the item, so clear() above is what deletes the old
    // ones.
    for (const QString &name : DocumentNames(FDocumentFolder))
        new QTreeWidgetItem(FDocList, {name});
}

// An index outside the list gives no item and changes nothing. Choosing the item that is current
// already emits no change, so the document is not loaded again.
void TFrmPartsDoc::SelectDoc(int index)
{
    QTreeWidgetItem *item = FDocList->topLevelItem(index);
    if (!item)
        return;
    // Set before the item changes, so that the caption names the chosen document even when opening
    // it fails.
    FLabel1->setText(item->text(0));
    FDocList->setCurrentItem(item);
    item->setSelected(true);
}

int TFrmPartsDoc::FocusedIndex() const
{
    QTreeWidgetItem *item = FDocList->currentItem();
    return item ? FDocList->indexOfTopLevelItem(item) : -1;
}

void TFrmPartsDoc::DocListSelectItem()
{
    if (const QTreeWidgetItem *item = FDocList->currentItem())
        LoadDoc(item->text(0));
}

void TFrmPartsDoc::LoadDoc(const QString &name)
{
    try {
        const std::optional<QString> file = DocumentFile(FDocumentFolder, name);
        // Thrown to join the path of a file that cannot be read: the handler below shows the same
        // message for both.
        if (!file)
            throw std::invalid_argument("the document name leaves the documents folder");
        // Open reads and parses the file at once and throws when that fails, so the lines below
        // run only for an archive that could be read. The page itself loads later.
        FBrowser->Open(*file);
        if (const QTreeWidgetItem *item = FDocList->currentItem())
            FLabel1->setText(item->text(0));
        // Keeps the keyboard in the list, so that the arrow keys go on moving through the
        // documents.
        FDocList->setFocus();
    } catch (const std::exception &) {
        ShowErrMessage(QStringLiteral("Невозможно отобразить документ"));
    }
}

void TFrmPartsDoc::BtnStopClick()
{
    FBrowser->Stop();
}

void TFrmPartsDoc::BtnRefreshClick()
{
    // The error can be dropped because Open parses the file before it replaces the archive being
    // served.
    try {
        FBrowser->Reload();
    } catch (const std::exception &) {
        // The page shown stays.
    }
}

void TFrmPartsDoc::BtnNextClick()
{
    const int current = FocusedIndex();
    // This test cannot be left to the range check: without a current item -1 + 1 = 0 would select
    // the first document.
    if (current < 0)
        return;
    const int next = current + 1;
    if (next <= FDocList->topLevelItemCount() - 1)
        SelectDoc(next);
}

void TFrmPartsDoc::BtnPrevClick()
{
    // One test covers both ends: the first row gives 0 - 1 = -1, and no current item gives -1 - 1
    // = -2.
    const int previous = FocusedIndex() - 1;
    if (previous >= 0)
        SelectDoc(previous);
}

#include "FrmPartsDocUnit.moc"
