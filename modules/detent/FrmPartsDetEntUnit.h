// The manufacturer view: the current detail's number and name with the
// list of its manufacturers, a search of manufacturers by code and name,
// and the chosen manufacturer's properties and logo.
#pragma once

#include <PlexaView.h>

#include <QByteArray>
#include <QComboBox>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class TFbQuery;
class TLogoPicture;
class TPreparedQueries;
class TPartsDetEntPlugin;
class TStoredSplitter;

// What the property list and the logo show of a maker.
struct TEntProperties {
    qint32 id = 0; // id_ent
    QString entNum;
    QString name;
    QString addr;
    std::optional<QByteArray> logo; // none when ent_pic is null
};

class TFrmPartsDetEnt : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    explicit TFrmPartsDetEnt(TPartsDetEntPlugin &plugin);
    ~TFrmPartsDetEnt() override;

    static QString GetViewName() { return QStringLiteral("Изготовители деталей"); }

    // Lists the pending chosen manufacturers ("EntList") when there are;
    // otherwise the manufacturers of the current detail, or empties the view
    // when no detail is current.
    void RefreshView() override;
    QWidget *SearchField() const override { return FEdEntNum; }

    // The detail's number and name, then its manufacturers.
    void FillPropDet(qint32 idDetail);
    // Chooses the focused manufacturer: its properties and logo, and "Ent".
    void DoSelectItem();
    // The manufacturer's properties and logo.
    void FillPropEnt(qint32 idEnt);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void FormShow() override;
    void EdEntNumChange();
    void EdEntNumExit();
    void EdEntNumKeyPress();
    void BtnEntSearchClick();
    void EntListClick();
    void EntListKeyUp();
    void MToClipboardClick();

private:
    QWidget *CreateLeftPanel();
    QWidget *CreateDetailSide();
    QWidget *CreatePropSide();
    void CheckCondition();
    void ClearDetail();
    void ClearPropEnt();
    void FocusFirstEnt();
    // Replaces the rows of EntList by those of the query: id_ent, name and
    // ent_num; a parameter value for each ":name" of the text.
    // The makers sql gives; with a detail, the detail's row comes with them
    // (DetailMakersSQL) and fills the detail panel.
    void FillEntList(const QString &sql, const QList<std::pair<QString, QString>> &params,
                     std::optional<qint32> detail = std::nullopt);
    void ShowDetail(const TFbQuery &detail);

    TPartsDetEntPlugin &FPlugin;
    QWidget *FLeftPanel = nullptr;
    TStoredSplitter *FSplitter1 = nullptr;
    QComboBox *FEdEntNum = nullptr;
    QComboBox *FEdName = nullptr;
    QPushButton *FBtnEntSearch = nullptr;
    QWidget *FDetInfoPanel = nullptr;
    QLineEdit *FDetCode = nullptr;
    QLineEdit *FDetName = nullptr;
    QTreeWidget *FEntList = nullptr;
    QTableWidget *FPropEntList = nullptr;
    QMenu *FPropMenu = nullptr;
    TLogoPicture *FEntPic = nullptr;
    // The manufacturer whose properties are shown; 0 once they are cleared.
    qint32 FChosenEnt = 0;
    // The first maker of the detail listed last, read with the list.
    std::optional<TEntProperties> FFirstEnt;
    // The view's statements, prepared once.
    std::unique_ptr<TPreparedQueries> FQueries;
};
