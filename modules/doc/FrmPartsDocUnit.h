// The navigator over the reference documents: the documents of the folder
// "docs" beside the executable in a list, the chosen one in a browser, with
// the catalogue tree frame beside them.
#pragma once

#include <PlexaView.h>

#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;
class TMhtBrowser;
class TPartsDocPlugin;
class TTreeFramePanel;

class TFrmPartsDoc : public TPlexaView_KeepAlive {
    Q_OBJECT
    // Where the documents are: "docs" of the application folder unless set.
    Q_PROPERTY(QString DocumentFolder READ DocumentFolder WRITE SetDocumentFolder)

public:
    explicit TFrmPartsDoc(TPartsDocPlugin &plugin);

    static QString GetViewName() { return QStringLiteral("Навигатор по справочным документам"); }

    // Reads the document list anew and opens the chosen document ("Doc"),
    // when it is listed, else the first one.
    void RefreshView() override;

    // Fills the list from the documents folder.
    void LoadDocList();
    // Makes item index the focused and selected item, which opens it.
    void SelectDoc(int index);

    const QString &DocumentFolder() const { return FDocumentFolder; }
    void SetDocumentFolder(const QString &folder) { FDocumentFolder = folder; }

    TTreeFramePanel *TreeFrame() const { return FTreeFrame; }
    QWidget *LeftPanel() const { return FLeftPanel; }
    QTreeWidget *DocList() const { return FDocList; }
    QLabel *Label1() const { return FLabel1; }
    TMhtBrowser *Browser() const { return FBrowser; }
    QPushButton *BtnStop() const { return FBtnStop; }
    QPushButton *BtnRefresh() const { return FBtnRefresh; }
    QPushButton *BtnNext() const { return FBtnNext; }
    QPushButton *BtnPrev() const { return FBtnPrev; }

public Q_SLOTS:
    // Shows the document of that name from the documents folder; a name
    // that would leave the folder, or a file that is no document, is
    // reported as "Невозможно отобразить документ".
    void LoadDoc(const QString &name);

protected:
private Q_SLOTS:
    void FormShow() override;
    void DocListSelectItem();
    void BtnStopClick();
    void BtnRefreshClick();
    void BtnNextClick();
    void BtnPrevClick();

private:
    QWidget *CreateLeftPanel();
    QWidget *CreateReadingArea();
    int FocusedIndex() const;
    // The name of the document "Doc" names; empty for none.
    QString ChosenDocName() const;

    TPartsDocPlugin &FPlugin;
    QString FDocumentFolder;
    TTreeFramePanel *FTreeFrame = nullptr;
    QWidget *FLeftPanel = nullptr;
    QPushButton *FBtnStop = nullptr;
    QPushButton *FBtnRefresh = nullptr;
    QPushButton *FBtnNext = nullptr;
    QPushButton *FBtnPrev = nullptr;
    QTreeWidget *FDocList = nullptr;
    QLabel *FLabel1 = nullptr;
    TMhtBrowser *FBrowser = nullptr;
};
