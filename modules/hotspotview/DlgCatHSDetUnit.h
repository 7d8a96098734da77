// The detail list of one hot spot, or of every hot spot of the current
// catalogue item's drawing, with all properties of each detail in one table.
//
//     ShowDetList(idSpot, drawings);   // modal; an id of 0 or below lists the whole drawing
#pragma once

#include <QDialog>

class QAction;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TFbRowSource;
class TPartsHotSpotPlugin;

class TDlgCatHSDet : public QDialog {
    Q_OBJECT

public:
    enum Column {
        PosColumn,
        CodeColumn,
        NameColumn,
        SparePartColumn,
        QuanColumn,
        DescrColumn,
        NoticeColumn,
        DatesColumn,
        EntColumn,
        ColumnCount
    };
    static constexpr int PosColumnWidth = 35;

    // drawings, the drawing module's plug-in, outlives the dialog; without
    // it the whole drawing lists nothing.
    explicit TDlgCatHSDet(const TPartsHotSpotPlugin *drawings, QWidget *parent = nullptr);

    // Lists the details of hot spot hotSpotId with its caption above the
    // list, or, for an id of 0 or below, the details of every hot spot of
    // the current item's drawing with their positions.
    void FillDetList(int hotSpotId);
    // Shows the top panel with the caption of hot spot hotSpotId (empty when
    // there is no such hot spot).
    void FillProp(int hotSpotId);

    // What "Копировать" puts on the clipboard: the properties of the last
    // row that is selected or current.
    QString ClipboardText() const;

    QWidget *TopPanel() const { return FTopPanel; }
    QLineEdit *EdSpot() const { return FEdSpot; }
    QTableWidget *DetList() const { return FDetList; }
    QPushButton *BtnAllDet() const { return FBtnAllDet; }
    QPushButton *BtnClose() const { return FBtnClose; }
    QAction *MToClipboard() const { return FMToClipboard; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void AddRow(const TFbRowSource &row, bool withPosition);
    void BtnAllDetClick();
    void MToClipboardClick();

    const TPartsHotSpotPlugin *FDrawings;
    QWidget *FTopPanel;
    QLineEdit *FEdSpot;
    QTableWidget *FDetList;
    QPushButton *FBtnAllDet;
    QPushButton *FBtnClose;
    QAction *FMToClipboard;
};

// Shows the detail list of hot spot hotSpotId (see FillDetList) modally
// over the active window; true when it was closed with OK, which it offers
// no way to do.
bool ShowDetList(int hotSpotId, const TPartsHotSpotPlugin *drawings);
