// Back and forward through what the main window showed: each step is a view
// and the catalogue's current values at the time (the tree item, the
// drawing's position, the detail, the document, the manufacturer), so going
// back shows the view again on the item and the position it was left on.
//
// The state of the step shown is taken again before every key press and
// mouse click, so that when an input shows another view, the step it leaves
// keeps the state the user saw, not the values the input has just changed.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <vector>

class TEnvList;
class TPlexaViewClass;
class TViewController;
class QWidget;

class TViewHistory : public QObject {
    Q_OBJECT

public:
    // At most this many steps are kept; the oldest go first.
    static constexpr int MaxSteps = 100;

    // Watches the application's input; the mouse's back and forward buttons
    // step when they are pressed in window.
    TViewHistory(TViewController &controller, QWidget &window);
    ~TViewHistory() override;

    // The controller showed a view of viewClass: a new step after the one
    // shown (the steps after it are dropped) unless the view and the values
    // are those of the step shown. Steps taken by Back and Forward add none.
    void Shown(const TPlexaViewClass &viewClass);

    bool CanGoBack() const { return FIndex > 0; }
    bool CanGoForward() const { return FIndex + 1 < int(FSteps.size()); }
    // Show the previous or next step; false when there is none.
    bool Back();
    bool Forward();

    int Count() const { return int(FSteps.size()); }
    int Index() const { return FIndex; }

Q_SIGNALS:
    // Steps were added or the shown step changed.
    void Changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TValue {
        qint32 value = 0;
        bool assigned = false;
        bool operator==(const TValue &) const = default;
    };
    using TValues = QHash<QString, TValue>;
    struct TStep {
        const TPlexaViewClass *viewClass;
        TValues values;
    };

    TEnvList *Env() const;
    TValues Snapshot() const;
    void Restore(const TValues &values) const;
    // Takes the state of the step shown again.
    void Remember();
    bool Go(int index);

    TViewController &FController;
    QWidget &FWindow;
    std::vector<TStep> FSteps;
    int FIndex = -1;
    bool FStepping = false;
};
