// Actions: named operations of the plug-ins, shown in menus and tool bars
// through their menu paths and run by name from other plug-ins.
//
//     TPlexaAction *show = app.Actions().AddNew(QStringLiteral("PartsTree.Show"));
//     show->SetViewClassName(QStringLiteral("TFrmPartsTree"));
//     show->Paths() << QStringLiteral("Главное меню\\Вид(priority=100)\\Каталог(priority=0;image=PartsTree.Show)");
//
//     TPlexaAction *open = app.Actions().AddNew(QStringLiteral("PartsHotSpot.TreeDblClick"));
//     open->SetOnExec([this](TPlexa &, QObject *) { return OpenDrawing(); });
//     open->SetOnCheckEnabled([this](TPlexa &) { return CheckEnvPicture(); });
#pragma once

#include "PlexaActionTree.h"

#include <KContnrs.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;
class QWidget;
class TPlexa;

// Runs an action; true when it was carried out.
using TPlexaExecNotify = std::function<bool(TPlexa &app, QObject *sender)>;
// A visible or enabled test.
using TPlexaStateNotify = std::function<bool(TPlexa &app)>;
// Makes the widget that stands for an action in a tool bar in place of a
// button (a find box, say), parented to the tool bar.
using TPlexaToolWidgetFactory = std::function<QWidget *(QWidget *parent)>;

class TPlexaAction {
public:
    TPlexaAction(const QString &name, TPlexa *app);
    virtual ~TPlexaAction();
    TPlexaAction(const TPlexaAction &) = delete;
    TPlexaAction &operator=(const TPlexaAction &) = delete;

    // The menu paths, in the order given. Several modules may add paths.
    QStringList &Paths() { return FPaths; }
    const QStringList &Paths() const { return FPaths; }
    // Unique; compared exactly, letter case included.
    const QString &Name() const { return FName; }
    TPlexa *App() const { return FApp; }

    const TPlexaExecNotify &OnExec() const { return FOnExec; }
    void SetOnExec(TPlexaExecNotify handler) { FOnExec = std::move(handler); }
    const TPlexaStateNotify &OnCheckVisible() const { return FOnCheckVisible; }
    void SetOnCheckVisible(TPlexaStateNotify handler) { FOnCheckVisible = std::move(handler); }
    const TPlexaStateNotify &OnCheckEnabled() const { return FOnCheckEnabled; }
    void SetOnCheckEnabled(TPlexaStateNotify handler) { FOnCheckEnabled = std::move(handler); }

    // The class name of the view that executing the action shows; may be empty.
    const QString &ViewClassName() const { return FViewClassName; }
    void SetViewClassName(const QString &className) { FViewClassName = className; }

    // The tool-bar widget of the action; none for a plain button.
    const TPlexaToolWidgetFactory &ToolWidget() const { return FToolWidget; }
    void SetToolWidget(TPlexaToolWidgetFactory factory) { FToolWidget = std::move(factory); }

    // A handler or a view class is set.
    bool isExecutable() const;
    bool CheckVisible() const;
    // Executable, and the enabled test (if any) passes.
    bool CheckEnabled() const;

    // The handler's result, or whether there is a view class when there is no
    // handler; on true the view class (if any) is shown.
    bool Exec(QObject *sender);
    // What menu items and tool buttons call: Exec.
    virtual bool DoExec(QObject *sender);

private:
    QStringList FPaths;
    QString FName;
    TPlexaExecNotify FOnExec;
    TPlexaStateNotify FOnCheckVisible;
    TPlexaStateNotify FOnCheckEnabled;
    TPlexaToolWidgetFactory FToolWidget;
    TPlexa *FApp;
    QString FViewClassName;
};

// The actions of an application object, owned, in order of registration,
// and the tree their menu paths build.
class TPlexaActions : public TTypedObjectList<TPlexaAction> {
public:
    explicit TPlexaActions(TPlexa *app);
    ~TPlexaActions() override;

    TPlexa *App() const { return FApp; }
    // The top level of the action tree; empty until MakeTree.
    TPlexaActionTree &Tree() { return *FTree; }

    // The action of that name; a new one (App set, appended) when there is none.
    TPlexaAction *AddNew(const QString &name);
    // The action named exactly name, or none.
    TPlexaAction *Find(const QString &name) const;
    // Runs the named action; false when there is no such action.
    bool Execute(const QString &name, QObject *sender);

    // Rebuilds Tree from every action's paths, actions in registration order.
    void MakeTree();

private:
    TPlexa *FApp;
    std::unique_ptr<TPlexaActionTree> FTree;
};
