/*
 * Keeps a context number on a widget as a dynamic property and turns F1 into a help request. An
 * event filter on the application object catches the key and passes the receiving widget to
 * ShowHelpFor, which searches up the parents for a number and asks THelpManager to show it.
 * InstallHelpKey does nothing before an application object exists.
 */
#include "HelpContext.h"

#include "HelpManager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

constexpr char ContextProperty[] = "helpContext";

class THelpKeyFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Key events reach the window object first and then the focused
        // widget; only the widget has a context.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !widget)
            return false;
        ShowHelpFor(widget);
        return true;
    }
};

} // namespace

void SetHelpContext(QWidget *widget, int context)
{
    widget->setProperty(ContextProperty, context);
}

int HelpContext(const QWidget *widget)
{
    // An unset property gives an invalid QVariant, whose toInt is 0, the same as no context.
    return widget->property(ContextProperty).toInt();
}

int FindHelpContext(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (const int context = HelpContext(widget))
            return context;
    }
    return 0;
}

bool ShowHelpFor(const QWidget *widget)
{
    THelpManager &help = THelpManager::Instance();
    const int context = FindHelpContext(widget);
    return context ? help.ShowContext(context) : help.ShowTableOfContents();
}

void InstallHelpKey()
{
    static QPointer<THelpKeyFilter> filter;
    // The application owns the filter, so the QPointer turns null when the application is
    // destroyed and a later one can get its own filter.
    if (filter || !qApp)
        return;
    filter = new THelpKeyFilter(qApp);
    qApp->installEventFilter(filter);
}

#include "HelpContext.moc"
