// The main window: a frame for the views of the plug-ins, with the main menu
// and the "Вид" tool bar built from the action tree, a client area holding
// the one shown view, and a status bar; and the view controller that puts
// views into it.
#pragma once

#include "ViewHistory.h"

#include <ViewController.h>

#include <QHash>
#include <QMainWindow>
#include <QTemporaryDir>

#include <memory>

class QAction;
class QScrollArea;
class QStyle;
class QToolBar;
class QToolButton;
class TPlexaActionTree;

class TFrmCatalog : public QMainWindow {
    Q_OBJECT

public:
    explicit TFrmCatalog(QWidget *parent = nullptr);
    ~TFrmCatalog() override;

    // The menu from the top-level node "Главное меню", and the tool bar from
    // the node "Вид"; the tool bar is shown exactly when that node exists.
    // The views of the menu's "Вид" get Ctrl+1 ... Ctrl+7 in their order;
    // each button's tool tip names the key of its action. A view's button is
    // checked while its view is shown.
    void BuildMainMenu(TPlexaActionTree &tree);
    void BuildViewToolBar(TPlexaActionTree &tree);

    // Checks the tool-bar button of the view class shown, none for an empty
    // class name or a view without a button.
    void MarkShownView(const QString &viewClassName);
    // The GUI actions of the menus and the tool bar that run the named action.
    QList<QAction *> BuiltActions(const QString &actionName) const;

    QScrollArea *ScrollBox() const { return ScrollBox1; }
    QToolBar *ViewToolBar() const { return TBView; }

    // The program's private folder for temporary documents; its ".mht"
    // files are deleted when the window closes.
    QString TempDocumentsPath() const;

Q_SIGNALS:
    // The user confirmed the end of the program and the window closed.
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A narrow window shows the view buttons' images only, so that the
    // widgets at the bar's end (the find box) stay on it.
    void FitViewToolBar();
    bool FormCloseQuery();
    void FormClose();
    void RemoveTempDocuments();

    QScrollArea *ScrollBox1 = nullptr;
    QToolBar *TBView = nullptr;
    QStyle *FMenuStyle;
    QTemporaryDir FTempDocuments;
    // The buttons of the views, by view class name.
    QHash<QString, QAction *> FViewButtons;
    // The buttons that show captions in a wide window.
    QList<QToolButton *> FCaptionedButtons;
    // The tool bar's width with captions beside the images.
    int FCaptionedToolBarWidth = 0;
};

class TCatalogViewController : public TViewController {
public:
    explicit TCatalogViewController(TFrmCatalog &form);
    ~TCatalogViewController() override;

    TPlexaView *ShowView(const TPlexaViewClass &viewClass) override;
    void CloseView() override;

    TPlexaView *Current() const { return FCurrent; }

    // The handlers of the program's actions "Exit" and "Help".
    bool ExitExecute(TPlexa &app, QObject *sender);
    bool HelpExecute(TPlexa &app, QObject *sender);
    // "Print": the print preview of the shown view's report; "Find": the
    // focus in its search field; "Refresh": the view shown once more. False
    // when the view has no such thing (or none is shown).
    bool PrintExecute(TPlexa &app, QObject *sender);
    bool FindExecute(TPlexa &app, QObject *sender);
    bool RefreshExecute(TPlexa &app, QObject *sender);

    // Back and forward through the views shown.
    TViewHistory &History() { return *FHistory; }
    // The menu entries and buttons of "Back" and "Forward" get their images
    // and are enabled exactly when there is a step to go to. After the menu
    // and the tool bar are built.
    void FollowHistory();

    // "ВЕЛТ Каталог KQ", with the shown view's name after a colon.
    static QString Title(const TPlexaViewClass *shown);

private:
    void RefreshTitle();
    void RefreshHistoryActions();

    TFrmCatalog &FForm;
    TPlexaView *FCurrent = nullptr;
    const TPlexaViewClass *FCurrentClass = nullptr;
    std::unique_ptr<TViewHistory> FHistory;
};
