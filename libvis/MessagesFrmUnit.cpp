/*
 * Shows program messages in one shared window that gathers them until the user closes it.
 * DoMessage brings a call to the GUI thread, where ShowMessage fills the texts, picks the layout
 * and raises FCount. Closing goes through Reset, which empties the window and wakes the threads
 * blocked in WaitThread. FCount is used on the GUI thread by the code here, while FIdle, guarded
 * by FWaitLock, tells other threads the same thing.
 */
#include "MessagesFrmUnit.h"

#include <KEdit.h>
#include <KThreads2.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

namespace {

constexpr int FormWidth = 420;
constexpr int Margin = 8;
constexpr int PictureSize = 48;

QPointer<TMessagesFrm> &Instance()
{
    // The QPointer turns null when the window is deleted, so MessagesFrm can tell that it needs a
    // new one.
    static QPointer<TMessagesFrm> instance;
    return instance;
}

// Deletes the window while the application still exists (at its end, or
// when its destructor begins).
void DestroyInstance()
{
    // May run more than once, as it is registered in two places; after the first time the pointer
    // is null and delete does nothing.
    delete Instance().data();
}

QPixmap TypePicture(TMessageType type, const QStyle *style)
{
    // Indexed by the numeric value of TMessageType, so the order here has to follow that
    // enumeration.
    static const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxWarning};
    QPixmap picture(PictureSize, PictureSize);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    const QPixmap icon = style->standardIcon(pictures[static_cast<int>(type)]).pixmap(32, 32);
    painter.drawPixmap((PictureSize - icon.width()) / 2, (PictureSize - icon.height()) / 2, icon);
    return picture;
}

} // namespace

TMessagesFrm::TMessagesFrm() : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Сообщение"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(Margin, Margin, PictureSize, PictureSize);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    SetTooltipColours(Memo1);
    Memo1->setGeometry(2 * Margin + PictureSize, Margin, FormWidth - 3 * Margin - PictureSize, PictureSize);

    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setGeometry(Margin, 2 * Margin + PictureSize, FormWidth - 2 * Margin, 160);

    BitBtn1 = new QPushButton(QStringLiteral("Ок"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Подробно"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *button : {BitBtn1, BitBtn2})
        button->resize(qMax(100, button->sizeHint().width()), button->sizeHint().height());

    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn2, &QPushButton::clicked, this, &TMessagesFrm::ShowFull);
    setFixedWidth(FormWidth);
    ShowShort();
}

void TMessagesFrm::DoMessage(TMessageType type, const QString &shortText, const QString &fullText)
{
    if (!IsGuiThread()) {
        // The lambda captures by reference, which relies on CallOnGuiThread returning only after
        // the lambda has run.
        CallOnGuiThread([&] { ShowMessage(type, shortText, fullText); });
        return;
    }
    ShowMessage(type, shortText, fullText);
}

void TMessagesFrm::ShowMessage(TMessageType type, const QString &shortText, const QString &fullText)
{
    const QString full = fullText.isEmpty() ? shortText : fullText;
    Memo1->setPlainText(shortText);
    if (Memo2->document()->isEmpty())
        Memo2->setPlainText(full);
    else
        Memo2->appendPlainText(full);
    if (static_cast<int>(type) != FShownType) {
        FShownType = static_cast<int>(type);
        Image1->setPixmap(TypePicture(type, style()));
    }
    // FCount still excludes this message: the first one gets the short layout, the second switches
    // to the full one, and later ones leave the layout alone.
    if (FCount == 0)
        ShowShort();
    else if (FCount == 1)
        ShowFull();
    ++FCount;
    {
        const std::lock_guard lock(FWaitLock);
        FIdle = false;
    }

    if (isHidden()) {
        if (const QWidget *main = QApplication::activeWindow(); main && main != this)
            move(main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
        show();
    }
    Memo2->verticalScrollBar()->setValue(Memo2->verticalScrollBar()->maximum());
    // Show at once, also while the program is busy; a message that arrives
    // meanwhile is shown without processing events again.
    if (FProcessing)
        return;
    // Processing events can run anything, including the deletion of this window, so the member is
    // touched afterwards only if the window still exists.
    const QPointer<TMessagesFrm> self(this);
    FProcessing = true;
    QCoreApplication::processEvents();
    if (self)
        FProcessing = false;
}

void TMessagesFrm::ShowShort()
{
    Memo2->hide();
    // The details button is offered only when the full text says more than the short one.
    BitBtn2->setVisible(Memo1->toPlainText() != Memo2->toPlainText());
    // bottom() is the last row inside the picture, hence the + 1: 55 + 1 + 16 puts the buttons at
    // 72.
    const int top = Image1->geometry().bottom() + 1 + 16;
    BitBtn1->move(FormWidth / 2 - BitBtn1->width() - Margin / 2, top);
    BitBtn2->move(FormWidth / 2 + Margin / 2, top);
    if (BitBtn2->isHidden())
        BitBtn1->move((FormWidth - BitBtn1->width()) / 2, top);
    setFixedHeight(BitBtn1->geometry().bottom() + 1 + 14);
}

void TMessagesFrm::ShowFull()
{
    BitBtn2->hide();
    Memo2->show();
    // Memo2 starts at 64 and is 160 high, so this is 224; the button goes to 240 and 14 pixels
    // stay free below it.
    const int memoBottom = Memo2->geometry().bottom() + 1;
    BitBtn1->move((FormWidth - BitBtn1->width()) / 2, memoBottom + 16);
    setFixedHeight(memoBottom + BitBtn1->height() + 30);
}

void TMessagesFrm::Reset()
{
    Memo1->clear();
    Memo2->clear();
    FCount = 0;
    {
        const std::lock_guard lock(FWaitLock);
        FIdle = true;
    }
    FClosed.notify_all();
}

void TMessagesFrm::closeEvent(QCloseEvent *event)
{
    // Hidden, not destroyed: the next message starts afresh.
    Reset();
    QWidget::closeEvent(event);
}

void TMessagesFrm::WaitMain()
{
    const QPointer<TMessagesFrm> self(this);
    // self is tested first on each turn, because the events just processed may have deleted the
    // window.
    while (self && FCount > 0 && isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 100);
}

void TMessagesFrm::WaitThread()
{
    if (IsGuiThread()) {
        WaitMain();
        return;
    }
    std::unique_lock lock(FWaitLock);
    // Returns at once if the window is idle; the condition also guards against wakeups without a
    // Reset.
    FClosed.wait(lock, [this] { return FIdle; });
}

TMessagesFrm *MessagesFrm()
{
    if (!IsGuiThread()) {
        TMessagesFrm *window = nullptr;
        CallOnGuiThread([&] { window = MessagesFrm(); });
        return window;
    }
    QPointer<TMessagesFrm> &instance = Instance();
    if (!instance) {
        instance = new TMessagesFrm;
        qAddPostRoutine(DestroyInstance);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, &DestroyInstance);
    }
    return instance;
}

TMessageNotify MessagesFrmReceiver()
{
    const QPointer<TMessagesFrm> window(MessagesFrm());
    return [window](TMessageType type, const QString &shortText, const QString &fullText) {
        // The window is checked inside the call on the GUI thread, where it is also deleted, so it
        // cannot vanish between the check and its use.
        CallOnGuiThread([&] {
            if (window)
                window->DoMessage(type, shortText, fullText);
        });
    };
}
