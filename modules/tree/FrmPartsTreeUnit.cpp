/*
 * Builds a view of three linked panes: favourites above documents on the left, the catalogue tree
 * on the right. They meet in the shared CatItem value: the document list is filled from it when a
 * catalogue node gets the focus, and a jump from a favourite sets it before the tree is refreshed.
 * The favourites are kept as text lines in a setting, read into nodes on loading and written back
 * whole after each change of the widget's model. FFavouritesLoaded keeps these two apart, as
 * loading changes the same model. The tree editor and the document window are started as named
 * actions.
 */
#include "FrmPartsTreeUnit.h"

#include "FavouriteLines.h"
#include "FavouriteTree.h"
#include "PartsTreePlugin.h"

#include <BatchUpdate.h>
#include <DmPartsBaseUnit.h>
#include <EnvPartsTreeUnit.h>
#include <EnvUnit.h>
#include <FbQuery.h>
#include <FittedColumns.h>
#include <GuiEdge.h>
#include <HelpContext.h>
#include <KDialogs.h>
#include <KEdit.h>
#include <PartsBaseUnit.h>
#include <PartsTreeIcons.h>
#include <PartsTreeNodes.h>
#include <PartsTreePanel.h>
#include <PartsTreeView.h>
#include <PlexaUnit.h>
#include <RegStorageUnit.h>
#include <StoredSplitter.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>
#include <vector>

namespace {

constexpr int ViewHelpContext = 20;
constexpr int FavouritesHelpContext = 30;
constexpr int LeftPanelMinWidth = 175;

const QString TreeEditorAction = QStringLiteral("PartsEditTree.Show");
const QString DocumentAction = QStringLiteral("PartsDoc.Show");

QLabel *Caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setContentsMargins(2, 2, 2, 2);
    return label;
}

// Reads favourites lines at depth and deeper into nodes under parent; a
// shallower line is left for the reader above.
template<class AddNode>
void ReadFavourites(const std::vector<TFavouriteLine> &lines, std::size_t &next, int depth,
                    QTreeWidgetItem *parent, const AddNode &addNode)
{
    // Depths 0, 1, 1, 0 give a node with two children and then a second top-level node: the inner
    // call takes both lines of depth 1 and returns at the 0. The position is shared by all levels,
    // so each line is used once. A jump from 0 to 2 still makes the second node a child of the
    // first, and it is saved with depth 1 afterwards.
    while (next < lines.size() && lines[next].Depth >= depth) {
        QTreeWidgetItem *node = addNode(parent, lines[next]);
        ++next;
        ReadFavourites(lines, next, depth + 1, node, addNode);
    }
}

void WriteFavourites(const QTreeWidgetItem *node, int depth, QStringList &lines)
{
    // The node passed in is not written itself, so the invisible root can be the start. A parent's
    // line comes before those of its children, the order ReadFavourites() depends on.
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem *child = node->child(i);
        lines << FavouriteLineText({depth, TFavouriteTree::Target(child), child->text(0)});
        WriteFavourites(child, depth + 1, lines);
    }
}

} // namespace

