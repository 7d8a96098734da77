// The find-drawing dialog: the user picks a drawing by its name and gets
// the catalogue item the drawing illustrates.
//
//     if (const int item = FindHotSpot(mainWindow))
//         ...
//
// The dialog reads the list of all drawings once, after it is on screen,
// and filters it in memory by a wildcard mask ("*" any run of characters,
// "?" one character) a moment after the user stops typing. Matches are
// listed under their master item, each beside the model it belongs to; a
// drawing whose line stands at several places is listed under each master.
// The choice confirmed last is shown again at the next opening, for the life
// of the process.
#pragma once

#include "KContnrs.h"

#include <QDialog>
#include <QHash>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// One drawing at one place of the catalogue.
struct TPic {
    int itemId = 0; // id_dictree of the item that shows the drawing's line
    int picId = 0; // id_pic
    QString name; // the line's value2, " - ", value_
    QString master; // value_ of the line of the item's master item
    QString model; // value_ of the line of the item's model (ItemModelSql.h)
};

// Drawings in load order, owned.
class TPicList : public TTypedObjectList<TPic> { };

// A confirmed choice: the catalogue item and the texts it was listed with.
struct TFindHotSpotChoice {
    int itemId = 0; // 0: none
    QString name;
    QString master;
    QString model;
};

class TFrmFindHotSpot : public QDialog {
    Q_OBJECT

public:
    static constexpr int HelpTopic = 65;

    explicit TFrmFindHotSpot(QWidget *parent = nullptr);
    ~TFrmFindHotSpot() override;

    // The item chosen now: that of the selected drawing node; 0 for none.
    int ChosenItemId() const { return FChosenItemId; }
    // Whether a search is running.
    bool Running() const { return FRun; }
    const TPicList &Pics() const { return FPics; }
    QString StatusText() const;

    // The choice remembered between openings.
    static const TFindHotSpotChoice &RememberedChoice();
    static void SetRememberedChoice(const TFindHotSpotChoice &choice);

    QComboBox *EdText() const { return FEdText; }
    QComboBox *EdGroup() const { return FEdGroup; }
    QPushButton *BtnAll() const { return FBtnAll; }
    QTreeWidget *TreeView1() const { return FTreeView1; }
    QPushButton *BtnStop() const { return FBtnStop; }
    QPushButton *BtnOk() const { return FBtnOk; }
    QPushButton *BtnCancel() const { return FBtnCancel; }
    QTimer *SearchTimer() const { return FSearchTimer; }
    QTimer *PrepareTime() const { return FPrepareTime; }

    // Reads the list of drawings, once per dialog, on the catalogue's reader
    // while the window repaints; Esc stops the reading and leaves the dialog
    // unprepared. Raises EFbError.
    void Prepare();
    // Lists the drawings that match the text and group, yielding to pending
    // events after each match; nothing while a search runs.
    void Search();
    // (Re)starts the pause before the search.
    void NeedSearch();
    // Ends a running search and the pause before one.
    void Stop();
    // Enables OK exactly when a drawing node is selected, whose item becomes
    // the chosen one.
    void CheckSelected();

    void reject() override;

public Q_SLOTS:
    void EdTextChange();
    void EdGroupChange();
    void BtnAllClick();
    void SearchTimerTimer();
    void PrepareTimeTimer();
    void TreeView1DblClick();
    void BtnOkClick();
    void BtnCancelClick();
    void BtnStopClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetRun(bool run);
    void SetStatus(const QString &text);
    // Lets the user interface handle pending events (the stop button among
    // them); not again from inside one of them.
    void Yield();
    // The group node for master, made when there is none yet.
    QTreeWidgetItem *GroupNode(const QString &master);

    QComboBox *FEdText;
    QPushButton *FBtnAll;
    QComboBox *FEdGroup;
    QTreeWidget *FTreeView1;
    QPushButton *FBtnStop;
    QPushButton *FBtnOk;
    QPushButton *FBtnCancel;
    QLabel *FStatusPanel;
    QTimer *FSearchTimer;
    QTimer *FPrepareTime;

    TPicList FPics;
    bool FPrepared = false;
    bool FPreparing = false;
    bool FSearching = false;
    bool FRun = false;
    bool FYielding = false;
    int FChosenItemId = 0;
    QHash<QString, QTreeWidgetItem *> FGroups;
};

// Shows the dialog modally over owner (none: the active window); the
// catalogue item of the drawing the user confirmed, or 0 when they
// cancelled. A running search is stopped either way.
int FindHotSpot(QWidget *owner = nullptr);
