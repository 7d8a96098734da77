/*
 * Displays one command and lets the user run it or switch it on and off, while other threads may
 * be using or destroying it. Access to the command goes through WithCommand, which asks Alive
 * first, then takes the command's mutex with a time limit and runs the given function under it. A
 * ten-second timer, SetCommand and successful user actions all lead to RefreshInfo, which fills
 * the labels through ShowCommand. When the command can't be reached, ShowTexts puts a replacement
 * text in the labels instead.
 */
#include "FrmCommandUnit.h"

#include <BoldCaption.h>
#include <GuiEdge.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

const QString &LastRunCaption()
{
    static const QString text = QStringLiteral("Дата последнего выполнения: ");
    return text;
}

const QString &NextRunCaption()
{
    static const QString text = QStringLiteral("Автоматическое выполнение через: ");
    return text;
}

} // namespace

TFrmCommand::TFrmCommand(QWidget *parent) : QWidget(parent)
{
    // Closing the form deletes it, so a holder needs a guarded pointer such as the QPointer in
    // TFrmCommands.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Команда"));

    const auto newLabel = [this](const char *name) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        return label;
    };
    LblCommand = BoldCaption(QString(), this);
    LblCommand->setObjectName(QStringLiteral("LblCommand"));
    LblLastDate = newLabel("LblLastDate");
    LblInterval = newLabel("LblInterval");
    BRun = new QPushButton(QStringLiteral("Выполнить"), this);
    BRun->setObjectName(QStringLiteral("BRun"));
    EdEnabled = new QCheckBox(QStringLiteral("Включено"), this);
    EdEnabled->setObjectName(QStringLiteral("EdEnabled"));

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setVerticalSpacing(1);
    layout->addWidget(LblCommand, 0, 0);
    layout->addWidget(LblLastDate, 1, 0);
    layout->addWidget(LblInterval, 2, 0);
    layout->addWidget(BRun, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(EdEnabled, 2, 1, Qt::AlignRight);
    layout->setColumnStretch(0, 1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(10000);
    Timer1->start();
    connect(Timer1, &QTimer::timeout, this, GuiEdge(this, &TFrmCommand::RefreshInfo));
    connect(BRun, &QPushButton::clicked, this, GuiEdge(this, &TFrmCommand::Run));
    connect(EdEnabled, &QCheckBox::clicked, this, GuiEdge(this, &TFrmCommand::EnabledClicked));
    RefreshInfo();
}

void TFrmCommand::SetCommand(TCommand *command)
{
    // The mutex is held separately from the command, so that Alive can ask the mutex, and not a
    // possibly destroyed object, whether the command still exists.
    FMutex.Reset(command ? command->Mutex() : nullptr);
    FCommand = command;
    RefreshInfo();
}

QString TFrmCommand::FormatTimeLeft(qint64 ms)
{
    // An overdue run has a negative time left and shows as 0:00:00. Hours are not wrapped into
    // days: 176700000 ms is 176700 s, which gives 49:05:00.
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void TFrmCommand::ShowTexts(const QString &command, const QString &state)
{
    // The earlier flag is put back at the end rather than cleared, so a nested update doesn't end
    // the outer one.
    const bool updating = std::exchange(FUpdating, true);
    LblCommand->setText(command);
    LblLastDate->setText(LastRunCaption() + state);
    LblInterval->setText(NextRunCaption() + state);
    EdEnabled->setChecked(false);
    // The box stays disabled until ShowCommand has read the real state under the lock.
    EdEnabled->setEnabled(false);
    FUpdating = updating;
}

void TFrmCommand::ShowNoAccess()
{
    ShowTexts(QStringLiteral("Нет доступа"), QStringLiteral("нет доступа"));
}

bool TFrmCommand::Alive()
{
    if (FCommand && FMutex && !FMutex->IsDead())
        return true;
    // A command that died never comes back.
    FCommand = nullptr;
    // Both references go together, so later timer ticks stop at the first test and just show the
    // same texts again.
    FMutex.Reset(nullptr);
    ShowTexts(QStringLiteral("Не выбрана"), QStringLiteral("не определено"));
    return false;
}

bool TFrmCommand::WithCommand(const std::function<void()> &use)
{
    // A dead command's mutex must not be waited for, hence the check before the lock.
    if (!Alive())
        return false;
    const TMutexUse lock(FMutex.Get(), LockTimeout, true);
    if (!lock) {
        // The command may have died during the wait. Alive has then already written its own texts,
        // which ShowNoAccess must not replace.
        if (Alive())
            ShowNoAccess();
        return false;
    }
    // The lock lives until the function returns, so use may read and change FCommand freely but
    // must not keep the command for later.
    use();
    return true;
}

void TFrmCommand::RefreshInfo()
{
    WithCommand([this] { ShowCommand(); });
}

void TFrmCommand::ShowCommand()
{
    const bool updating = std::exchange(FUpdating, true);
    QString name = FCommand->Name().isEmpty() ? QStringLiteral("Имя не задано") : FCommand->Name();
    if (!FCommand->Category().isEmpty())
        name = FCommand->Category() + QLatin1String(": ") + name;
    LblCommand->setText(name);

    const QDateTime lastRun = FCommand->LastRun();
    // The validity test comes first because the last branch formats the date and needs a valid
    // one.
    if (!lastRun.isValid())
        LblLastDate->setText(LastRunCaption() + QStringLiteral("неизвестно"));
    else if (FCommand->NotRunYet())
        LblLastDate->setText(LastRunCaption() + QStringLiteral("не выполнялось"));
    else
        LblLastDate->setText(LastRunCaption() + QLocale().toString(lastRun, QLocale::ShortFormat));

    if (!FCommand->Periodic()) {
        LblInterval->setText(NextRunCaption() + QStringLiteral("не используется"));
    } else {
        // The interval is in days, at 86400000 ms each: 0.5 becomes 43200000 ms, so a command that
        // ran two hours ago shows 10:00:00. With no valid last run the time left is 0.
        const auto interval = static_cast<qint64>(FCommand->Interval() * 86400000.0);
        const qint64 left =
            lastRun.isValid() ? QDateTime::currentDateTime().msecsTo(lastRun.addMSecs(interval)) : 0;
        LblInterval->setText(NextRunCaption() + FormatTimeLeft(left));
    }
    EdEnabled->setChecked(FCommand->Enabled());
    EdEnabled->setEnabled(true);
    FUpdating = updating;
}

void TFrmCommand::Run()
{
    // The refresh takes the lock anew after the first one is released. On failure WithCommand has
    // already shown the reason, and a refresh would only wait again.
    if (WithCommand([this] { FCommand->Run(); }))
        RefreshInfo();
}

void TFrmCommand::EnabledClicked(bool enabled)
{
    if (FUpdating)
        return;
    // After a change the box is read back from the command, so it shows the state the command
    // really has.
    if (WithCommand([this, enabled] { FCommand->SetEnabled(enabled); }))
        RefreshInfo();
}