TFrmPartsTree::TFrmPartsTree(TPartsTreePlugin &plugin) : FPlugin(plugin)
{
    setObjectName(QStringLiteral("FrmPartsTree"));
    SetHelpContext(this, ViewHelpContext);

    LeftPanel = new QWidget(this);
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    LeftPanel->setMinimumWidth(LeftPanelMinWidth);
    auto *left = new QVBoxLayout(LeftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(2);
    FavToolBar = new QToolBar(LeftPanel);
    FavToolBar->setIconSize(QSize(24, 24));
    left->addWidget(FavToolBar);
    connect(AddFavouriteButton(QStringLiteral("BtnAddFolder"), PartsTreeToolIcon(TPartsTreeTool::AddFolder),
                               QStringLiteral("Создать пустую папку для группировки элементов")),
            &QToolButton::clicked, this, GuiEdge(this, &TFrmPartsTree::BtnAddFolderClick));
    connect(AddFavouriteButton(QStringLiteral("BtnDelFav"), PartsTreeToolIcon(TPartsTreeTool::Delete),
                               QStringLiteral("Удалить элемент избранного")),
            &QToolButton::clicked, this, GuiEdge(this, &TFrmPartsTree::BtnDelFavClick));
    FavToolBar->addSeparator();
    connect(AddFavouriteButton(QStringLiteral("BtnFavLevel1"), PartsTreeToolIcon(TPartsTreeTool::Level1),
                               QStringLiteral("Свернуть всё")),
            &QToolButton::clicked, this, GuiEdge([this] { TreeExpandToLevel(Favourite, 1); }));
    connect(AddFavouriteButton(QStringLiteral("BtnFavLevel2"), PartsTreeToolIcon(TPartsTreeTool::Level2),
                               QStringLiteral("Развернуть до уровня 2")),
            &QToolButton::clicked, this, GuiEdge([this] { TreeExpandToLevel(Favourite, 2); }));
    FavToolBar->addSeparator();
    connect(AddFavouriteButton(QStringLiteral("BtnFavFocus"), PartsTreeToolIcon(TPartsTreeTool::GoTo),
                               QStringLiteral("Перейти к элементу в дереве каталога")),
            &QToolButton::clicked, this, GuiEdge(this, &TFrmPartsTree::BtnFavFocusClick));
    left->addWidget(Caption(QStringLiteral(" Избранное:"), LeftPanel));

    auto *splitter2 = new QSplitter(Qt::Vertical, LeftPanel);
    splitter2->setObjectName(QStringLiteral("Splitter2"));
    splitter2->setChildrenCollapsible(false);
    left->addWidget(splitter2, 1);
    // The data module is used from here on, so it must exist before the view is created.
    Favourite = new TFavouriteTree(DmPartsBase()->TreeIcons(), splitter2);
    Favourite->setObjectName(QStringLiteral("Favourite"));
    SetHelpContext(Favourite, FavouritesHelpContext);
    connect(Favourite, &QTreeWidget::itemDoubleClicked, this,
            GuiEdge(this, &TFrmPartsTree::BtnFavFocusClick));
    // Every change (a node added, deleted, moved or renamed) is stored at
    // once, so a program that ends without stopping keeps the favourites.
    QAbstractItemModel *favourites = Favourite->model();
    // One handler serves all four model signals. Without the test of the flag, a tree that is only
    // half filled by LoadFavourites() could be written over the stored lines.
    const auto favouritesChanged = GuiEdge([this] {
        if (FFavouritesLoaded)
            SaveFavourites();
    });
    connect(favourites, &QAbstractItemModel::rowsInserted, this, favouritesChanged);
    // A node dragged in the tree is taken out and put in again, so it arrives as a removal and an
    // insertion; the save after the insertion is the one that holds it.
    connect(favourites, &QAbstractItemModel::rowsRemoved, this, favouritesChanged);
    connect(favourites, &QAbstractItemModel::rowsMoved, this, favouritesChanged);
    // Favourites another instance saved meanwhile were merged into the list.
    connect(&Catalog->Storage(), &TStorage::ItemMerged, this, GuiEdge([this](TStorageItem *item) {
        // The storage reports merges of its other items too. The reload also waits for a first
        // load and a connection, because LoadFavourites() queries the database.
        if (item == &FPlugin.TreeFavourites() && FFavouritesLoaded && DmPartsBase()->Connected())
            LoadFavourites();
    }));
    connect(favourites, &QAbstractItemModel::dataChanged, this, favouritesChanged);
    auto *documents = new QWidget(splitter2);
    auto *docLayout = new QVBoxLayout(documents);
    docLayout->setContentsMargins(0, 0, 0, 0);
    docLayout->setSpacing(2);
    docLayout->addWidget(Caption(QStringLiteral("Документы:"), documents));
    DocList = new QTreeWidget(documents);
    DocList->setObjectName(QStringLiteral("DocList"));
    DocList->setColumnCount(1);
    DocList->header()->hide();
    DocList->setRootIsDecorated(false);
    DocList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DocList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Mouse events of an item view go to its viewport, so eventFilter() has to watch that and not
    // the list.
    DocList->viewport()->installEventFilter(this);
    docLayout->addWidget(DocList, 1);
    // Spare height is shared three to one between favourites and documents.
    splitter2->setStretchFactor(0, 3);
    splitter2->setStretchFactor(1, 1);

    Tree = new TPartsTreePanel(FPlugin.App(), FPlugin.PartsTree(), FPlugin.CatItem(), this);
    Tree->setObjectName(QStringLiteral("TreePanel"));
    Tree->Label1()->setText(QStringLiteral(" Дерево каталога:"));
    Tree->Nodes().SetHeaders(QStringLiteral("Элемент"), QStringLiteral("Дополнительно"));
    // "Дополнительно" (152 px at first) takes the rest of the tree.
    Tree->Columns().SetStartingWidths({279});
    auto *addFav = new QToolButton;
    addFav->setObjectName(QStringLiteral("BtnAddFav"));
    addFav->setIcon(PartsTreeToolIcon(TPartsTreeTool::AddFavourite));
    addFav->setToolTip(QStringLiteral("Поместить элемент в избранное"));
    Tree->InsertToolButton(addFav);
    connect(addFav, &QToolButton::clicked, this, GuiEdge(this, &TFrmPartsTree::BtnAddFavClick));
    // The callback is given no node: RefreshDocList() takes the item from CatItem.
    Tree->SetOnItemFocused(GuiEdge([this] { RefreshDocList(); }));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *editNested = PopupMenu1->addAction(QStringLiteral("Редактировать вложенные элементы"));
    // Each entry passes its own action on as the sender of the editor action.
    connect(editNested, &QAction::triggered, this,
            GuiEdge([this, editNested] { EditNestedClick(editNested); }));
    PopupMenu1->addSeparator();
    QAction *addRoot = PopupMenu1->addAction(QStringLiteral("Добавить корневой узел"));
    connect(addRoot, &QAction::triggered, this, GuiEdge([this, addRoot] { AddRootClick(addRoot); }));
    QTreeView *catalogue = Tree->Tree();
    catalogue->setContextMenuPolicy(Qt::CustomContextMenu);
    catalogue->viewport()->installEventFilter(this);
    connect(catalogue, &QWidget::customContextMenuRequested, this,
            GuiEdge([this, catalogue](const QPoint &pos) {
                // A request that follows a mouse press finds the flag already settled, as
                // TreeMouseDown() ran at the press.
                if (FAutoPopup)
                    PopupMenu1->popup(catalogue->viewport()->mapToGlobal(pos));
            }));

    Splitter1 = new TStoredSplitter(LeftPanel, Tree, FPlugin.LeftPanelWidth(), this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);
    // Enter takes the same path as a double click, so it does not jump from a folder.
    OnEnterKey(Favourite, [this] { BtnFavFocusClick(); });
}

TFrmPartsTree::~TFrmPartsTree()
{
    // Without a completed load the tree does not reflect the setting, and saving it would replace
    // the stored lines. The child widgets still exist here, as QWidget deletes them after this
    // body.
    if (FFavouritesLoaded)
        SaveFavourites();
}

QString TFrmPartsTree::TreeEditorModule()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plugins/PartsEditTree.so");
}

