// The detail search view: details found by the pieces of their part number
// and by their name, each listed with the places of the catalogue where it
// is used. Choosing a place makes it the current catalogue item and hot
// spot; a double click opens it; the pop-up menu puts a detail into the
// basket. The embedded catalogue tree follows the chosen place.
#pragma once

#include "DetSearchCriteria.h"

#include <PlexaView.h>

#include <QComboBox>
#include <QList>

#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class TFittedColumns;
struct TFoundPlace;
class TPartsDetSearchPlugin;
class TPartsTreeView;
class TTreeFramePanel;

class TFrmPartsDetSearch : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    static constexpr int RecentValues = 10;
    static constexpr int DefaultLimit = 100;
    static constexpr int ViewHelpContext = 90;
    static constexpr int DetTreeHelpContext = 100;

    explicit TFrmPartsDetSearch(TPartsDetSearchPlugin &plugin);
    ~TFrmPartsDetSearch() override;

    static QString GetViewName() { return QStringLiteral("Поиск деталей"); }

    // Serves a pending search by group number ("Group").
    void FormShow() override;
    // Serves a pending list of chosen details ("DetailList"), also when the
    // view is shown already.
    void RefreshView() override;
    QWidget *SearchField() const override { return FEdCode[0]; }
    // Lists exactly these details (id_detail) with their places, the
    // fields emptied; a single detail shows its places at once.
    void SearchDetails(const QList<qint32> &ids);

    // What the user's actions run.
    void BtnDetSearchClick();
    void BtnClearClick();
    void SelectDetTreeItem();
    void DetTreeDblClick();
    void AddDetailClick();

    // The search fields: code1 to code4, the full number, the name.
    QComboBox *EdCode(TDetCode code) const { return FEdCode[int(code)]; }
    QComboBox *EdInteg() const { return FEdInteg; }
    QComboBox *EdName() const { return FEdName; }
    QLineEdit *Limit() const { return FLimit; }
    QPushButton *BtnDetSearch() const { return FBtnDetSearch; }
    QPushButton *BtnClear() const { return FBtnClear; }
    QLabel *Label3() const { return FLabel3; }
    TTreeFramePanel *TreeFrame() const { return FTreeFrame; }
    QWidget *LeftPanel() const { return FLeftPanel; }
    TPartsTreeView *DetTree() const { return FDetTree; }
    QStandardItemModel *DetModel() const { return FDetModel; }
    QMenu *PopupMenu1() const { return FPopupMenu1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *CreateLeftPanel();
    void CreateDetTree();
    QComboBox *AddField(const QString &caption, const QString &name, int maxLength, const QString &hint);

    // The field helpers.
    void CheckCondition();
    void SetValFullCode();
    void SetFullCode();
    void SetCodes();
    void SubValFullCode();
    void CheckSubVal();
    void CheckBeginSearch();
    void NewSearch();
    TDetCodes Codes() const;

    // What the fields' events run.
    void EdCodeChange();
    void EdIntegChange();
    void EdCodeExit(TDetCode code);
    void EdIntegExit();
    void EdKeyEnter();
    void DetTreeContextMenu(const QPoint &position);
    // The user set a column's width: stored for the first five.
    void DetTreeHeaderColumnResize(int column, int width);

    // Runs the detail query of the fields and fills the result tree.
    void Search();
    // Fills the result tree with at most limit details of the query.
    void ShowFound(const TDetSearchQuery &criteria, int limit);
    int LimitValue();
    // The place rows of a detail from the places query (prepared once per
    // search).
    void AddPlaces(QStandardItem &detailRow, const std::vector<TFoundPlace> &places);
    // The focused row, and the detail row of it (itself or its parent).
    QStandardItem *FocusedRow() const;
    QStandardItem *FocusedDetailRow() const;

    TPartsDetSearchPlugin &FPlugin;
    TTreeFramePanel *FTreeFrame = nullptr;
    QWidget *FLeftPanel = nullptr;
    std::array<QComboBox *, DetCodeCount> FEdCode {};
    QComboBox *FEdInteg = nullptr;
    QComboBox *FEdName = nullptr;
    QLineEdit *FLimit = nullptr;
    QPushButton *FBtnClear = nullptr;
    QPushButton *FBtnDetSearch = nullptr;
    QLabel *FLabel3 = nullptr;
    TPartsTreeView *FDetTree = nullptr;
    QStandardItemModel *FDetModel = nullptr;
    QMenu *FPopupMenu1 = nullptr;
    // While FormShow restores the column widths.
    TFittedColumns *FDetColumns = nullptr;
};
