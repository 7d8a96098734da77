// The connection dialog "Подключение": the recent connections in three combo
// boxes and a password field, a hint for the field being edited and a status
// picture; connects through the database module.
#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TInstallation;
class TStorage;
class TStorageItem_Strings;

class TFrmConnect : public QDialog {
    Q_OBJECT

public:
    // Opens a connection; raises the database layer's error when it fails.
    using TConnector = std::function<void(const QString &server, const QString &database, const QString &user,
                                          const QString &password)>;

    // Registers the setting "ConnectionsList" with storage; its default is
    // the installation's list file when one exists.
    TFrmConnect(TStorage &storage, const TInstallation &installation, TConnector connector,
                QWidget *parent = nullptr);
    ~TFrmConnect() override;

    // The recent connections, most recent first.
    TStorageItem_Strings *ConnectionsList() const { return FConnectionsList; }

    // One attempt with these fields; on success the connection goes to the
    // top of the list. Errors are shown in the dialog.
    bool ConnectFields(const QString &server, const QString &database, const QString &user,
                       const QString &password);
    // An attempt with a connection line; false without an attempt when the
    // line is no connection or its password cannot be opened.
    bool ConnectLine(const QString &line);
    // Tries the recent connections in order until one succeeds.
    bool AutoConnect();

    // The status picture shown (ConnectPictures::TStatus).
    int StatusIndex() const { return FStatus; }

    // The hint texts by number; unknown numbers give hint 0.
    static QString HintText(int number);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void reject() override;

private:
    // Centred on the main window, also one that is still being maximised.
    void CentreOnMainWindow();
    void FormCreate();
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

    void BuildForm();
    void SetHint(int number);
    void SetMemo(const QString &text);
    // Draws status picture n and lets the window repaint.
    void ShowStatus(int n);
    void SetControlsEnabled(bool enabled);
    void RunAttempt(const std::function<bool()> &attempt);
    void Remember(const QString &server, const QString &database, const QString &user,
                  const QString &password);

    // Components, in form order.
    QLabel *Image1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QComboBox *EdServer = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *EdUsername = nullptr;
    QLineEdit *EdPassword = nullptr;
    QComboBox *EdDatabase = nullptr;
    QList<QPixmap> ImageList1;

    TStorageItem_Strings *FConnectionsList = nullptr;
    // The built-in default connection; the fields show it when no line of
    // the list is a connection (without a default password its line is none).
    QStringList FDefaultFields;

    TStorage &FStorage;
    const TInstallation &FInstallation;
    TConnector FConnector;
    int FStatus = 0;
    bool FBusy = false;
};
