/*
 * Pairs a list of one scheduler's schedules with an editing form for the chosen one. Row n of the
 * list stands for schedule n of the scheduler, and Current() turns the current row into a schedule
 * by that number alone, so both sides must change together. A change of the current row loads its
 * schedule into the form. Adding, deleting and applying change the scheduler first or together
 * with the list and then end in Replan().
 */
#include "FrmSchedulesUnit.h"

#include "FrmScheduleUnit.h"

#include <GuiEdge.h>
#include <KDialogs.h>
#include <PaintedIcon.h>
#include <SchedulerUnit.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// 0 waiting for its date, 1 periodic or disabled, 2 past.
QIcon StatePicture(int index)
{
    // The index is not checked, so it must stay within 0 to 2, which are the values PictureOf
    // returns.
    static const QColor colours[] = {QColor(50, 110, 220), QColor(60, 170, 60), QColor(160, 160, 160)};
    const QColor colour = colours[index];
    return PaintedIcon(
        [colour](QPainter &painter) {
            // The circle spans 2.5 to 13.5 both ways, so its centre is (8, 8), where both clock
            // hands start.
            painter.setPen(colour.darker(150));
            painter.setBrush(colour);
            painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
            painter.setPen(QPen(Qt::white, 1.5));
            painter.drawLine(QPointF(8, 8), QPointF(8, 4.5));
            painter.drawLine(QPointF(8, 8), QPointF(10.5, 9.5));
        },
        16);
}

int PictureOf(const TSchedule &schedule, const QDateTime &now)
{
    // This test comes first, so a disabled schedule gets picture 1 even when its date has passed.
    if (!schedule.Enabled())
        return 1;
    // A fixed date that is invalid or equal to now still counts as waiting. With now at 12:00, a
    // date of 11:59 gives 2 and one of 12:00 gives 0.
    if (schedule.ScheduleType() == stFixedDate)
        return schedule.GetFixedDate().isValid() && schedule.GetFixedDate() < now ? 2 : 0;
    // The end date counts only when the schedule has an end; otherwise it is ignored and the
    // schedule stays periodic.
    return !schedule.NoEnd() && schedule.EndDate() < now ? 2 : 1;
}

