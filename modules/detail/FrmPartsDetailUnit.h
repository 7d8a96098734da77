// The basket view: the selected details with their quantities, sorted by
// name, with deleting, changing the quantity, clearing (and undoing it: the
// status bar offers "Отменить", and so does Ctrl+Z), saving to a file and
// highlighting by a quick search.
#pragma once

#include <BasketLine.h>
#include <PlexaView.h>

#include <QComboBox>
#include <QList>
#include <QString>
#include <QStringList>

class QPushButton;
class QTableWidget;
class QTimer;
class QToolButton;
class TQuickSearchMask;
class TPartsDetailPlugin;
class TStoredSplitter;

class TFrmPartsDetail : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    explicit TFrmPartsDetail(TPartsDetailPlugin &plugin);

    static QString GetViewName() { return QStringLiteral("Корзина"); }

    // Rebuilds the list from the basket.
    void RefreshView() override;
    QWidget *SearchField() const override { return FEdFastSearch; }
    // The order ("Заказ") of the basket's details.
    bool PrintPreview() override;

    // Fills the list from the basket, in the basket's order.
    void LoadDetails();
    // Rewrites the basket from the list, in display order.
    void SaveDetails();
    // Edits the quantity of the selected row.
    void ChangeDetail();
    // The rows in display order.
    QList<TBasketLine> Rows() const;
    // Puts back the lines "Очистить список" took away, beside those added
    // since; once, and only after a clearing.
    void UndoClear();

    QWidget *LeftPanel() const { return FLeftPanel; }
    TStoredSplitter *Splitter1() const { return FSplitter1; }
    QTableWidget *Details() const { return FDetails; }
    QComboBox *EdFastSearch() const { return FEdFastSearch; }
    QTimer *Timer2() const { return FTimer2; }
    QPushButton *BtnDel() const { return FBtnDel; }
    QPushButton *BtnChange() const { return FBtnChange; }
    QPushButton *BtnPrint() const { return FBtnPrint; }
    QPushButton *BitBtn1() const { return FBitBtn1; }
    // The order report of the list (enabled with the reports manager).
    QToolButton *BtnOrder() const { return FBtnOrder; }

protected:
    // Rebuilds the list, sorted by name.
    void CreateOpt() override;
    // Delete on the list deletes the selected row (Enter changes it).
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void FormShow() override;
    void BtnDelClick();
    void BtnChangeClick();
    void DetailsDblClick();
    void BtnPrintClick();
    void BitBtn1Click();
    void EdFastSearchChange();
    void Timer2Timer();

private:
    QWidget *CreateLeftPanel();
    // The list under its tool bar.
    QWidget *CreateListArea();
    void CreateDetails();
    void AddRow(const TBasketLine &line);
    void SortByName();
    int SelectedRow() const;
    TBasketLine Row(int row) const;
    // Colours the row by the quick search.
    void DetailsCustomDrawItem(int row, const TQuickSearchMask &highlight);
    void RepaintDetails();

    TPartsDetailPlugin &FPlugin;
    QWidget *FLeftPanel = nullptr;
    TStoredSplitter *FSplitter1 = nullptr;
    QTableWidget *FDetails = nullptr;
    QComboBox *FEdFastSearch = nullptr;
    QTimer *FTimer2 = nullptr;
    QPushButton *FBtnDel = nullptr;
    QPushButton *FBtnChange = nullptr;
    QPushButton *FBtnPrint = nullptr;
    QPushButton *FBitBtn1 = nullptr;
    QToolButton *FBtnOrder = nullptr;
    // Basket lines not in the basket's form: not shown, and kept as they are
    // when the list is saved, until the list is cleared.
    QStringList FForeignLines;
    // The basket before the last clearing, until it is put back.
    QStringList FClearedLines;
};
