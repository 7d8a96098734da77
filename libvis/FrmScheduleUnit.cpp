/*
 * Edits one TSchedule: its type, time, date, period of validity, name and switch. SetSchedule and
 * RefreshInfo copy the schedule into the controls, with FUpdating set so that the filling isn't
 * taken for editing. A change by the user enables the fields its type needs and restarts a short
 * timer, after which CheckErrors tries the values and shows the verdict. Nothing is stored by
 * editing alone: SetValues with test false hands the values over and also writes the name and
 * switch.
 */
#include "FrmScheduleUnit.h"

#include <GuiEdge.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr int DockedHeight = 303;
constexpr int MinWidth = 512;

// The position is the button's id and is cast to TScheduleType, so the order must match that
// enumeration.
const char *const TypeNames[] = {"Дата",          "Интервал",     "Каждый час", "Каждый день",
                                 "Каждую неделю", "Каждый месяц", "Каждый год"};
// Position 0 is month 1; the code adds or subtracts 1 when it converts.
const char *const MonthNames[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                  "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
// Monday comes first, so position 0 stands for day 1 of the week.
const char *const WeekdayNames[] = {"Понедельник", "Вторник", "Среда",      "Четверг",
                                    "Пятница",     "Суббота", "Воскресение"};

// Which fields a type uses, from the minute to the period of validity.
struct TFields {
    bool minute, hour, day, month, year, period;
};

// One row per schedule type, in the order of the TFields members. RefreshEnDis enables controls by
// it; a type that is added needs a row here or all its fields stay disabled.
TFields FieldsOf(int type)
{
    switch (type) {
    case stFixedDate:
        return {true, true, true, true, true, false};
    case stInterval:
    case stEveryWeek:
    case stEveryMonth:
        return {true, true, true, false, false, true};
    case stEveryHour:
        return {true, false, false, false, false, true};
    case stEveryDay:
        return {true, true, false, false, false, true};
    case stEveryYear:
        return {true, true, true, true, false, true};
    // No type chosen, -1 from TypeIndex, ends here with every field off.
    default:
        return {false, false, false, false, false, false};
    }
}

QComboBox *NewCombo(QWidget *parent, const char *name, bool editable, const QStringList &items)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(editable);
    // Typed values stay in the edit line and are not added to the list.
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    return box;
}

