// The catalogue tree view, "Навигатор по дереву Каталога": on the right the
// catalogue tree (the tree panel with a button that puts the focused item
// into the favourites, and a pop-up menu for the optional tree editor); on
// the left the favourites above the documents of the current item.
//
// The favourites are read from "TreeFavourites" when the view is created
// and written back at every change and when the view is destroyed.
#pragma once

#include <PlexaView.h>

#include <memory>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFavouriteTree;
class TFbQuery;
class TPartsTreePanel;
class TPartsTreePlugin;
class TStoredSplitter;

class TFrmPartsTree : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    static QString GetViewName() { return QStringLiteral("Навигатор по дереву Каталога"); }
    static qint32 GetPriority() { return 0; }

    explicit TFrmPartsTree(TPartsTreePlugin &plugin);
    // Saves the favourites (when they were loaded).
    ~TFrmPartsTree() override;

    // The catalogue tree as the tree frame rebuilds it, without reading the
    // root items again.
    void RefreshView() override;

    void LoadFavourites();
    void SaveFavourites();
    // The documents of the catalogue item, by name.
    void LoadDocList(qint32 idDicTree);

    // The module file of the tree editor, beside the program.
    static QString TreeEditorModule();

protected:
    void CreateOpt() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *AddFavouriteButton(const QString &name, const QIcon &icon, const QString &hint);
    QTreeWidgetItem *SelectedFavourite() const;
    QTreeWidgetItem *AddFavourite(const QString &text, qint32 target, int imageIndex, int selectedIndex);
    void RefreshDocList();

    void BtnAddFavClick();
    void BtnAddFolderClick();
    void BtnDelFavClick();
    void BtnFavFocusClick();
    void DocListClick();
    void DocListDblClick();
    void TreeMouseDown();
    void EditNestedClick(QAction *sender);
    void AddRootClick(QAction *sender);

    TPartsTreePlugin &FPlugin;
    TStoredSplitter *Splitter1;
    QWidget *LeftPanel;
    QToolBar *FavToolBar;
    TFavouriteTree *Favourite;
    // One column as wide as the list, names elided.
    QTreeWidget *DocList;
    TPartsTreePanel *Tree;
    QMenu *PopupMenu1;
    bool FAutoPopup = true;
    bool FFavouritesLoaded = false;
    std::unique_ptr<TFbQuery> FDocListQuery;
};
