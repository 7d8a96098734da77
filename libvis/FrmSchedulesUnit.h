// "Запланированные задания": the schedules of one scheduler in a list, the
// chosen one edited in a schedule form beside it. Adding, applying and
// deleting a schedule plan the scheduler's timer again.
#pragma once

#include <KEdit.h>

class QListWidget;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFrmSchedule;
class TSchedule;
class TScheduler;

class TFrmSchedules : public TDockForm {
    Q_OBJECT
public:
    explicit TFrmSchedules(QWidget *parent = nullptr);

    TScheduler *Scheduler() const { return FScheduler; }
    // Shows the scheduler's schedules; it must outlive the form.
    void SetScheduler(TScheduler *scheduler);
    void RefreshInfo();
    // Fills row with schedule's name and state picture.
    void SetInfo(QTreeWidgetItem *row, const TSchedule *schedule);
    TFrmSchedule *ScheduleForm() const { return FFrmSchedule; }
    // The schedule of the chosen row, or none.
    TSchedule *Current() const;

    QTreeWidget *SchList = nullptr;
    QPushButton *BtnAdd = nullptr;
    QPushButton *BtnDelete = nullptr;
    QLabel *LblActions = nullptr;
    // The actions of the chosen schedule; filled by the program.
    QListWidget *ActionsList = nullptr;
    QPushButton *BtnApply = nullptr;
    QPushButton *BtnRestore = nullptr;

protected:
    void DoDockIn() override;

private:
    void Add();
    void Delete();
    void Apply();
    void Replan();

    TScheduler *FScheduler = nullptr;
    TFrmSchedule *FFrmSchedule = nullptr;
};
