/*
 * Runs a task's work and reports its course as messages; on the receiving side, folds progress
 * messages into one position and text. ExecProc checks the parameters, calls Work and posts what
 * went wrong; it and the Send methods all go through TransmitSync, which calls FHandlers on the
 * GUI thread. SetParentTask adds a forwarder to that handler list, so a message climbs from task
 * to task as long as the parents are messaged tasks. TProgressController takes messages through
 * DoMessage and keeps its count, position and text without a lock.
 */
#include "ExtMessagesUnit.h"

#include <algorithm>
#include <typeinfo>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

QString Quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// TProgressController ---------------------------------------------------------

void TProgressController::IncCount(int n)
{
    if (n > 0)
        FCount += n;
}

void TProgressController::IncCurrent(int n)
{
    // Steps beyond the announced count are dropped, which also keeps the divisor below from being
    // zero.
    if (n <= 0 || FCurrent >= FCount)
        return;
    n = std::min(n, FCount - FCurrent);
    // Only the way still left is shared out, so work added later does not move the position back.
    // With 10 units, 5 done give 0.5; if 5 more are then added, the next 5 of the 10 left give 0.5
    // + 0.5 * 5 / 10 = 0.75.
    FPosition = std::clamp(FPosition + (1 - FPosition) * n / (FCount - FCurrent), 0.0, 1.0);
    FCurrent += n;
}

void TProgressController::Reset(int count)
{
    FCount = std::max(count, 0);
    FCurrent = 0;
    FPosition = 0;
    FText = QStringLiteral("нет задач");
}

void TProgressController::Process(const TProgressMess &message)
{
    if (const auto *step = dynamic_cast<const TProgressStep *>(&message)) {
        IncCurrent(step->Step());
    } else if (const auto *count = dynamic_cast<const TProgressCount *>(&message)) {
        if (count->Reset())
            Reset(count->Count());
        else
            IncCount(count->Count());
    }
    // Comes after Reset, which sets a text of its own, so that the message's text wins.
    if (!message.Text().isEmpty())
        FText = message.Text();
}

void TProgressController::DoMessage(TMessageData &message)
{
    if (const auto *progress = dynamic_cast<const TProgressMess *>(&message))
        Process(*progress);
}

int TProgressController::GetPosition(int max) const
{
    return static_cast<int>(FPosition * max);
}

// TMessagedTask ---------------------------------------------------------------

TMessagedTask::TMessagedTask(TTask *parent) : TTask(nullptr), FHandlers(std::make_unique<TMessageHandlers>())
{
    // The link is made here and not by the base constructor, because SetParentTask adds to
    // FHandlers, which exists only once the initializers have run.
    SetParentTask(parent);
}

TMessagedTask::~TMessagedTask() = default;

QString TMessagedTask::GetName() const
{
    return FName.isEmpty() ? ClassNameOf(typeid(*this)) : FName;
}

QString TMessagedTask::GetTaskPath() const
{
    if (!Parent())
        return GetName();
    // A parent of another kind ends the climb with "?", whatever lies above it. Tasks A, B and C,
    // each the parent of the next, give A\B\C.
    const auto *parent = dynamic_cast<const TMessagedTask *>(Parent());
    return (parent ? parent->GetTaskPath() : QStringLiteral("?")) + QLatin1Char('\\') + GetName();
}

QString TMessagedTask::GetTaskPath_Short() const
{
    if (!Root())
        return GetName();
    const auto *root = dynamic_cast<const TMessagedTask *>(Root());
    const QString rootName = root ? root->GetName() : QStringLiteral("?");
    // In the chain A, B, C this gives A\B for B and A\..\C for C.
    return rootName + (Parent() == Root() ? QStringLiteral("\\") : QStringLiteral("\\..\\")) + GetName();
}

void TMessagedTask::SetParentTask(TTask *parent)
{
    TTask::SetParentTask(parent);
    if (auto *messaged = dynamic_cast<TMessagedTask *>(parent)) {
        // The lambda holds a bare pointer to the parent's handlers, so they must outlive any
        // message sent through this task.
        TMessageHandlers *const target = &messaged->Handlers();
        FHandlers->Add(
            this, [target](TMessageData &message) { target->Transmit(message); }, target->Mutex());
    }
}

void TMessagedTask::TransmitSync(TMessageData &message)
{
    // The lambda takes message by reference, often a local of the caller; that works only because
    // the call waits for the handlers.
    CallOnGuiThread([this, &message] { FHandlers->Transmit(message); });
}

void TMessagedTask::Post(TMessageType type, const QString &shortText, const QString &fullText)
{
    TSimpleMessage message(type, shortText, fullText);
    TransmitSync(message);
}

