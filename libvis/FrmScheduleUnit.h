// "Параметры задания": an embeddable form that edits one schedule of the
// library's scheduler and checks the entered values while the user types.
#pragma once

#include <KEdit.h>
#include <SchedulerUnit.h>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimeEdit;
class QTimer;

class TFrmSchedule : public TDockForm {
    Q_OBJECT
public:
    explicit TFrmSchedule(QWidget *parent = nullptr);

    TSchedule *Schedule() const { return FSchedule; }
    // Shows schedule (none: an empty, disabled form).
    void SetSchedule(TSchedule *schedule);
    // Shows the schedule's values again.
    void RefreshInfo();
    // Checks the entered values without storing them and shows the result.
    bool CheckErrors();
    // Checks the entered values and, unless test, stores them in the
    // schedule when they hold no error; errors gets the messages (CR LF
    // between them).
    bool SetValues(bool test, QString &errors);

    // The chosen type; -1 for none.
    int TypeIndex() const;
    void SetTypeIndex(int index);

    QLabel *Label5 = nullptr;
    QLineEdit *EdName = nullptr;
    QGroupBox *EdTypeBox = nullptr;
    QButtonGroup *EdType = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *LblHour = nullptr;
    QComboBox *EdHour = nullptr;
    QLabel *LblMinute = nullptr;
    QComboBox *EdMinute = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *LblDay = nullptr;
    QComboBox *EdDay = nullptr;
    QLabel *LblMonth = nullptr;
    QComboBox *EdMonth = nullptr;
    QLabel *LblYear = nullptr;
    QComboBox *EdYear = nullptr;
    QCheckBox *EdEnabled = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QLabel *LblBegin = nullptr;
    QDateEdit *EdBegin = nullptr;
    QTimeEdit *EdBeginTime = nullptr;
    QLabel *LblEnd = nullptr;
    QDateEdit *EdEnd = nullptr;
    QTimeEdit *EdEndTime = nullptr;
    QCheckBox *EdInfinitely = nullptr;
    QLabel *Errors = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void DoDockIn() override;

private:
    void RefreshEnDis();
    void RefreshFastValues();
    void Edited();

    TSchedule *FSchedule = nullptr;
    bool FUpdating = false;
};
