/*
 * Exercises progress arithmetic, task paths and messages, the outcomes of a run and delivery from
 * a worker thread. Tests build tasks from a small class whose work and check are plain functions,
 * and hang a recorder on a task's handlers list. A message climbs from the sending task through
 * its parents to that list, so a recorder at the root also sees what descendants send. Children do
 * not keep their parent alive, which lets a test drop an ancestor and look at what the descendant
 * then does. Expected texts are compared as whole strings, so a reworded message breaks these
 * tests.
 */
#include "ExtMessagesUnit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

// The UTF-8 result can be compared with the plain literals below and printed readably by a failing
// expectation.
std::string S(const QString &text)
{
    return text.toStdString();
}

// A copy of what the handler saw: the message itself comes by reference, so its fields are taken
// while the handler runs.
struct Got {
    TMessageType type;
    std::string shortText;
    std::string fullText;
    bool onGui;
};

// Collects what reaches a handlers list, and on which thread.
struct Listener {
    std::vector<Got> messages;
    TProgressController progress;
    std::vector<bool> busy;
    // Sticky: one delivery off the GUI thread leaves it false for good. It is atomic because
    // exactly that failure would write it from the worker while the test thread reads it.
    std::atomic<bool> allOnGui {true};

    void Attach(TMessageHandlers &handlers)
    {
        // The handler captures this and is not removed here, so the handlers must not be sent a
        // message once the listener is destroyed.
        handlers.Add(this, [this](TMessageData &message) {
            allOnGui = allOnGui && IsGuiThread();
            if (auto *simple = dynamic_cast<TSimpleMessage *>(&message))
                messages.push_back(
                    {simple->MessageType(), S(simple->Short()), S(simple->Full()), IsGuiThread()});
            else if (auto *b = dynamic_cast<TBusyMessage *>(&message))
                busy.push_back(b->Busy());
            // The controller gets each message, whatever its type; progress counts and steps match
            // neither cast above and are seen through the controller alone.
            progress.DoMessage(message);
        });
    }
};

// A task whose work, parameter check and parameters are functions.
class Job : public TMessagedTask {
public:
    // Both functions succeed unless a test replaces them, so a test sets just the part it is
    // about.
    std::function<bool(Job &)> work = [](Job &) { return true; };
    std::function<bool(QStringList &)> check = [](QStringList &) { return true; };
    QString params;
    // Tells a run refused by the parameter check (0) from one whose work started and failed (1).
    int worked = 0;

    explicit Job(const QString &name, TTask *parent = nullptr) : TMessagedTask(parent) { SetName(name); }

protected:
    bool Work() override
    {
        // Counted before the call, so work that throws still counts as one.
        ++worked;
        return work(*this);
    }
    bool CheckParams(QStringList &list) override { return check(list); }
    QString GetParams() const override { return params; }
};

// Not derived from std::exception, so it carries no message text; the report is expected to show
// "?" for the type and an empty message.
struct Unknown { };

// A position never falls when work is added: a step advances it by its share of the way still
// left, not by current divided by count.
TEST(ExtMessagesProgress, PositionMovesOverTheRemainingWork)
{
    TProgressController controller;
    EXPECT_EQ(S(controller.Text()), "Нет задач");
    controller.Reset(10);
    EXPECT_EQ(S(controller.Text()), "нет задач");
    controller.IncCurrent(5);
    controller.IncCurrent(5);
    EXPECT_DOUBLE_EQ(controller.Position(), 1.0);
    // The count of 10 is already reached, so the extra 5 are dropped and the current value stays
    // 10.
    controller.IncCurrent(5);
    EXPECT_DOUBLE_EQ(controller.Position(), 1.0);
    EXPECT_EQ(controller.Current(), 10);

    controller.Reset(4);
    controller.IncCurrent(2);
    EXPECT_DOUBLE_EQ(controller.Position(), 0.5);
    // The count becomes 8 with 2 done and the position at 0.5, so 6 are left for the other half.
    // Three steps are half of those: 0.5 + 0.5 * 3 / 6 = 0.75, where a plain ratio would give 5 /
    // 8.
    controller.IncCount(4);
    controller.IncCurrent(3);
    EXPECT_DOUBLE_EQ(controller.Position(), 0.75);
    EXPECT_EQ(controller.GetPosition(1000), 750);
    controller.IncCurrent(-3); // ignored
    controller.IncCount(-100); // ignored
    EXPECT_DOUBLE_EQ(controller.Position(), 0.75);
    controller.IncCurrent(100); // cut to what is left
    EXPECT_DOUBLE_EQ(controller.Position(), 1.0);

    // With true the message starts a new count of 8, so 2 steps give 0.25. With false, further
    // down, another 8 are added to make 16, and the missing text leaves the caption alone.
    controller.Process(TProgressCount(8, true, QStringLiteral("Загрузка")));
    controller.Process(TProgressStep(2));
    EXPECT_DOUBLE_EQ(controller.Position(), 0.25);
    EXPECT_EQ(S(controller.Text()), "Загрузка");
    controller.Process(TProgressCount(8, false));
    EXPECT_EQ(controller.Count(), 16);
    EXPECT_EQ(S(controller.Text()), "Загрузка");
}

