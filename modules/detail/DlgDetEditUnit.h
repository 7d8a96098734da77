// The quantity editor of one basket entry.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

class TDlgDetEdit : public QDialog {
    Q_OBJECT

public:
    explicit TDlgDetEdit(QWidget *parent = nullptr);

    // Fills the fields; a quantity that is no positive integer shows as "1".
    void SetDetail(const QString &name, const QString &fullNumber, const QString &quantity);
    // The quantity typed; 1 while it is no positive integer. Confirming is
    // refused, with a message, until it is one.
    int Quantity() const;

    QLineEdit *EdCode() const { return FEdCode; }
    QLineEdit *EdName() const { return FEdName; }
    QLineEdit *EdQuan() const { return FEdQuan; }
    QPushButton *BtnSave() const { return FBtnSave; }
    QPushButton *BtnCancel() const { return FBtnCancel; }

private Q_SLOTS:
    void BtnSaveClick();
    void BtnCancelClick();

private:
    QLineEdit *FEdCode;
    QLineEdit *FEdName;
    QLineEdit *FEdQuan;
    QPushButton *FBtnSave;
    QPushButton *FBtnCancel;
};

// Shows the editor modally over owner (none: centred on the active window)
// with the detail's full number, name and quantity. The quantity typed when
// the user confirmed, none when they cancelled.
std::optional<int> EditDetail(const QString &name, const QString &fullNumber, const QString &quantity,
                              QWidget *owner = nullptr);
