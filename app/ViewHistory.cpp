/*
 * Keeps a linear list of steps and an index to the one shown. Shown appends a step when the
 * controller reports a view. Back and Forward pass through Go, which saves the step being left,
 * writes the target's values into the environment and asks the controller for its view. FStepping
 * is set while that view is shown, so that Shown adds no step for it.
 */
#include "ViewHistory.h"

#include <EnvUnit.h>
#include <GuiEdge.h>
#include <PlexaUnit.h>
#include <PlexaView.h>
#include <ViewController.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QWidget>

TViewHistory::TViewHistory(TViewController &controller, QWidget &window)
    : FController(controller), FWindow(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

TViewHistory::~TViewHistory() = default;

// Null while the controller has no application; Snapshot is then empty and Restore does nothing.
TEnvList *TViewHistory::Env() const
{
    return FController.App() ? &FController.App()->Env() : nullptr;
}

TViewHistory::TValues TViewHistory::Snapshot() const
{
    TValues values;
    if (const TEnvList *env = Env()) {
        for (const TEnv *item : *env) {
            if (const auto *integer = dynamic_cast<const TEnvInteger *>(item))
                values.insert(integer->Name(), {integer->Value(), integer->Assigned()});
        }
    }
    return values;
}

void TViewHistory::Restore(const TValues &values) const
{
    TEnvList *env = Env();
    if (!env)
        return;
    // A name that is gone or no longer an integer is skipped; integers absent from the snapshot
    // keep their present value.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (auto *integer = dynamic_cast<TEnvInteger *>(env->Find(it.key()))) {
            integer->SetValue(it->value);
            integer->SetAssigned(it->assigned);
        }
    }
}

void TViewHistory::Remember()
{
    if (FIndex >= 0)
        FSteps[size_t(FIndex)].values = Snapshot();
}

void TViewHistory::Shown(const TPlexaViewClass &viewClass)
{
    if (FStepping)
        return;
    TValues values = Snapshot();
    if (FIndex >= 0) {
        TStep &shown = FSteps[size_t(FIndex)];
        if (shown.viewClass == &viewClass && shown.values == values)
            return;
    }
    // With steps 0 to 4 and FIndex 2, steps 3 and 4 go and the new one becomes 3. At FIndex -1 the
    // list is empty and nothing is erased.
    FSteps.erase(FSteps.begin() + (FIndex + 1), FSteps.end());
    FSteps.push_back({&viewClass, std::move(values)});
    if (int(FSteps.size()) > MaxSteps)
        FSteps.erase(FSteps.begin());
    FIndex = int(FSteps.size()) - 1;
    Q_EMIT Changed();
}

bool TViewHistory::Back()
{
    return CanGoBack() && Go(FIndex - 1);
}

bool TViewHistory::Forward()
{
    return CanGoForward() && Go(FIndex + 1);
}

bool TViewHistory::Go(int index)
{
    // Must come before FIndex moves, or the present values would overwrite those of the step being
    // opened.
    Remember();
    FIndex = index;
    const TStep &step = FSteps[size_t(index)];
    Restore(step.values);
    {
        // The rollback clears the flag even when ShowView throws.
        const QScopedValueRollback stepping(FStepping, true);
        FController.ShowView(*step.viewClass);
    }
    Q_EMIT Changed();
    return true;
}

bool TViewHistory::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
        // The mouse's own back and forward buttons, anywhere in the window.
        if (const auto button = static_cast<QMouseEvent *>(event)->button();
            (button == Qt::BackButton || button == Qt::ForwardButton) && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == &FWindow) {
            if (!FStepping)
                RunAtGuiEdge([this, button] { button == Qt::BackButton ? Back() : Forward(); });
            return true;
        }
        [[fallthrough]];
    case QEvent::MouseButtonDblClick:
        if (!FStepping)
            Remember();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
