// "Подтверждение": asks a user who closes a program's main window whether
// to exit, minimise it or cancel.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TFrmAskMainFormClose : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAskMainFormClose(QWidget *owner = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *BtnExit = nullptr; // result mrYes
    QPushButton *BtnMinimize = nullptr; // result mrNo; the default button
    QPushButton *BtnCancel = nullptr; // result mrCancel; also Esc and the close box

protected:
    void showEvent(QShowEvent *event) override;
};

// The answers of AskMainFormClose.
enum TMainFormCloseAnswer { mfcCancel = 0, mfcExit = 1, mfcMinimize = 2 };

// Shows the confirmation modally (through ExecDialog) centred on owner.
int AskMainFormClose(QWidget *owner);
