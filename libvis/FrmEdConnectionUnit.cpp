/*
 * Supplies the common body of the connection settings frames: rows of labelled controls on the
 * left, a check button and a log on the right. Derived constructors build their rows with the Add
 * methods, in display order, and the user's edits in them are reported to ChangesHandler. The
 * button calls the derived Check, which is expected to prepare the log and call RunTest; that runs
 * the program's TestConnection and logs how it ended. Values set from code are not reported as
 * changes.
 */
#include "FrmEdConnectionUnit.h"

#include <BusyCursor.h>
#include <ChangesHandlerUnit.h>
#include <GuiEdge.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int DockedHeight = 134;

// A button that stays disabled for a scope.
class TDisabled {
public:
    explicit TDisabled(QWidget *button) : FButton(button) { FButton->setEnabled(false); }
    // Enables the button whatever its state was before, so the scope suits a button that was
    // enabled on entry. Runs on an exception too.
    ~TDisabled() { FButton->setEnabled(true); }
    TDisabled(const TDisabled &) = delete;
    TDisabled &operator=(const TDisabled &) = delete;

private:
    QWidget *FButton;
};

} // namespace

TFrmEdConnection::TFrmEdConnection(QWidget *parent) : TEditFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    FFields = new QGridLayout;
    FFields->setContentsMargins(0, 0, 0, 0);
    FFields->setVerticalSpacing(2);
    FFields->setColumnStretch(1, 1);
    // Fields and log share the width 3 to 2.
    layout->addLayout(FFields, 3);

    auto *side = new QVBoxLayout;
    side->setContentsMargins(0, 0, 0, 0);
    BitBtn1 = new QPushButton(QStringLiteral("Проверить"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    Log = new QPlainTextEdit(this);
    Log->setObjectName(QStringLiteral("Log"));
    Log->setReadOnly(true);
    Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    side->addWidget(BitBtn1, 0, Qt::AlignLeft);
    side->addWidget(Log, 1);
    layout->addLayout(side, 2);

    // Check is virtual, so the click reaches the derived frame's version although the connection
    // is made here.
    connect(BitBtn1, &QPushButton::clicked, this, GuiEdge(this, &TFrmEdConnection::Check));
}

void TFrmEdConnection::LogAdd(const QString &line)
{
    Log->appendPlainText(line);
    ScrollBottom(Log);
    // The test may take a while: let each line show at once.
    Log->repaint();
}

void TFrmEdConnection::LogClear()
{
    Log->clear();
}

QString TFrmEdConnection::LogText() const
{
    return Log->toPlainText();
}

void TFrmEdConnection::RunTest()
{
    // Stays false when TestConnection throws, so an exception ends in the same failure line as a
    // plain false, after its own message.
    bool connected = false;
    {
        // The inner block ends before the outcome is logged, so the button and cursor are already
        // restored by then. The button is disabled meanwhile so that a test that processes events
        // can't be started a second time.
        const TBusyCursor busy;
        const TDisabled again(BitBtn1);
        try {
            connected = TestConnection();
        } catch (...) {
            LogAdd(ErrorMessage(std::current_exception()));
        }
    }
    LogAdd(connected ? QStringLiteral("Подключение успешно завершено!")
                     : QStringLiteral("Ошибка подключения!"));
}

// Appends one row to the grid: label in column 0, field in column 1. FRows is the next free row,
// so the order of calls is the order on screen.
void TFrmEdConnection::Place(const TRowLabel &caption, QWidget *field)
{
    auto *label = new QLabel(caption.caption, this);
    label->setObjectName(QLatin1String(caption.name));
    label->setBuddy(field);
    FFields->addWidget(label, FRows, 0);
    FFields->addWidget(field, FRows, 1);
    ++FRows;
}

QComboBox *TFrmEdConnection::AddCombo(const TRowLabel &label, const char *name, const QStringList &items)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // Typed text is not added to the list on Enter; SetComboText adds items explicitly.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // Adding items to an empty box selects the first one; this clears the selection so that the
    // field starts blank.
    box->setCurrentIndex(-1);
    // Both signals come from the user only: activated for a pick from the list, textEdited for
    // typing. SetComboText and setCurrentIndex therefore don't mark the frame as changed.
    connect(box, &QComboBox::activated, this, [this, box] { ChangesHandler()->Changed(box); });
    connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, box] { ChangesHandler()->Changed(box); });
    Place(label, box);
    return box;
}

QLineEdit *TFrmEdConnection::AddPassword(const TRowLabel &label, const char *name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    // textEdited, unlike textChanged, is silent when SetParamPassword fills the field.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { ChangesHandler()->Changed(edit); });
    Place(label, edit);
    return edit;
}

QCheckBox *TFrmEdConnection::AddCheck(const TRowLabel &label, const char *name)
{
    auto *box = new QCheckBox(this);
    box->setObjectName(QLatin1String(name));
    connect(box, &QCheckBox::clicked, this, [this, box] { ChangesHandler()->Changed(box); });
    Place(label, box);
    return box;
}

// EdUser and EdPassword are null until this has run, so a derived constructor must call it before
// the user name or password methods are used.
void TFrmEdConnection::AddUserRows(const QStringList &users)
{
    EdUser = AddCombo({"Label4", QStringLiteral("Имя пользователя:")}, "EdUser", users);
    EdPassword = AddPassword({"Label5", QStringLiteral("Пароль:")}, "EdPassword");
}

QString TFrmEdConnection::GetParamUserName() const
{
    return EdUser->currentText();
}

void TFrmEdConnection::SetParamUserName(const QString &user)
{
    SetComboText(EdUser, user);
}

QString TFrmEdConnection::GetParamPassword() const
{
    return EdPassword->text();
}

void TFrmEdConnection::SetParamPassword(const QString &password)
{
    EdPassword->setText(password);
}

void TFrmEdConnection::SetComboText(QComboBox *box, const QString &text)
{
    if (box->findText(text, Qt::MatchExactly) < 0)
        box->addItem(text);
    // Sets the visible text only; the selected index isn't moved to the matching item, so readers
    // must use currentText and not currentIndex.
    box->setEditText(text);
}

void TFrmEdConnection::DoDockIn()
{
    SetAlign(this, alTop);
    // 134 is a minimum: a layout that needs 160 gets 160.
    resize(width(), qMax(DockedHeight, minimumSizeHint().height()));
}
