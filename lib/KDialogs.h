// Message boxes with Russian captions and buttons, and pre-set file dialogs.
//
// Every modal dialog of the system runs through ExecDialog, so tests answer
// them without showing anything: install an answerer and it is asked in place
// of the dialog's event loop.
//
//     TDialogAnswererScope answer([](const DialogRequest &r) {
//         EXPECT_EQ(r.text, "Завершить работу программы?");
//         return mrNo;                       // the code the dialog returns
//     });
//     EXPECT_FALSE(ShowYesNoDialog("Завершить работу программы?", mtConfirmation));
//
// For a message box the request carries the text, kind, buttons, help
// context and the box itself (fully built: caption, icon, button texts), and
// the answer is a result code (mrYes...). For another dialog (a file dialog
// run through ExecDialog) the request carries the dialog only; the answerer
// may set it up (e.g. selectFile) and returns QDialog::Accepted or Rejected.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

class QDialog;
class QFileDialog;
class QMessageBox;
class QWidget;

enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

enum TMsgDlgBtn {
    mbYes = 0,
    mbNo = 1,
    mbOK = 2,
    mbCancel = 3,
    mbAbort = 4,
    mbRetry = 5,
    mbIgnore = 6,
    mbAll = 7,
    mbNoToAll = 8,
    mbYesToAll = 9,
    mbHelp = 10
};

// A set of buttons: TMsgDlgButtons { mbYes, mbNo }.
class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (const TMsgDlgBtn b : buttons)
            m_bits |= 1u << b;
    }
    constexpr bool Contains(TMsgDlgBtn button) const { return m_bits & (1u << button); }
    constexpr bool IsEmpty() const { return m_bits == 0; }
    constexpr bool operator==(const TMsgDlgButtons &) const = default;

private:
    unsigned m_bits = 0;
};

// Result codes of the buttons.
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10
};

// The window caption of a message box of that kind: "Ошибка" for mtError...
QString MsgDlgCaption(TMsgDlgType type);

// Shows a modal message box and returns the code of the pressed button.
// Closing its window gives mrCancel; the Escape key presses Cancel, else No
// (a box with a single button takes Escape as that button). The box carries
// help context helpCtx (F1); its Help button shows that topic and leaves the
// box open. Without a widget application the message goes to the
// standard error stream and the result is mrCancel.
int MessageDlg(const QString &msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0);
void ShowErrMessage(const QString &msg);
// Two buttons; true when the pressed button's code is trueResult.
bool ShowBooleanDialog(const QString &msg, TMsgDlgBtn first, TMsgDlgBtn second, int trueResult,
                       TMsgDlgType type);
// Yes and No; true exactly when Yes was pressed.
bool ShowYesNoDialog(const QString &msg, TMsgDlgType type = mtConfirmation);

// File dialogs, not shown. filter is pairs of description and patterns, all
// separated by "|": "Рисунки (*.gif;*.bmp)|*.gif;*.bmp|Все файлы (*.*)|*.*";
// empty means "Все файлы (*.*)|*.*".
std::unique_ptr<QFileDialog> CreateOpenDialog(QWidget *owner, const QString &filter, const QString &fileName,
                                              const QString &title);
std::unique_ptr<QFileDialog> CreateSaveDialog(QWidget *owner, const QString &filter,
                                              const QString &defaultExt, const QString &fileName,
                                              const QString &title);
// The name filters of the dialogs for a filter in the form above. "*.*"
// becomes "*", so it matches names without a dot too.
QStringList FileDialogFilters(const QString &filter);

// Runs a modal dialog: asks the answerer when one is installed, else exec().
int ExecDialog(QDialog *dialog);

struct DialogRequest {
    QDialog *dialog = nullptr;
    // Set for message boxes only.
    QMessageBox *box = nullptr;
    QString text;
    TMsgDlgType type = mtCustom;
    TMsgDlgButtons buttons;
    int helpContext = 0;
};

using TDialogAnswerer = std::function<int(const DialogRequest &request)>;

// Installs the process-wide answerer (none: dialogs run for real); returns
// the one installed before.
TDialogAnswerer SetDialogAnswerer(TDialogAnswerer answerer);

// Installs an answerer for its lifetime and puts the previous one back.
class TDialogAnswererScope {
public:
    explicit TDialogAnswererScope(TDialogAnswerer answerer)
        : m_previous(SetDialogAnswerer(std::move(answerer)))
    {
    }
    ~TDialogAnswererScope() { SetDialogAnswerer(std::move(m_previous)); }
    TDialogAnswererScope(const TDialogAnswererScope &) = delete;
    TDialogAnswererScope &operator=(const TDialogAnswererScope &) = delete;

private:
    TDialogAnswerer m_previous;
};