QPushButton *NewButton(QWidget *parent, const char *name, const char *caption)
{
    // Captions are Cyrillic and need UTF-8 decoding, while the object names are plain ASCII.
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

TFrmSchedules::TFrmSchedules(QWidget *parent) : TDockForm(parent)
{
    // Closing the window destroys it, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Запланированные задания"));
    resize(820, 460);

    SchList = new QTreeWidget(this);
    SchList->setObjectName(QStringLiteral("SchList"));
    SchList->setHeaderLabels({QStringLiteral("Задание")});
    SchList->setRootIsDecorated(false);
    SchList->setSelectionMode(QAbstractItemView::SingleSelection);
    SchList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BtnAdd = NewButton(this, "BtnAdd", "Добавить");
    BtnDelete = NewButton(this, "BtnDelete", "Удалить");

    // The schedule form docks at the top of the right side, the actions fill
    // the rest.
    auto *side = new QWidget(this);
    FFrmSchedule = new TFrmSchedule;
    FFrmSchedule->DockIn(side);
    auto *actions = new QWidget(side);
    LblActions = new QLabel(QStringLiteral("Действия:"), actions);
    ActionsList = new QListWidget(actions);
    ActionsList->setObjectName(QStringLiteral("ActionsList"));
    BtnApply = NewButton(actions, "BtnApply", "Применить");
    BtnRestore = NewButton(actions, "BtnRestore", "Вернуть");
    auto *actionButtons = new QHBoxLayout;
    actionButtons->addStretch();
    actionButtons->addWidget(BtnApply);
    actionButtons->addWidget(BtnRestore);
    auto *actionsLayout = new QVBoxLayout(actions);
    actionsLayout->setContentsMargins(4, 0, 4, 4);
    actionsLayout->addWidget(LblActions);
    actionsLayout->addWidget(ActionsList, 1);
    actionsLayout->addLayout(actionButtons);
    DockForm(actions, side, alClient);
    side->setMinimumWidth(FFrmSchedule->minimumWidth());
    // The height of the docked form plus the least height of the actions keeps the two from being
    // squeezed into each other.
    side->setMinimumHeight(FFrmSchedule->height() + actions->minimumSizeHint().height());

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(BtnAdd);
    listButtons->addWidget(BtnDelete);
    listButtons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(SchList, 1);
    left->addLayout(listButtons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(side, 2);

    // This connection is how choosing a row reaches the form; with no current row Current() gives
    // null and the form is emptied.
    connect(SchList, &QTreeWidget::currentItemChanged, this,
            GuiEdge([this] { FFrmSchedule->SetSchedule(Current()); }));
    connect(BtnAdd, &QPushButton::clicked, this, GuiEdge(this, &TFrmSchedules::Add));
    connect(BtnDelete, &QPushButton::clicked, this, GuiEdge(this, &TFrmSchedules::Delete));
    connect(BtnApply, &QPushButton::clicked, this, GuiEdge(this, &TFrmSchedules::Apply));
    // Restoring only shows the stored values again, which discards edits not yet applied; the
    // scheduler is not touched.
    connect(BtnRestore, &QPushButton::clicked, this, GuiEdge([this] { FFrmSchedule->RefreshInfo(); }));
}

void TFrmSchedules::DoDockIn()
{
    SetAlign(this, alClient);
}

void TFrmSchedules::SetScheduler(TScheduler *scheduler)
{
    FScheduler = scheduler;
    RefreshInfo();
}

void TFrmSchedules::RefreshInfo()
{
    SchList->clear();
    if (FScheduler) {
        for (const TSchedule *schedule : FScheduler->Schedules())
            SetInfo(new QTreeWidgetItem(SchList), schedule);
    }
    // Choosing the first row loads the form through the signal. An empty list has no row to
    // choose, so the form is emptied directly.
    if (SchList->topLevelItemCount() > 0)
        SchList->setCurrentItem(SchList->topLevelItem(0));
    else
        FFrmSchedule->SetSchedule(nullptr);
}

void TFrmSchedules::SetInfo(QTreeWidgetItem *row, const TSchedule *schedule)
{
    row->setText(0, schedule->Name());
    // The state is judged by the scheduler's own clock when there is one, and only at the moment
    // the row is filled.
    row->setIcon(
        0, StatePicture(PictureOf(*schedule, FScheduler ? FScheduler->Now() : QDateTime::currentDateTime())));
}

TSchedule *TFrmSchedules::Current() const
{
    const int row = SchList->indexOfTopLevelItem(SchList->currentItem());
    // The row is -1 when nothing is current; the upper bound guards against a list longer than the
    // scheduler's.
    return FScheduler && row >= 0 && row < FScheduler->Schedules().Count()
        ? FScheduler->Schedules().Items(row)
        : nullptr;
}

void TFrmSchedules::Replan()
{
    // Setting an active scheduler active again makes it plan anew; an inactive one is left
    // inactive.
    if (FScheduler && FScheduler->Active())
        FScheduler->SetActive(true);
}

void TFrmSchedules::Add()
{
    if (!FScheduler)
        return;
    TSchedule *schedule = FScheduler->Schedules().AddNew(FScheduler->Now());
    auto *row = new QTreeWidgetItem(SchList);
    SetInfo(row, schedule);
    // The schedule must already be in the scheduler here, because the signal looks it up by row
    // number. The row was appended, so this relies on AddNew putting the schedule last.
    SchList->setCurrentItem(row);
    Replan();
}

void TFrmSchedules::Delete()
{
    TSchedule *schedule = Current();
    if (!schedule)
        return;
    const int row = SchList->indexOfTopLevelItem(SchList->currentItem());
    {
        // Taking the row out changes the current item while the scheduler still holds the
        // schedule. Without the block, the signal would look up a schedule with the two sides one
        // row apart.
        const QSignalBlocker quiet(SchList);
        // The form lets go of the schedule before it is removed, so it keeps no pointer to it.
        FFrmSchedule->SetSchedule(nullptr);
        delete SchList->takeTopLevelItem(row);
        FScheduler->Schedules().Remove(schedule);
        // The row that moved up into the gap becomes current, or the new last one. Of three rows,
        // deleting row 1 chooses row 1 again, and deleting row 2 chooses min(2, 1) = 1.
        if (SchList->topLevelItemCount() > 0)
            SchList->setCurrentItem(SchList->topLevelItem(qMin(row, SchList->topLevelItemCount() - 1)));
    }
    // The signals were blocked, so the form is loaded by hand; it gets null when the list is now
    // empty.
    FFrmSchedule->SetSchedule(Current());
    Replan();
}

void TFrmSchedules::Apply()
{
    TSchedule *schedule = Current();
    if (!schedule)
        return;
    QString errors;
    // With test false this both checks and stores. On an error nothing is stored, so the row and
    // the timer stay as they were.
    if (!FFrmSchedule->SetValues(false, errors)) {
        ShowErrMessage(errors);
        return;
    }
    // The row is refilled after storing, since the name and the dates behind its picture may have
    // changed.
    SetInfo(SchList->currentItem(), schedule);
    FFrmSchedule->CheckErrors();
    Replan();
}