QToolButton *TFrmPartsTree::AddFavouriteButton(const QString &name, const QIcon &icon, const QString &hint)
{
    auto *button = new QToolButton(FavToolBar);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    FavToolBar->addWidget(button);
    return button;
}

void TFrmPartsTree::CreateOpt()
{
    // The first load queries the database, so it is done here and not in the constructor.
    LoadFavourites();
}

void TFrmPartsTree::showEvent(QShowEvent *event)
{
    TPlexaView_KeepAlive::showEvent(event);
    // Asked for at each showing, not just the first, once the base class has handled the event.
    Splitter1->RestoreWidth();
}

void TFrmPartsTree::RefreshView()
{
    Tree->RefreshView();
}

// Favourites --------------------------------------------------------------------

void TFrmPartsTree::LoadFavourites()
{
    // Switched off before the tree is touched and on again at the very end. If a query raises an
    // error midway, it stays off, and neither the change handler nor the destructor stores the
    // incomplete tree.
    FFavouritesLoaded = false;
    std::vector<TFavouriteLine> lines;
    for (const QString &text : FPlugin.TreeFavourites().Value()) {
        // A line that cannot be parsed gets no node and is therefore absent from the next save.
        if (std::optional<TFavouriteLine> line = ParseFavouriteLine(text))
            lines.push_back(std::move(*line));
    }
    TDmPartsBase *dm = DmPartsBase();
    // One query serves all linked nodes: whether it finds a row tells if the target still exists,
    // and the group in that row gives the image.
    TFbQuery qCheckFav(dm->Database(), dm->TrRead(),
                       QStringLiteral("select dl.id_dicgroup from dictree dt"
                                      " join dicline dl on dl.id_dicline = dt.id_dicline"
                                      " where dt.id_dictree = :id_dictree"));
    const int linkError = dm->Images().Find(QStringLiteral("FavLinkError"), 16).ImageIndex();
    const auto addNode = [&](QTreeWidgetItem *parent, const TFavouriteLine &line) {
        // A folder links to nothing, so it needs no lookup.
        if (line.Target == 0) {
            return Favourite->AddNode(parent, line.Text, 0, TDmPartsBase::ClosedGroupImage,
                                      TDmPartsBase::OpenGroupImage);
        }
        qCheckFav.ParamByName(QStringLiteral("id_dictree")).SetInteger(line.Target);
        qCheckFav.Exec();
        // A link whose item is gone keeps its node, text and target and only shows the error
        // image, so the user can decide about it.
        const int image = qCheckFav.Eof() ? linkError : dm->GetImageIndex(qCheckFav.Fields(0).AsInteger());
        // Closed after each node so that it can be executed with the next target.
        qCheckFav.Close();
        return Favourite->AddNode(parent, line.Text, line.Target, image, image);
    };

    {
        // The guard lives only in this block, so the batch is over before the flag is switched on
        // again.
        const TBatchUpdate batch(Favourite);
        // A reload after a merge starts from an empty tree; otherwise it would add the favourites
        // a second time.
        Favourite->clear();
        std::size_t next = 0;
        ReadFavourites(lines, next, 0, nullptr, addNode);
    }
    FFavouritesLoaded = true;
}