QLabel *NewLabel(QWidget *parent, const char *name, const char *caption, QWidget *buddy)
{
    auto *label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

QStringList Numbers(int from, int to)
{
    QStringList numbers;
    for (int n = from; n <= to; ++n)
        numbers << QString::number(n);
    return numbers;
}

// An integer text, or nothing.
std::optional<int> IntegerOf(const QString &text)
{
    bool ok = false;
    // " 15 " gives 15; an empty text, "1.5" or a number beyond int gives nothing. The range isn't
    // looked at here: 99 passes as a minute and is left to the schedule's own check.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

TFrmSchedule::TFrmSchedule(QWidget *parent) : TDockForm(parent)
{
    // Closing the form destroys it, so pointers to it must not be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Параметры задания"));

    EdName = new QLineEdit(this);
    EdName->setObjectName(QStringLiteral("EdName"));
    Label5 = NewLabel(this, "Label5", "Описание:", EdName);

    EdTypeBox = new QGroupBox(QStringLiteral("Тип"), this);
    EdTypeBox->setObjectName(QStringLiteral("EdType"));
    EdType = new QButtonGroup(this);
    auto *types = new QVBoxLayout(EdTypeBox);
    types->setSpacing(2);
    for (int i = 0; i < int(std::size(TypeNames)); ++i) {
        auto *button = new QRadioButton(QString::fromUtf8(TypeNames[i]), EdTypeBox);
        // The id is the schedule type, which lets TypeIndex return checkedId() directly.
        EdType->addButton(button, i);
        types->addWidget(button);
    }
    types->addStretch();

    GroupBox1 = new QGroupBox(QStringLiteral("Время"), this);
    EdHour = NewCombo(GroupBox1, "EdHour", true, Numbers(0, 23));
    // The list offers round tens only; the box is editable, so other minutes can be typed.
    EdMinute = NewCombo(GroupBox1, "EdMinute", true, {"0", "10", "20", "30", "40", "50"});
    LblHour = NewLabel(GroupBox1, "LblHour", "Часы:", EdHour);
    LblMinute = NewLabel(GroupBox1, "LblMinute", "Минуты:", EdMinute);
    auto *time = new QGridLayout(GroupBox1);
    time->addWidget(LblHour, 0, 0);
    time->addWidget(EdHour, 0, 1);
    time->addWidget(LblMinute, 1, 0);
    time->addWidget(EdMinute, 1, 1);

    GroupBox2 = new QGroupBox(QStringLiteral("Дата"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // Not editable, because the day is read as a list position. RefreshFastValues replaces these
    // items when the type changes.
    EdDay = NewCombo(GroupBox2, "EdDay", false, Numbers(1, 31));
    QStringList months;
    for (const char *month : MonthNames)
        months << QString::fromUtf8(month);
    EdMonth = NewCombo(GroupBox2, "EdMonth", false, months);
    const int year = QDate::currentDate().year();
    // Offers this year and the next two, for example 2030 to 2032; other years can be typed.
    EdYear = NewCombo(GroupBox2, "EdYear", true, Numbers(year, year + 2));
    LblDay = NewLabel(GroupBox2, "LblDay", "День:", EdDay);
    LblMonth = NewLabel(GroupBox2, "LblMonth", "Месяц:", EdMonth);
    LblYear = NewLabel(GroupBox2, "LblYear", "Год:", EdYear);
    auto *date = new QGridLayout(GroupBox2);
    date->addWidget(LblDay, 0, 0);
    date->addWidget(EdDay, 0, 1);
    date->addWidget(LblMonth, 1, 0);
    date->addWidget(EdMonth, 1, 1);
    date->addWidget(LblYear, 2, 0);
    date->addWidget(EdYear, 2, 1);

    EdEnabled = new QCheckBox(QStringLiteral("Включено"), this);
    EdEnabled->setObjectName(QStringLiteral("EdEnabled"));

    GroupBox3 = new QGroupBox(QStringLiteral("Период действия"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    const auto newDate = [this](const char *name) {
        auto *edit = new QDateEdit(GroupBox3);
        edit->setObjectName(QLatin1String(name));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        return edit;
    };
    const auto newTime = [this](const char *name) {
        auto *edit = new QTimeEdit(GroupBox3);
        edit->setObjectName(QLatin1String(name));
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return edit;
    };
    EdBegin = newDate("EdBegin");
    EdBeginTime = newTime("EdBeginTime");
    EdEnd = newDate("EdEnd");
    EdEndTime = newTime("EdEndTime");
    LblBegin = NewLabel(GroupBox3, "LblBegin", "С:", EdBegin);
    LblEnd = NewLabel(GroupBox3, "LblEnd", "По:", EdEnd);
    EdInfinitely = new QCheckBox(QStringLiteral("Без ограничения"), GroupBox3);
    EdInfinitely->setObjectName(QStringLiteral("EdInfinitely"));
    auto *period = new QGridLayout(GroupBox3);
    period->addWidget(LblBegin, 0, 0);
    period->addWidget(EdBegin, 0, 1);
    period->addWidget(EdBeginTime, 0, 2);
    period->addWidget(LblEnd, 1, 0);
    period->addWidget(EdEnd, 1, 1);
    period->addWidget(EdEndTime, 1, 2);
    period->addWidget(EdInfinitely, 2, 1, 1, 2);

    Errors = new QLabel(this);
    Errors->setObjectName(QStringLiteral("Errors"));
    Errors->setWordWrap(true);
    Errors->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Errors->setFrameShape(QFrame::StyledPanel);
    // Reserves about two lines of text, so short messages don't shift the layout.
    Errors->setMinimumHeight(2 * fontMetrics().height() + 8);

    auto *name = new QHBoxLayout;
    name->addWidget(Label5);
    name->addWidget(EdName, 1);
    auto *fields = new QVBoxLayout;
    fields->addWidget(GroupBox1);
    fields->addWidget(GroupBox2);
    auto *right = new QVBoxLayout;
    right->addWidget(GroupBox3);
    right->addWidget(EdEnabled);
    right->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addWidget(EdTypeBox);
    columns->addLayout(fields);
    columns->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(name);
    layout->addLayout(columns, 1);
    layout->addWidget(Errors);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(700);
    // A single shot that each edit restarts: the check runs once, 700 ms after the last change,
    // and not at every key.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, GuiEdge([this] { CheckErrors(); }));

    // Changing the type toggles two buttons, the old one off and the new one on; only the second
    // is acted on. While RefreshInfo sets the type, it does these steps itself.
    connect(EdType, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (!checked || FUpdating)
            return;
        RefreshEnDis();
        RefreshFastValues();
        Edited();
    });
    connect(EdName, &QLineEdit::textEdited, this, &TFrmSchedule::Edited);
    // A pick from the list and typed text arrive through different signals. One change may raise
    // both, which just restarts the timer twice.
    for (QComboBox *box : {EdHour, EdMinute, EdDay, EdMonth, EdYear}) {
        connect(box, &QComboBox::currentIndexChanged, this, &TFrmSchedule::Edited);
        connect(box, &QComboBox::editTextChanged, this, &TFrmSchedule::Edited);
    }
    for (QDateEdit *edit : {EdBegin, EdEnd})
        connect(edit, &QDateEdit::dateChanged, this, &TFrmSchedule::Edited);
    for (QTimeEdit *edit : {EdBeginTime, EdEndTime})
        connect(edit, &QTimeEdit::timeChanged, this, &TFrmSchedule::Edited);
    // The end fields depend on this box, so their state is updated even while the form is being
    // filled; Edited does its own FUpdating test.
    connect(EdInfinitely, &QCheckBox::toggled, this, [this] {
        RefreshEnDis();
        Edited();
    });
    connect(EdEnabled, &QCheckBox::toggled, this, &TFrmSchedule::Edited);

    // Comes last because it touches nearly all the controls made above. The form starts disabled,
    // with no type chosen.
    SetSchedule(nullptr);
}

void TFrmSchedule::DoDockIn()
{
    SetAlign(this, alTop);
    setMinimumWidth(MinWidth);
    // The docked size has lower limits of 512 by 303 and grows if the layout needs more height.
    resize(qMax(width(), MinWidth), qMax(DockedHeight, minimumSizeHint().height()));
}

// Gives -1 when no button is checked, which FieldsOf and SetValues treat as no type.
int TFrmSchedule::TypeIndex() const
{
    return EdType->checkedId();
}

void TFrmSchedule::SetTypeIndex(int index)
{
    // An index without a button, such as the -1 RefreshInfo passes for no schedule, yields null
    // and falls through to clearing the choice.
    if (QAbstractButton *button = EdType->button(index)) {
        button->setChecked(true);
        return;
    }
    // No type: the group lets every button go only while not exclusive.
    EdType->setExclusive(false);
    for (QAbstractButton *button : EdType->buttons())
        button->setChecked(false);
    // Exclusive again, so that the next choice unchecks the previous one.
    EdType->setExclusive(true);
}

// Common end of the change signals. Changes made by the form itself are ignored; otherwise start()
// begins the 700 ms anew even if the timer is already running.
void TFrmSchedule::Edited()
{
    if (!FUpdating)
        Timer1->start();
}

void TFrmSchedule::RefreshEnDis()
{
    const TFields fields = FieldsOf(TypeIndex());
    const std::pair<QWidget *, QWidget *> boxes[] = {
        {LblMinute, EdMinute}, {LblHour, EdHour}, {LblDay, EdDay}, {LblMonth, EdMonth}, {LblYear, EdYear}};
    // Must keep the order of boxes above, since the two arrays are walked with one index.
    const bool on[] = {fields.minute, fields.hour, fields.day, fields.month, fields.year};
    for (int i = 0; i < int(std::size(boxes)); ++i) {
        boxes[i].first->setEnabled(on[i]);
        boxes[i].second->setEnabled(on[i]);
    }
    // The day decides for the whole group, as no type uses a month or year without a day.
    GroupBox2->setEnabled(fields.day);
    EdBegin->setEnabled(fields.period);
    for (QWidget *control : std::initializer_list<QWidget *> {LblBegin, EdBeginTime, EdInfinitely})
        control->setEnabled(fields.period);
    // The end fields need both a type with a period and the unlimited box unchecked.
    const bool end = fields.period && !EdInfinitely->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *> {EdEnd, EdEndTime, LblEnd})
        control->setEnabled(end);
}

// Fills the day list to suit the type: weekday names for a weekly schedule, 0 to 31 for an
// interval, 1 to 31 otherwise. RefreshInfo relies on this having run before it selects a day.
void TFrmSchedule::RefreshFastValues()
{
    const int type = TypeIndex();
    QStringList days;
    if (type == stEveryWeek) {
        for (const char *day : WeekdayNames)
            days << QString::fromUtf8(day);
    } else {
        // An interval counts whole days from 0; the others name a day.
        days = Numbers(type == stInterval ? 0 : 1, 31);
    }
    QStringList shown;
    for (int i = 0; i < EdDay->count(); ++i)
        shown << EdDay->itemText(i);
    // An unchanged list is left alone, which keeps the selection and avoids needless signals.
    if (shown == days)
        return;
    // Clearing and refilling the box raises index signals that would otherwise count as the user's
    // edits.
    const bool updating = std::exchange(FUpdating, true);
    const int position = EdDay->currentIndex();
    EdDay->clear();
    EdDay->addItems(days);
    // The position is kept, not the text: position 2, day "3" of a month, becomes "Среда" in the
    // weekly list. Position 30 doesn't exist among seven weekdays and falls back to the first.
    EdDay->setCurrentIndex(position >= 0 && position < days.size() ? position : 0);
    FUpdating = updating;
}

void TFrmSchedule::SetSchedule(TSchedule *schedule)
{
    FSchedule = schedule;
    RefreshInfo();
}

// Copies the schedule into the controls, discarding edits not yet stored. The order matters: the
// type decides which day list is filled, and the day can be selected only in the finished list.
void TFrmSchedule::RefreshInfo()
{
    const bool updating = std::exchange(FUpdating, true);
    setEnabled(FSchedule != nullptr);
    if (FSchedule) {
        SetTypeIndex(FSchedule->ScheduleType());
        RefreshEnDis();
        RefreshFastValues();
        EdMinute->setEditText(QString::number(FSchedule->Minute()));
        EdHour->setEditText(QString::number(FSchedule->Hour()));
        // Turns the day into a list position. The interval list starts at 0, so day 5 is position
        // 5; the other lists start at 1, so day 5 is position 4. A day outside the list selects
        // the first item.
        const int day = FSchedule->ScheduleType() == stInterval ? FSchedule->Day() : FSchedule->Day() - 1;
        EdDay->setCurrentIndex(day >= 0 && day < EdDay->count() ? day : 0);
        // Keeps the position within 0 to 11: month 0 would give -1 and shows January.
        EdMonth->setCurrentIndex(qBound(0, FSchedule->Month() - 1, EdMonth->count() - 1));
        EdYear->setEditText(QString::number(FSchedule->Year()));
        EdEnabled->setChecked(FSchedule->Enabled());
        EdName->setText(FSchedule->Name());
        EdBegin->setDate(FSchedule->StartDate().date());
        EdBeginTime->setTime(FSchedule->StartDate().time());
        // Without a valid end the start's date at 00:00 is shown, so the fields hold something
        // sensible if the user sets a limit.
        EdEnd->setDate(FSchedule->EndDate().isValid() ? FSchedule->EndDate().date()
                                                      : FSchedule->StartDate().date());
        EdEndTime->setTime(FSchedule->EndDate().isValid() ? FSchedule->EndDate().time() : QTime(0, 0));
        EdInfinitely->setChecked(FSchedule->NoEnd());
        RefreshEnDis();
        Errors->clear();
    } else {
        SetTypeIndex(-1);
        EdName->clear();
        RefreshEnDis();
    }
    // A check still pending from earlier edits would judge the values just loaded, so it is
    // dropped.
    Timer1->stop();
    FUpdating = updating;
}

// Tries the current values without storing the name or switch and shows the result. A direct call
// also cancels the pending timed check, which would repeat the same work.
bool TFrmSchedule::CheckErrors()
{
    Timer1->stop();
    QString errors;
    const bool ok = SetValues(true, errors);
    // SetValues joins its messages with CR LF; the label gets plain line feeds.
    Errors->setText(ok ? QStringLiteral("Ошибок нет")
                       : QString(errors).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    return ok;
}

// Reads the controls and passes them to the schedule, which gets test as well. False with a text
// in errors means failure; on success errors is empty. All unreadable fields are collected first,
// so the user sees them together, and a missing schedule or type returns at once because nothing
// else can be judged then.
bool TFrmSchedule::SetValues(bool test, QString &errors)
{
    QStringList messages;
    const int type = TypeIndex();
    if (!FSchedule) {
        errors = QStringLiteral("Задание не выбрано");
        return false;
    }
    if (type < 0) {
        errors = QStringLiteral("Не выбран тип задания");
        return false;
    }
    const std::optional<int> minute = IntegerOf(EdMinute->currentText());
    if (!minute)
        messages << QStringLiteral("Ошибочное значение (минуты=") + EdMinute->currentText() + u')';
    // An hourly schedule has its hour field disabled, so whatever text is there is ignored and 0
    // is passed.
    std::optional<int> hour = 0;
    if (type != stEveryHour) {
        hour = IntegerOf(EdHour->currentText());
        if (!hour)
            messages << QStringLiteral("Ошибочное значение (часы=") + EdHour->currentText() + u')';
    }
    // The reverse of the conversion in RefreshInfo: position 4 is day 5, or 4 for an interval. For
    // a weekly schedule position 0, Monday, gives 1.
    const int day = EdDay->currentIndex() + (type == stInterval ? 0 : 1);
    const int month = EdMonth->currentIndex() + 1;
    // Types other than a fixed date don't use the year field, so the schedule's present year is
    // passed back and the disabled text isn't parsed.
    std::optional<int> year = FSchedule->Year();
    if (type == stFixedDate) {
        year = IntegerOf(EdYear->currentText());
        if (!year)
            messages << QStringLiteral("Ошибочное значение (год=") + EdYear->currentText() + u')';
    }
    // The optional values are dereferenced below, which is allowed only when each was read; an
    // empty list guarantees that.
    if (messages.isEmpty()) {
        const QString own =
            FSchedule->SetValues(test, QDateTime(EdBegin->date(), EdBeginTime->time()),
                                 QDateTime(EdEnd->date(), EdEndTime->time()), EdInfinitely->isChecked(),
                                 static_cast<TScheduleType>(type), *minute, *hour, day, month, *year);
        // The schedule answers with an error text of its own, and an empty one means it accepted
        // the values.
        if (!own.isEmpty())
            messages << own;
    }
    errors = messages.join(QLatin1String("\r\n"));
    if (!errors.isEmpty())
        return false;
    // Written only after the schedule has accepted the times, so a refused set of values leaves
    // the name and switch as they were.
    if (!test) {
        FSchedule->SetName(EdName->text());
        FSchedule->SetEnabled(EdEnabled->isChecked());
    }
    return true;
}