TEST(ExtMessagesTask, PathsAndMessagesReachEveryAncestor)
{
    TSharedPtr<Job> root = MakeShared<Job>(QStringLiteral("Импорт"));
    TSharedPtr<Job> child = MakeShared<Job>(QStringLiteral("Файлы"), root.get());
    TSharedPtr<Job> grandchild = MakeShared<Job>(QStringLiteral("Чтение"), child.get());
    EXPECT_EQ(S(grandchild->GetTaskPath()), "Импорт\\Файлы\\Чтение");
    // The short path keeps the first and last names and puts ".." for what lies between; with two
    // names or one there is nothing to leave out.
    EXPECT_EQ(S(grandchild->GetTaskPath_Short()), "Импорт\\..\\Чтение");
    EXPECT_EQ(S(child->GetTaskPath_Short()), "Импорт\\Файлы");
    EXPECT_EQ(S(root->GetTaskPath_Short()), "Импорт");

    Listener atRoot;
    atRoot.Attach(root->Handlers());
    grandchild->SendMessage(TMessageType::mtWarning, QStringLiteral("пропуск"),
                            QStringLiteral("The task skipped a file"));
    ASSERT_EQ(atRoot.messages.size(), 1u);
    EXPECT_EQ(atRoot.messages[0].shortText, "Импорт\\..\\Чтение: пропуск");
    // The plain word "task" is no placeholder: the path is added as a line.
    EXPECT_EQ(atRoot.messages[0].fullText, "The task skipped a file\r\nTask=Импорт\\Файлы\\Чтение");
    // The placeholder is replaced by the full path, and then no separate path line is added.
    grandchild->SendMessage(TMessageType::mtInfo, QStringLiteral("x"), QStringLiteral("В %task%"));
    EXPECT_EQ(atRoot.messages[1].fullText, "В Импорт\\Файлы\\Чтение");

    // Once an ancestor is gone the forwarding stops, and the path no longer
    // names it.
    child.reset();
    grandchild->SendMessage(TMessageType::mtInfo, QStringLiteral("y"));
    EXPECT_EQ(atRoot.messages.size(), 2u);
    EXPECT_EQ(S(grandchild->GetTaskPath()), "Чтение");
    // The middle task is gone but the root still lives, so the stop state does not depend on the
    // chain of parents being whole.
    EXPECT_FALSE(grandchild->TestStop());
    root.reset();
    EXPECT_TRUE(grandchild->TestStop()); // a root that is gone has stopped
}

TEST(ExtMessagesTask, StopIsReported)
{
    TSharedPtr<Job> root = MakeShared<Job>(QStringLiteral("Корень"));
    TSharedPtr<Job> child = MakeShared<Job>(QStringLiteral("Дочь"), root.get());
    Listener listener;
    listener.Attach(root->Handlers());
    EXPECT_FALSE(child->TestStop());
    EXPECT_TRUE(listener.messages.empty());
    root->Stop();
    // The messages come from the TestStop calls, not from Stop: the child asks first and its
    // message is first. Its text says the stop came from the owner task, the root's own text does
    // not.
    EXPECT_TRUE(child->TestStop());
    EXPECT_TRUE(root->TestStop());
    ASSERT_EQ(listener.messages.size(), 2u);
    EXPECT_EQ(listener.messages[0].shortText, "Корень\\Дочь: выполнение прервано");
    EXPECT_EQ(listener.messages[0].fullText,
              "Выполнение задачи Корень\\Дочь прервано рекурсивно из задачи-владельца.");
    EXPECT_EQ(listener.messages[1].fullText, "Выполнение задачи Корень прервано.");
}