void TFrmPartsTree::SaveFavourites()
{
    QStringList lines;
    // The root's children are the top-level nodes, hence depth 0 for them.
    WriteFavourites(Favourite->invisibleRootItem(), 0, lines);
    FPlugin.TreeFavourites().SetValue(lines);
}

QTreeWidgetItem *TFrmPartsTree::SelectedFavourite() const
{
    QTreeWidgetItem *current = Favourite->currentItem();
    // The current node may be unselected, which counts as no choice: AddFavourite() then adds at
    // the top level, and deleting or jumping does nothing.
    return current && current->isSelected() ? current : nullptr;
}

QTreeWidgetItem *TFrmPartsTree::AddFavourite(const QString &text, qint32 target, int imageIndex,
                                             int selectedIndex)
{
    QTreeWidgetItem *parent = SelectedFavourite();
    QTreeWidgetItem *node = Favourite->AddNode(parent, text, target, imageIndex, selectedIndex);
    // The parent may be closed, or a leaf until now, and would hide the new node.
    if (parent)
        parent->setExpanded(true);
    return node;
}

void TFrmPartsTree::BtnAddFavClick()
{
    const TPartsTreeNode *focused = Tree->FocusedNode();
    if (!focused)
        return;
    // The node's Tag becomes the stored target. A negative SelectedIndex means there is no
    // separate selected image, and the normal one serves for both states.
    AddFavourite(focused->Text, focused->Tag, focused->ImageIndex,
                 focused->SelectedIndex >= 0 ? focused->SelectedIndex : focused->ImageIndex);
}

void TFrmPartsTree::BtnAddFolderClick()
{
    // The same target and images as LoadFavourites() gives a folder, so it looks no different
    // after a restart.
    AddFavourite(QStringLiteral("Новая папка"), 0, TDmPartsBase::ClosedGroupImage,
                 TDmPartsBase::OpenGroupImage);
}

void TFrmPartsTree::BtnDelFavClick()
{
    // Deleting null does nothing. A deleted node leaves the tree together with all its
    // descendants, and the removal signal stores the shorter list.
    delete SelectedFavourite();
}

