// The catalogue search view: catalogue tree items found by the name or
// number of their dictionary line, optionally only in chosen categories,
// listed once per place of the tree beside the embedded catalogue tree,
// which follows the chosen place. A second text colours the results that
// also match it.
#pragma once

#include <PlexaView.h>

#include <QComboBox>
#include <QList>

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSplitter;
class QTimer;
class QTreeView;
class TBusyOperation;
class TFittedColumns;
class TPartsSearchModel;
struct TPartsSearchPlace;
class TPartsSearchPlugin;
class TTreeFramePanel;

class TFrmPartsSearch : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    static constexpr int RecentSearches = 10;
    // How long the additional text must rest before the results are
    // coloured again, in ms.
    static constexpr int RepaintDelayMs = 1000;
    // Places found before the results are first shown, about a screenful.
    static constexpr std::size_t FirstScreenRows = 50;
    // How often the places found meanwhile join the list once the first
    // ones are on show, in ms (the window repaints more often).
    static constexpr int AppendIntervalMs = 500;

    explicit TFrmPartsSearch(TPartsSearchPlugin &plugin);
    ~TFrmPartsSearch() override;

    static QString GetViewName() { return QStringLiteral("Поиск"); }

    // Lists the pending chosen items ("ItemList") when there are, then
    // re-selects the current item among the results.
    void RefreshView() override;
    QWidget *SearchField() const override { return FEdSearch; }
    // Lists the places of exactly these items (id_dictree).
    void ShowItems(const QList<qint32> &items);

    // What the user's actions run. The search shows its places as they are
    // found and can be stopped ("Стоп", Esc); what was found stays.
    void BtnSearchClick();
    void ResDblClick();
    // The additional text has rested: the results are coloured again.
    void Timer1Timer();
    // Selects the first result of the current item, when "CatItem" is set.
    void FocusCurrent();
    // The id_dictree of the focused result, or 0.
    qint32 FocusedItem() const;

    TTreeFramePanel *TreeFrame() const { return FTreeFrame; }
    QWidget *LeftPanel() const { return FLeftPanel; }
    QSplitter *Splitter3() const { return FSplitter3; }
    QComboBox *EdSearch() const { return FEdSearch; }
    QCheckBox *ChAllGroups() const { return FChAllGroups; }
    QListWidget *EdGroups() const { return FEdGroups; }
    QPushButton *BtnSearch() const { return FBtnSearch; }
    QPushButton *BtnStop() const { return FBtnStop; }
    // How many places the search has found, while it runs and after.
    QLabel *LabelStatus() const { return FLabelStatus; }
    QCheckBox *ChAddSearch() const { return FChAddSearch; }
    QComboBox *EdAddSearch() const { return FEdAddSearch; }
    QTreeView *Res() const { return FRes; }
    TPartsSearchModel &Results() const { return *FResults; }
    QTimer *Timer1() const { return FTimer1; }

private:
    QWidget *CreateLeftPanel();
    QWidget *CreateResults();
    void FormShow() override;
    // Enter in the search box.
    void EdSearchKeyPress();

    void RunSearch(TBusyOperation &busy, const QString &text);
    void ShowStatus(std::size_t pending, const QString &status);

    void RefreshDicGroups();
    // The ticked categories, or none for a search in all of them.
    std::optional<QList<qint32>> ChosenGroups() const;
    void ChAllGroupsClick();
    void EdGroupsChange(QListWidgetItem *item);
    void UpdateEdGroupsState();
    void ChAddSearchClick();
    // Colours the results by the additional criterion.
    void RepaintResults();
    void ResSelectItem();
    void SelectCatItem();

    TPartsSearchPlugin &FPlugin;

    TTreeFramePanel *FTreeFrame = nullptr;
    QWidget *FLeftPanel = nullptr;
    QSplitter *FSplitter3 = nullptr;
    QComboBox *FEdSearch = nullptr;
    QCheckBox *FChAllGroups = nullptr;
    QListWidget *FEdGroups = nullptr;
    QPushButton *FBtnSearch = nullptr;
    QPushButton *FBtnStop = nullptr;
    QLabel *FLabelStatus = nullptr;
    bool FSearching = false;
    QCheckBox *FChAddSearch = nullptr;
    QComboBox *FEdAddSearch = nullptr;
    TFittedColumns *FResColumns = nullptr;
    QTreeView *FRes = nullptr;
    TPartsSearchModel *FResults = nullptr;
    QTimer *FTimer1 = nullptr;
};