TEST(ExtMessagesTask, RunOutcomesAreWorded)
{
    // A null check or work keeps the default of the task, which succeeds.
    struct Case {
        const char *what;
        std::function<bool(QStringList &)> check;
        std::function<bool(Job &)> work;
        bool result;
        int worked;
        TMessageType type;
        const char *shortText;
        const char *fullText;
    };
    const Case cases[] = {
        {"parameter errors",
         [](QStringList &list) {
             list << QStringLiteral("нет файла") << QStringLiteral("нет папки");
             return false;
         },
         nullptr, false, 0, TMessageType::mtError, "Т: ошибки в параметра задачи",
         "В параметрах задачи \"Т\" выявлены следующие ошибки:\r\nнет файла\r\nнет папки\r\n\r\n"
         "Выполнение задачи невозможно!"},
        {"parameter warnings",
         [](QStringList &list) {
             // Entries in the list with a true result are warnings: they are reported and the work
             // still runs. With false the same list is errors and the work is not started.
             list << QStringLiteral("а") << QStringLiteral("б");
             return true;
         },
         nullptr, true, 1, TMessageType::mtWarning, "Т: предупреждения в параметра задачи",
         "В параметрах задачи \"Т\" выявлены следующие предупреждения:\r\nа\r\nб"},
        {"work not done", nullptr, [](Job &) { return false; }, false, 1, TMessageType::mtWarning,
         "Т: выполнение задачи не завершено",
         "Выполнение задачи \"Т\" не завершено. См. предыдущие сообщения. Параметры задачи:\r\nx=1"},
        {"work failed", nullptr, [](Job &) -> bool { throw std::invalid_argument("плохой аргумент"); }, false,
         1, TMessageType::mtError, "Т: сгенерировано исключение",
         "При выполнении задачи \"Т\" произошла ошибка и было сгенерировано исключение "
         "std::invalid_argument, "
         "сообщение:\r\nплохой аргумент\r\nПараметры задачи:\r\nx=1"},
        {"something else thrown", nullptr, [](Job &) -> bool { throw Unknown(); }, false, 1,
         TMessageType::mtError, "Т: сгенерировано исключение",
         "При выполнении задачи \"Т\" произошла ошибка и было сгенерировано исключение ?, "
         "сообщение:\r\n\r\n"
         "Параметры задачи:\r\nx=1"},
    };
    for (const Case &c : cases) {
        TSharedPtr<Job> job = MakeShared<Job>(QStringLiteral("Т"));
        job->params = QStringLiteral("x=1");
        if (c.check)
            job->check = c.check;
        if (c.work)
            job->work = c.work;
        Listener listener;
        listener.Attach(job->Handlers());
        // Work that throws must come back as a false result plus one error message; an exception
        // escaping Execute would fail the test.
        EXPECT_EQ(job->Execute(), c.result) << c.what;
        EXPECT_EQ(job->worked, c.worked) << c.what;
        ASSERT_EQ(listener.messages.size(), 1u) << c.what;
        EXPECT_EQ(listener.messages[0].type, c.type) << c.what;
        EXPECT_EQ(listener.messages[0].shortText, c.shortText) << c.what;
        EXPECT_EQ(listener.messages[0].fullText, c.fullText) << c.what;
    }

    // Skipping the check runs the work even when the check would fail.
    TSharedPtr<Job> job = MakeShared<Job>(QStringLiteral("Т"));
    job->check = [](QStringList &) { return false; };
    job->SetSkipParamCheck(true);
    EXPECT_TRUE(job->Execute());
    EXPECT_EQ(job->worked, 1);
    // An empty name falls back to the C++ type name, so the expected text changes if this class or
    // its namespace is renamed.
    EXPECT_EQ(S(MakeShared<Job>(QString())->GetName()), "(anonymous namespace)::Job");
}

TEST(ExtMessagesTask, MessagesOfAWorkerThreadArriveOnTheGuiThread)
{
    TSharedPtr<Job> job = MakeShared<Job>(QStringLiteral("Фон"));
    job->work = [](Job &self) {
        self.SendBusyBegin();
        self.SendProgressCount(4, true, QStringLiteral("старт"));
        // Four steps of 1 fill the count of 4. Just the last has the show flag, so it alone adds a
        // simple message, which makes two with the one sent below.
        for (int i = 0; i < 4; ++i)
            self.SendProgressStep(1, QString(), i == 3);
        self.SendMessage(TMessageType::mtInfo, QStringLiteral("готово"));
        self.SendBusyEnd();
        return true;
    };
    Listener listener;
    listener.Attach(job->Handlers());
    // The thread gets a raw pointer, so the job and the listener have to outlive it; the join
    // below ensures that before the results are read.
    TTaskThread thread(job.get());
    thread.Run();
    JoinThread(&thread); // serves the calls of the worker meanwhile
    EXPECT_TRUE(job->Result());
    EXPECT_TRUE(listener.allOnGui);
    EXPECT_EQ(listener.busy, (std::vector<bool> {true, false}));
    EXPECT_DOUBLE_EQ(listener.progress.Position(), 1.0);
    EXPECT_EQ(S(listener.progress.Text()), "Фон");
    ASSERT_EQ(listener.messages.size(), 2u);
    EXPECT_EQ(listener.messages[0].shortText, "Фон"); // the shown step
    EXPECT_EQ(listener.messages[1].shortText, "Фон: готово");
}

} // namespace