QString TMessagedTask::ProgressText(const QString &text) const
{
    return text.isEmpty() ? GetTaskPath_Short() : GetTaskPath_Short() + QStringLiteral(": ") + text;
}

void TMessagedTask::SendProgress(std::unique_ptr<TProgressMess> message, bool show)
{
    TransmitSync(*message);
    if (show)
        Post(TMessageType::mtInfo, message->Text(), message->Text());
}

void TMessagedTask::SendProgressCount(int count, bool reset, const QString &text, bool show)
{
    SendProgress(std::make_unique<TProgressCount>(count, reset, ProgressText(text)), show);
}

void TMessagedTask::SendProgressStep(int step, const QString &text, bool show)
{
    SendProgress(std::make_unique<TProgressStep>(step, ProgressText(text)), show);
}

void TMessagedTask::SendBusyBegin()
{
    TBusyMessage message(true);
    TransmitSync(message);
}

void TMessagedTask::SendBusyEnd()
{
    TBusyMessage message(false);
    TransmitSync(message);
}

void TMessagedTask::SendMessage(TMessageType type, const QString &text, const QString &full)
{
    const QString shortText = GetTaskPath_Short() + QStringLiteral(": ") + text;
    TSimpleMessage message(type, shortText, full.isEmpty() ? shortText : full);
    message.SetParam(QStringLiteral("Task"), GetTaskPath());
    TransmitSync(message);
}

bool TMessagedTask::TestStop()
{
    // A true result ends nothing by itself: the work has to return on its own.
    if (!TTask::TestStop())
        return false;
    const QString reason = Root() ? QStringLiteral(" рекурсивно из задачи-владельца.") : QStringLiteral(".");
    Post(TMessageType::mtInfo, GetTaskPath_Short() + QStringLiteral(": выполнение прервано"),
         QStringLiteral("Выполнение задачи ") + GetTaskPath() + QStringLiteral(" прервано") + reason);
    return true;
}

bool TMessagedTask::CheckParams(QStringList &)
{
    // Accepts everything and leaves the list empty, so ExecProc posts neither an error nor a
    // warning.
    return true;
}

QString TMessagedTask::GetParams() const
{
    return QString();
}

bool TMessagedTask::ExecProc()
{
    const QString path = Quoted(GetTaskPath());
    const QString shortPath = GetTaskPath_Short();
    if (!FSkipParamCheck) {
        QStringList list;
        // The result tells how to read the list: with false its lines are errors and Work does not
        // start, with true they are warnings and the run goes on. This call stands outside the try
        // below, so an exception from it leaves ExecProc.
        if (!CheckParams(list)) {
            QString full = QStringLiteral("В параметрах задачи ") + path
                + QStringLiteral(" выявлены следующие ошибки:") + LineBreak;
            for (const QString &line : list)
                full += line + LineBreak;
            full += LineBreak + QStringLiteral("Выполнение задачи невозможно!");
            Post(TMessageType::mtError, shortPath + QStringLiteral(": ошибки в параметра задачи"), full);
            return false;
        }
        if (!list.isEmpty()) {
            Post(TMessageType::mtWarning, shortPath + QStringLiteral(": предупреждения в параметра задачи"),
                 QStringLiteral("В параметрах задачи ") + path
                     + QStringLiteral(" выявлены следующие предупреждения:") + LineBreak
                     + list.join(LineBreak));
        }
    }
    // Shared by both catch branches, which end the run with its false. GetParams is asked only
    // now, so it can show the state Work left behind.
    const auto failed = [&](const QString &className, const QString &text) {
        const QString params = GetParams();
        QString full = QStringLiteral("При выполнении задачи ") + path
            + QStringLiteral(" произошла ошибка и было сгенерировано исключение ") + className
            + QStringLiteral(", сообщение:") + LineBreak + text;
        if (!params.isEmpty())
            full += LineBreak + QStringLiteral("Параметры задачи:") + LineBreak + params;
        Post(TMessageType::mtError, shortPath + QStringLiteral(": сгенерировано исключение"), full);
        return false;
    };
    try {
        if (Work())
            return true;
    } catch (const std::exception &error) {
        return failed(ExceptionClassName(error), ExceptionText(error));
    } catch (...) {
        // Not an error of the library's kind: the task still ends, with false.
        return failed(QStringLiteral("?"), QString());
    }
    // Reached only when Work returned false without throwing. The text refers to earlier messages,
    // so Work should have sent the reason itself.
    QString full = QStringLiteral("Выполнение задачи ") + path
        + QStringLiteral(" не завершено. См. предыдущие сообщения.");
    const QString params = GetParams();
    if (!params.isEmpty())
        full += QStringLiteral(" Параметры задачи:") + LineBreak + params;
    Post(TMessageType::mtWarning, shortPath + QStringLiteral(": выполнение задачи не завершено"), full);
    return false;
}
