/*
 * Checks that an exception thrown by a slot, a timer callback or an event handler ends as an error
 * box, with the program still usable. TErrorBoxes answers each box and keeps its text, while
 * TFailingForm supplies the handlers that throw. The last test covers errors that have no box to
 * go to: it installs its own Qt message handler and compares the logged lines.
 */
#include <GuiEdge.h>
#include <KDialogs.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <stdexcept>

namespace {

// Records the error boxes shown instead of showing them.
class TErrorBoxes {
public:
    TErrorBoxes()
        : FScope([this](const DialogRequest &request) {
              // Checked inside the answerer, so a box of another type fails the test that raised
              // it.
              EXPECT_EQ(request.type, mtError);
              Texts.append(request.text);
              return static_cast<int>(mrOk);
          })
    {
    }

    // Declared before FScope: members are built in this order and destroyed in reverse, so the
    // list exists as long as the answerer can append to it.
    QStringList Texts;

private:
    TDialogAnswererScope FScope;
};

class TFailingForm : public QWidget {
    Q_OBJECT

public:
    int Calls = 0;
    bool Fail = true;
    QString Seen;

    void Act()
    {
        // Counted before the throw, so failed calls count too; the timer test waits on this.
        ++Calls;
        if (Fail)
            throw std::runtime_error("соединение потеряно");
    }
    void Take(const QString &text) { Seen = text; }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        // The signature of an event handler is fixed by Qt, so its body is wrapped here, not the
        // handler itself as in connect().
        RunAtGuiEdge([this] { Act(); });
    }
};

} // namespace

TEST(GuiEdge, SlotShowsTheErrorAndStaysUsable)
{
    TErrorBoxes boxes;
    TFailingForm form;
    QPushButton button(&form);
    QObject::connect(&button, &QPushButton::clicked, &form, GuiEdge(&form, &TFailingForm::Act));

    button.click();
    EXPECT_EQ(boxes.Texts, QStringList {QStringLiteral("соединение потеряно")});
    form.Fail = false;
    button.click();
    // Two calls but one box: the connection outlived the first error.
    EXPECT_EQ(form.Calls, 2);
    EXPECT_EQ(boxes.Texts.size(), 1);
}

TEST(GuiEdge, TimerAndEventHandlerShowTheError)
{
    TErrorBoxes boxes;
    TFailingForm form;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &form, GuiEdge([&form] { form.Act(); }));
    timer.start(0);
    QElapsedTimer waited;
    waited.start();
    // Ends at the first call or after 5 seconds, so a timer that doesn't fire fails the checks
    // below instead of hanging the run.
    while (form.Calls == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents();
    EXPECT_EQ(boxes.Texts.size(), 1);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &press);
    EXPECT_EQ(form.Calls, 2);
    EXPECT_EQ(boxes.Texts.size(), 2);
}

TEST(GuiEdge, PassesTheSignalArgumentsTheSlotTakes)
{
    TErrorBoxes boxes;
    TFailingForm form;
    QLineEdit edit;
    QObject::connect(&edit, &QLineEdit::textChanged, &form, GuiEdge(&form, &TFailingForm::Take));
    edit.setText(QStringLiteral("абв"));
    EXPECT_EQ(form.Seen, QStringLiteral("абв"));
    EXPECT_TRUE(boxes.Texts.isEmpty());
}

TEST(GuiEdge, ErrorsWithoutTextGetAGeneralMessage)
{
    TErrorBoxes boxes;
    // An int has no what() and the runtime_error has an empty one; both end in the same general
    // text. The result tells whether the action finished, so the empty lambda gives true and adds
    // no third text.
    EXPECT_FALSE(RunAtGuiEdge([] { throw 42; }));
    EXPECT_FALSE(RunAtGuiEdge([] { throw std::runtime_error(""); }));
    EXPECT_TRUE(RunAtGuiEdge([] {}));
    EXPECT_EQ(boxes.Texts, QStringList(2, QStringLiteral("Неизвестная ошибка")));
}

namespace {

// At namespace scope because a Qt message handler is a plain function and can't capture.
QStringList Logged;

void KeepWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        Logged << message;
}

} // namespace

TEST(GuiEdge, ErrorsNobodyCanBeShownGoToTheLog)
{
    Logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
    for (const auto &fail : std::initializer_list<std::function<void()>> {
             [] { throw std::runtime_error("Диск заполнен"); }, [] { throw 42; }}) {
        try {
            fail();
        } catch (...) {
            // Takes no exception argument, so it has to be called while the exception is still
            // being handled.
            LogCurrentError("task failed:");
        }
    }
    // The handler is process-wide, so the previous one goes back before the checks.
    qInstallMessageHandler(previous);
    EXPECT_EQ(Logged,
              (QStringList {QStringLiteral("task failed: Диск заполнен"),
                            QStringLiteral("task failed: Неизвестная ошибка")}));
}

#include "test_GuiEdge.moc"
