// "Команда": one command of the library's command list: its name, last run
// and time to its next periodic run, a switch and a button to run it at
// once. The command is locked (at most 100 ms, never when it has died) for
// everything the form reads or changes, so a command busy on another thread
// shows "нет доступа" instead of freezing the window, and one destroyed
// meanwhile is never touched.
#pragma once

#include <CommandsUnit.h>

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

class TFrmCommand : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCommand(QWidget *parent = nullptr);

    // The command may be destroyed while the form shows it.
    void SetCommand(TCommand *command);
    TCommand *Command() const { return FCommand; }
    void RefreshInfo();

    // The time left as total hours, minutes and seconds: 49:05:00.
    static QString FormatTimeLeft(qint64 ms);

    static constexpr std::uint32_t LockTimeout = 100;

    QLabel *LblCommand = nullptr;
    QLabel *LblLastDate = nullptr;
    QLabel *LblInterval = nullptr;
    QPushButton *BRun = nullptr;
    QCheckBox *EdEnabled = nullptr;
    QTimer *Timer1 = nullptr;

private:
    void ShowTexts(const QString &command, const QString &state);
    void ShowNoAccess();
    // False, with the texts shown, when the command is gone.
    bool Alive();
    // Runs use with the command locked. False, with the texts shown, when
    // the command is gone or stays locked by another thread.
    bool WithCommand(const std::function<void()> &use);
    // The command's name, last and next run and switch; it is locked.
    void ShowCommand();
    void Run();
    void EnabledClicked(bool enabled);

    TMutexRef FMutex;
    TCommand *FCommand = nullptr;
    bool FUpdating = false;
};