void TFrmPartsTree::BtnFavFocusClick()
{
    const QTreeWidgetItem *node = SelectedFavourite();
    if (!node || TFavouriteTree::Target(node) == 0)
        return;
    // Set before the refresh, which is passed no item of its own.
    FPlugin.CatItem().Set(TFavouriteTree::Target(node));
    RefreshView();
}

// Documents ---------------------------------------------------------------------

void TFrmPartsTree::RefreshDocList()
{
    // Cleared even when no item is assigned, so the documents of the previous item do not stay on
    // show.
    DocList->clear();
    if (FPlugin.CatItem().Assigned())
        LoadDocList(FPlugin.CatItem().Value());
}

void TFrmPartsTree::LoadDocList(qint32 idDicTree)
{
    // Created at the first use and kept, so that moving through the tree only changes the
    // parameter.
    if (!FDocListQuery) {
        TDmPartsBase *dm = DmPartsBase();
        FDocListQuery =
            std::make_unique<TFbQuery>(dm->Database(), dm->TrRead(),
                                       QStringLiteral("select d.id_doc_mht, d.name from doc_mht d"
                                                      " join doc4tree t on t.id_doc_mht = d.id_doc_mht"
                                                      " where t.id_dictree = :id_dictree order by d.name"));
    }
    TFbQuery &qDocList = *FDocListQuery;
    qDocList.ParamByName(QStringLiteral("id_dictree")).SetInteger(idDicTree);
    for (qDocList.Exec(); !qDocList.Eof(); qDocList.Next()) {
        auto *row = new QTreeWidgetItem(DocList, {qDocList.FieldByName(QStringLiteral("name")).AsString()});
        // The key travels with the row, where DocListClick() reads it.
        row->setData(0, Qt::UserRole, qDocList.FieldByName(QStringLiteral("id_doc_mht")).AsInteger());
    }
    // Left closed, ready for the next item's key.
    qDocList.Close();
}

void TFrmPartsTree::DocListClick()
{
    // The current row counts, not the spot under the mouse; with no current row Doc keeps its
    // value.
    if (const QTreeWidgetItem *row = DocList->currentItem())
        FPlugin.Doc().Set(row->data(0, Qt::UserRole).toInt());
}

void TFrmPartsTree::DocListDblClick()
{
    // The release of the first click comes before the double click, so Doc has been set from this
    // row by then.
    if (FPlugin.Doc().Assigned())
        FPlugin.App().Actions().Execute(DocumentAction, DocList);
}

// The tree editor ---------------------------------------------------------------

void TFrmPartsTree::TreeMouseDown()
{
    // Nothing here sets the flag again, so once the editor's file is found missing the menu stays
    // away, and later presses no longer look for the file.
    if (FAutoPopup && !QFile::exists(TreeEditorModule()))
        FAutoPopup = false;
}

void TFrmPartsTree::EditNestedClick(QAction *sender)
{
    // The nested elements are those of the chosen item, so without one the user is told to select
    // a node and the editor is not started.
    if (!FPlugin.CatItem().Assigned()) {
        MessageDlg(QStringLiteral("Необходимо выбрать узел дерева!"), mtInformation, {mbOK});
        return;
    }
    FPlugin.App().Actions().Execute(TreeEditorAction, sender);
}

void TFrmPartsTree::AddRootClick(QAction *sender)
{
    // A root node has no parent item. Without this step the editor action would start with the
    // last chosen item still assigned.
    FPlugin.CatItem().SetAssigned(false);
    FPlugin.App().Actions().Execute(TreeEditorAction, sender);
}

bool TFrmPartsTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DocList->viewport()) {
        // By the release the list has handled the press, so its current row is the clicked one.
        if (event->type() == QEvent::MouseButtonRelease)
            RunAtGuiEdge([this] { DocListClick(); });
        else if (event->type() == QEvent::MouseButtonDblClick)
            RunAtGuiEdge([this] { DocListDblClick(); });
    } else if (watched == Tree->Tree()->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Runs before the tree itself sees the press.
        RunAtGuiEdge([this] { TreeMouseDown(); });
    }
    // The clicks are only observed; the base class decides, so both views still get them for
    // selecting and focusing.
    return TPlexaView_KeepAlive::eventFilter(watched, event);
}
