// What the database and proxy settings frames share: a column of labelled
// fields whose every edit reaches the frame's change tracker, the
// "Проверить" button and the log of a connection test the program supplies.
#pragma once

#include <KEdit.h>

#include <QString>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFrmEdConnection : public TEditFrame {
    Q_OBJECT
public:
    explicit TFrmEdConnection(QWidget *parent = nullptr);

    // The first line replaces the empty log; the log shows its end.
    void LogAdd(const QString &line);
    void LogClear();
    QString LogText() const;

    // The user name and password both frames end with.
    QString GetParamUserName() const;
    void SetParamUserName(const QString &user);
    QString GetParamPassword() const;
    void SetParamPassword(const QString &password);

    QComboBox *EdUser = nullptr;
    QLineEdit *EdPassword = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPlainTextEdit *Log = nullptr;

protected:
    // The connection test; supplied by the program. An exception counts as a
    // failure and its message goes to the log.
    virtual bool TestConnection() = 0;
    // The check of the button.
    virtual void Check() = 0;

    // Runs TestConnection and logs the outcome.
    void RunTest();

    // The label of a new row of fields.
    struct TRowLabel {
        const char *name;
        QString caption;
    };
    // A new row of fields: a label with its editable combo, password edit or
    // check box; the user's edits of the control are reported as changes.
    QComboBox *AddCombo(const TRowLabel &label, const char *name, const QStringList &items);
    QLineEdit *AddPassword(const TRowLabel &label, const char *name);
    QCheckBox *AddCheck(const TRowLabel &label, const char *name);
    // The rows of EdUser (items users) and EdPassword, labels Label4 and Label5.
    void AddUserRows(const QStringList &users);
    // Adds text to the box's items unless there, then shows it.
    static void SetComboText(QComboBox *box, const QString &text);

    void DoDockIn() override;

private:
    void Place(const TRowLabel &label, QWidget *field);

    QGridLayout *FFields = nullptr;
    int FRows = 0;
};
