// The main window: a frame for the views of the plug-ins, with the main menu
// and the "Вид" tool bar built from the action tree, a client area holding
// the one shown view, and a status bar; and the view controller that puts
// views into it.
#pragma once

#include <ViewController.h>

#include <QMainWindow>
#include <QTemporaryDir>

class QScrollArea;
class QStyle;
class QToolBar;
class TPlexaActionTree;

class TFrmCatalog : public QMainWindow {
    Q_OBJECT

public:
    explicit TFrmCatalog(QWidget *parent = nullptr);
    ~TFrmCatalog() override;

    // The menu from the top-level node "Главное меню", and the tool bar from
    // the node "Вид"; the tool bar is shown exactly when that node exists.
    void BuildMainMenu(TPlexaActionTree &tree);
    void BuildViewToolBar(TPlexaActionTree &tree);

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

private:
    bool FormCloseQuery();
    void FormClose();
    void RemoveTempDocuments();

    QScrollArea *ScrollBox1 = nullptr;
    QToolBar *TBView = nullptr;
    QStyle *FMenuStyle;
    QTemporaryDir FTempDocuments;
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

    // "ВЕЛТ Каталог KQ", with the shown view's name after a colon.
    static QString Title(const TPlexaViewClass *shown);

private:
    void RefreshTitle();

    TFrmCatalog &FForm;
    TPlexaView *FCurrent = nullptr;
    const TPlexaViewClass *FCurrentClass = nullptr;
};
