#include "FrmProgressUnit.h"

#include <GuiEdge.h>
#include <KBusy.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include <memory>

TFrmProgress::TFrmProgress(QWidget *owner) : QWidget(owner, Qt::Window), FMutex(new TMutex)
{
    setWindowTitle(QStringLiteral("Прогресс"));
    resize(420, 130);

    GroupBox1 = new QGroupBox(QStringLiteral("Состояние"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    LblAction = new QLabel(QStringLiteral("Формирование запроса"), GroupBox1);
    LblAction->setObjectName(QStringLiteral("LblAction"));
    LblTaskCount = new QLabel(QStringLiteral("Количество задач в очереди: 0"), GroupBox1);
    LblTaskCount->setObjectName(QStringLiteral("LblTaskCount"));
    ProgressBar1 = new QProgressBar(GroupBox1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    auto *group = new QVBoxLayout(GroupBox1);
    group->addWidget(LblAction);
    group->addWidget(LblTaskCount);
    group->addWidget(ProgressBar1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
}

TFrmProgress::~TFrmProgress()
{
    // Handlers that still refer to the window find its mutex dead; a message
    // served while waiting for it is not shown any more.
    FDying = true;
    FMutex->Die();
}

TMessageTransmitNotify TFrmProgress::Receiver()
{
    return [this](TMessageData &message) { Transmit(message); };
}

void TFrmProgress::Transmit(TMessageData &message)
{
    const auto *progress = dynamic_cast<const TProgressMess *>(&message);
    if (!progress || FDying)
        return;
    if (IsGuiThread()) {
        Show(*progress);
        return;
    }
    // Posted, not waited for: a worker that waited here would hold the
    // window's mutex, which the window's destruction waits for.
    std::shared_ptr<const TProgressMess> copy;
    if (const auto *step = dynamic_cast<const TProgressStep *>(progress))
        copy = std::make_shared<TProgressStep>(step->Step(), step->Text());
    else if (const auto *count = dynamic_cast<const TProgressCount *>(progress))
        copy = std::make_shared<TProgressCount>(count->Count(), count->Reset(), count->Text());
    else
        copy = std::make_shared<TProgressMess>(progress->Text());
    QMetaObject::invokeMethod(
        this,
        [this, copy] {
            if (!FDying)
                RunAtGuiEdge([&] { Show(*copy); });
        },
        Qt::QueuedConnection);
}

void TFrmProgress::Show(const TProgressMess &message)
{
    FController.Process(message);
    const int position = FController.GetPosition(ProgressBar1->maximum());
    if (position != ProgressBar1->value())
        ProgressBar1->setValue(position);
    LblAction->setText(FController.Text() + QLatin1String(" (") + QString::number(FController.Current())
                       + QStringLiteral(" из ") + QString::number(FController.Count()) + u')');
    // Repaint during the work, but not for every message of a fast one; a
    // message that comes meanwhile is shown without processing events
    // again, and the window may be closed or destroyed by the user meanwhile.
    if (FProcessing
        || (FSinceRepaint.isValid() && FSinceRepaint.elapsed() < TBusyOperation::RepaintIntervalMs))
        return;
    const QPointer<TFrmProgress> self(this);
    FProcessing = true;
    QCoreApplication::processEvents();
    if (self) {
        FProcessing = false;
        FSinceRepaint.start();
    }
}
