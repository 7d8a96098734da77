// The find box of the tool bar: a line edit (Ctrl+K focuses it from any
// view of its window) whose drop-down shows, a short pause after each
// change, the details, catalogue items and manufacturers found, grouped,
// each group with its first rows and a "показать все" line when there are
// more. Up and Down move through the rows, Enter chooses, Esc closes the
// drop-down (and, when it is closed, empties the box); a click chooses too.
// A thin bar under the text shows the search index being built.
#pragma once

#include "QuickFindSource.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QModelIndex;
class QProgressBar;
class QStandardItem;
class QStandardItemModel;
class QTimer;
class QTreeView;

// What the user chose in the drop-down.
struct TQuickFindChoice {
    TQuickFindKind Kind = TQuickFindKind::Detail;
    // The row's id; 0 for a "показать все" line.
    qint32 Id = 0;
    // Chosen with Enter (an item then opens its drawing when it has one).
    bool ByKeyboard = false;
    // What the rows were found for: as typed, or in the other layout.
    QString Text;

    bool ShowAll() const { return Id == 0; }
};

class TQuickFindBox : public QWidget {
    Q_OBJECT

public:
    static constexpr int PauseMs = 150;
    static constexpr int RowsPerGroup = 5;

    // The rows found, or none when they come later through ShowResults.
    using TFind = std::function<std::optional<TQuickFindResults>(const TQuickFindQuery &query, int limit)>;
    using TChoose = std::function<void(const TQuickFindChoice &choice)>;

    TQuickFindBox(TFind find, TChoose choose, QWidget *parent = nullptr);
    ~TQuickFindBox() override;

    QLineEdit *Edit() const { return FEdit; }
    QTreeView *DropDown() const { return FList; }
    QProgressBar *IndexProgress() const { return FProgress; }
    QTimer *PauseTimer() const { return FPause; }
    // The drop-down's lines as shown: group captions, rows, "показать все".
    QStringList Lines() const;

    // Runs the search for the text now (the pause timer does it otherwise).
    void Search();
    // The rows found for text, when they came later; ignored when the box
    // holds another text by now. An Enter pressed meanwhile chooses the
    // first row.
    void ShowResults(const QString &text, const TQuickFindResults &results);
    // The search for text failed: the drop-down says why.
    void ShowFailure(const QString &text, const QString &message);
    // The index build's progress: a percentage (100 or more hides the bar),
    // or -1 when it is not known. A search waiting for its rows says it too.
    void SetIndexProgress(int percent);
    // The rows of the last search are still to come.
    bool Pending() const { return FPending; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Fill(const TQuickFindResults &results);
    // One line that cannot be chosen in place of the rows.
    void FillNote(const QString &note);
    // What the drop-down says while the rows are to come.
    QString PendingNote() const;
    bool Stale(const QString &text) const;
    void ShowDropDown();
    void HideDropDown();
    void MoveCurrent(int step);
    void Choose(const QModelIndex &index, bool byKeyboard);
    bool IsChoosable(int row) const;

    TFind FFind;
    TChoose FChoose;
    QLineEdit *FEdit;
    QProgressBar *FProgress;
    QTimer *FPause;
    QWidget *FPopup;
    QTreeView *FList;
    QStandardItemModel *FModel;
    // The rows are still to come; Enter was pressed meanwhile.
    bool FPending = false;
    bool FEnterPending = false;
    // The rows shown were found for this reading of the text (another
    // keyboard layout); empty when for the text as typed.
    QString FReading;
};
