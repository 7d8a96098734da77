/*
 * Builds objects that keep changing while the gallery is open, so that its windows have something
 * to show. A timer writes log records, the scheduler and the commands run on their own settings,
 * and an endless task reports progress from a worker thread. The constructor starts everything;
 * the destructor has to stop the task before it can wait for the thread.
 */
#include "GalleryLive.h"

#include <FrmProgressUnit.h>
#include <MessagesFrmUnit.h>

#include <QDir>
#include <QThread>

namespace {

// Work that never ends until it is stopped: twenty steps, again and again.
class TSampleTask : public TMessagedTask {
public:
    TSampleTask() { SetName(QStringLiteral("Пример")); }

protected:
    bool Work() override
    {
        for (int round = 1;; ++round) {
            SendProgressCount(20, true, QStringLiteral("Обработка пакета %1").arg(round));
            for (int step = 0; step < 20; ++step) {
                // The only way out of the loop. It is tested before each step, so a stop takes
                // effect after about 80 ms at most, and a round of twenty steps lasts about 1.6 s.
                if (TestStop())
                    return false;
                QThread::msleep(80);
                SendProgressStep(1);
            }
        }
    }
};

} // namespace

TGalleryLive::TGalleryLive(const QString &folder, QObject *parent) : QObject(parent)
{
    const QString logFile = QDir(folder).filePath(QStringLiteral("галерея.log"));
    // An earlier run that ended, then the one being written.
    QByteArray earlierMarker;
    {
        // Writes a session dated yesterday. The block ends this logger before the next one opens
        // the same file; only its marker is kept.
        TLogger earlier;
        earlier.SetFileName(logFile);
        earlier.SetSessionDate(QDateTime::currentDateTime().addDays(-1));
        earlier.Init();
        earlier.Write(TMessageType::mtInfo, QStringLiteral("Программа запущена"), QString());
        earlier.Write(TMessageType::mtWarning, QStringLiteral("Мало места на диске"),
                      QStringLiteral("На диске осталось 120 МБ"));
        earlierMarker = earlier.Marker();
    }
    FLogger = std::make_unique<TLogger>();
    FLogger->SetFileName(logFile);
    // The two sessions share one file, so their markers must differ. A new marker is generated
    // after a short pause until it does, and before Init() starts the session.
    while (FLogger->Marker() == earlierMarker) {
        QThread::msleep(2);
        FLogger->GenMarker();
    }
    FLogger->Init();
    FLogTimer.setInterval(1500);
    connect(&FLogTimer, &QTimer::timeout, this, &TGalleryLive::WriteRecord);
    FLogTimer.start();

    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        const char *name;
        TScheduleType type;
        int minute, hour, day, month;
        bool enabled;
    } schedules[] = {
        {"Резервная копия", stEveryDay, 0, 8, 1, 1, true},
        {"Отчёт за неделю", stEveryWeek, 30, 17, 5, 1, true},
        {"Обмен данными", stInterval, 0, 2, 0, 1, true},
        {"Обновление каталога", stFixedDate, 0, 12, 1, 1, false},
    };
    for (const auto &s : schedules) {
        TSchedule *schedule = FScheduler.Schedules().AddNew(now);
        // Keeps the fixed date ahead of now. addMonths() stays within the month: from 31 January
        // it gives the last day of February.
        const QDate date = now.date().addMonths(1);
        schedule->SetValues(false, now, QDateTime(), true, s.type, s.minute, s.hour,
                            s.type == stFixedDate ? date.day() : s.day, date.month(), date.year());
        schedule->SetName(QString::fromUtf8(s.name));
        schedule->SetEnabled(s.enabled);
    }
    FScheduler.SetActive(true);

    TCommand *mail = FCommands.AddNew(QStringLiteral("Проверить почту"), [this] {
        FMessages.DoMessage(TMessageType::mtInfo, QStringLiteral("Новых писем нет"), QString());
    });
    mail->SetCategory(QStringLiteral("Обмен"));
    mail->SetPeriodic(true);
    mail->SetInterval(0.25);
    TCommand *report = FCommands.AddNew(QString(), [this] {
        FMessages.DoMessage(TMessageType::mtWarning, QStringLiteral("Отчёт пуст"),
                            QStringLiteral("За выбранный период нет данных"));
    });
    report->SetCategory(QStringLiteral("Отчёты"));
    report->SetPeriodic(true);
    report->SetInterval(2.5);
    FCommands.AddNew(QStringLiteral("Сжать базу данных"), [] { QThread::msleep(300); });
    FCommands.StartTimer();

    FMessages.Add(this, MessagesFrmReceiver());

    FTask = MakeShared<TSampleTask>();
    // The thread gets a bare pointer; FTask keeps the task alive and must outlast the thread.
    FThread = std::make_unique<TTaskThread>(FTask.get());
    FThread->Run();
}

TGalleryLive::~TGalleryLive()
{
    // The work ends only when stopped, so without this call the wait in the next line would not
    // end.
    FTask->Stop();
    FThread.reset();
}

void TGalleryLive::Watch(TFrmProgress *window)
{
    // The mutex goes along with the receiver because the messages are sent from the worker thread.
    FTask->Handlers().Add(window, window->Receiver(), window->Mutex());
}

void TGalleryLive::WriteRecord()
{
    ++FRecord;
    // Repeats every five records: 1, 2 and 4 are information, 3 is an error, 5 a warning, then 8
    // an error and 10 a warning. At 1.5 s a record, a cycle takes 7.5 s.
    switch (FRecord % 5) {
    case 0:
        FLogger->Write(TMessageType::mtWarning, QStringLiteral("Ответ сервера задержан"),
                       QStringLiteral("Сервер ответил через 12 с (запись %1)").arg(FRecord));
        break;
    case 3:
        FLogger->Write(TMessageType::mtError, QStringLiteral("Ошибка обмена"),
                       QStringLiteral("Соединение разорвано (запись %1)").arg(FRecord));
        break;
    default:
        FLogger->Write(TMessageType::mtInfo, QStringLiteral("Обработан пакет %1").arg(FRecord), QString());
        break;
    }
}
