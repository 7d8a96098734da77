// The drawing view: the assembly drawing of the current catalogue item in
// the hot-spot widget, beside the catalogue tree and the parts list by
// position, with a property panel for the chosen detail.
//
// The view keeps four things in step: the current catalogue item
// ("CatItem"), the drawing shown, the widget's current hot spot and the
// selected row of the parts list; it publishes the chosen hot spot and
// detail as "HotSpot" and "Detail".
#pragma once

#include "HotSpotDetailEntries.h"

#include <PlexaView.h>

#include <QComboBox>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDetailPropList;
class THotSpot;
class TPrefetchedHotSpotSource;
class THotSpotView;
class TPartsHotSpotViewPlugin;
class TTreeFramePanel;

class TFrmPartsHotSpot : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    // Steps of holding a zoom button: the first after FirstZoomStepMs, the
    // others every ZoomStepMs.
    static constexpr int FirstZoomStepMs = 500;
    static constexpr int ZoomStepMs = 100;
    static constexpr int RecentSearches = 10;

    explicit TFrmPartsHotSpot(TPartsHotSpotViewPlugin &plugin);
    ~TFrmPartsHotSpot() override;

    static QString GetViewName() { return QStringLiteral("Просмотр иллюстрации"); }

    // Shows the drawing of "CatItem", or nothing when it is not set.
    void RefreshView() override;
    QWidget *SearchField() const override { return FEdFastSearch; }
    // The quick report of the drawing with its parts list.
    bool PrintPreview() override;
    // Shows drawing picId with its parts list; clears the view for 0.
    void ShowPic(int picId);

    // Selects the detail row of entry index and fills the property panel
    // from it; nothing happens when no detail row has that index.
    void SelectDetail(int index);
    // Fills the property panel from entry index; outside the entries, clears
    // the list's selection and the panel.
    void FillPropDetail(int index);
    // Fills the property panel from the drawing shown and publishes the
    // detail and hot spot; an empty panel when the combination has no row
    // there (or its option is no dictionary line).
    void FillPropDetail(qint32 spot, qint32 detail, qint32 option);
    const THotSpotDetailEntries &Details() const { return FDetails; }

    // What the user's actions run.
    void DoDetListSelect();
    void AddDetailClick();
    void MToClipboardClick();
    void PropListDblClick();
    void BtnFindClick();
    void ToolButton5Click();
    // One tick of holding a zoom button.
    void Timer1Timer();
    void Timer2Timer();

    THotSpotView *HotSpotView() const { return FHotSpotView; }
    TTreeFramePanel *TreeFrame() const { return FTreeFrame; }
    QWidget *LeftPanel() const { return FLeftPanel; }
    QComboBox *EdFastSearch() const { return FEdFastSearch; }
    QTreeWidget *DetList() const { return FDetList; }
    TDetailPropList *PropList() const { return FPropList; }
    QToolBar *ToolBar1() const { return FToolBar1; }
    QToolButton *BtnZoomIn() const { return FBtnZoomIn; }
    QToolButton *BtnZoomOut() const { return FBtnZoomOut; }
    QToolButton *BtnZoomReal() const { return FBtnZoomReal; }
    QToolButton *BtnFit() const { return FBtnFit; }
    QToolButton *BtnPrint() const { return FBtnPrint; }
    QToolButton *BtnFind() const { return FBtnFind; }
    QToolButton *ToolButton5() const { return FToolButton5; }
    QMenu *Reports() const { return FReports; }
    QMenu *PopupMenu2() const { return FPopupMenu2; }
    QAction *AddDetail() const { return FAddDetail; }
    QAction *MToClipboard() const { return FMToClipboard; }
    QLabel *LblCaption() const { return FLblCaption; }
    QLabel *LblDescr() const { return FLblDescr; }
    QTimer *Timer1() const { return FTimer1; }
    // +1 while zooming in, -1 while zooming out.
    int Timer1Direction() const { return FTimer1Direction; }
    QTimer *Timer2() const { return FTimer2; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *CreateLeftPanel();
    QWidget *CreateDrawingArea();
    QToolButton *AddToolButton(const QString &name, const QString &icon, const QString &hint);
    void FormShow() override;

    // Reads drawing picId, or the drawing of catalogue item itemId when
    // picId is 0, on the catalogue's reader and shows it.
    void ShowDrawing(int itemId, int picId);
    void ClearAll();
    void BuildDetails();
    void ClearPropDetail();
    // The detail row, or none for a position row or no row.
    bool IsDetailRow(const QTreeWidgetItem *item) const;
    QTreeWidgetItem *SelectedNode() const;

    void DoHotSpotSelect(THotSpot *hotSpot);
    void DoHotSpotLink(THotSpot *hotSpot);

    void ZoomButtonPressed(int direction);
    void ZoomButtonReleased();
    void ZoomButtonClicked(int direction);
    void ReportsPopup();
    void DetListContextMenu(const QPoint &pos);

    TPartsHotSpotViewPlugin &FPlugin;
    std::unique_ptr<TPrefetchedHotSpotSource> FSource;
    THotSpotDetailEntries FDetails;
    // Set while the view itself moves the widget's current hot spot.
    bool FSelectGuard = false;
    // Set when a release ends a hold that had started the smooth steps: the
    // click that follows it does not zoom.
    bool FHoldZoomed = false;
    int FTimer1Direction = 0;

    THotSpotView *FHotSpotView = nullptr;
    TTreeFramePanel *FTreeFrame = nullptr;
    QWidget *FLeftPanel = nullptr;
    QComboBox *FEdFastSearch = nullptr;
    QTreeWidget *FDetList = nullptr;
    TDetailPropList *FPropList = nullptr;
    QToolBar *FToolBar1 = nullptr;
    QToolButton *FBtnZoomIn = nullptr;
    QToolButton *FBtnZoomOut = nullptr;
    QToolButton *FBtnZoomReal = nullptr;
    QToolButton *FBtnFit = nullptr;
    QToolButton *FBtnPrint = nullptr;
    QToolButton *FBtnFind = nullptr;
    QToolButton *FToolButton5 = nullptr;
    QMenu *FReports = nullptr;
    QMenu *FPopupMenu2 = nullptr;
    QAction *FAddDetail = nullptr;
    QAction *FMToClipboard = nullptr;
    QLabel *FLblCaption = nullptr;
    QLabel *FLblDescr = nullptr;
    QTimer *FTimer1 = nullptr;
    QTimer *FTimer2 = nullptr;
};
