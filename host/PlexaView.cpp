/*
 * Creates views, puts them into the Views of their application object and takes them out again
 * when they are released or destroyed. GetInstance chooses between a new view and a kept one, and
 * new ones come from CreateInstance, which sets App before the view enters the list and CreateOpt
 * runs.
 */
#include "PlexaView.h"

#include "PlexaUnit.h"

#include <GuiEdge.h>

#include <QShowEvent>

TPlexaView *TPlexaViewClass::CreateInstance(TPlexa &app) const
{
    std::unique_ptr<TPlexaView> view = Construct();
    view->FApp = &app;
    TPlexaView *created = app.Views().Add(std::move(view));
    created->CreateOpt();
    return created;
}

TPlexaView::TPlexaView()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

TPlexaView::~TPlexaView()
{
    // The view is already being destroyed, so release() drops the ownership that Extract hands
    // back; otherwise the unique_ptr would delete the view a second time.
    if (FApp)
        FApp->Views().Extract(this).release();
}

void TPlexaView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        RunAtGuiEdge([this] { FormShow(); });
}

TPlexaView *TPlexaView::GetInstance(const TPlexaViewClass &viewClass, TPlexa &app)
{
    return viewClass.CreateInstance(app);
}

void TPlexaView::ReleaseView()
{
    hide();
    if (FApp) {
        FApp->Views().Extract(this).release();
        // The destructor runs later, from deleteLater; with no application set it leaves Views
        // alone, which the view has already left.
        FApp = nullptr;
    }
    deleteLater();
}

void TPlexaView::RefreshView()
{
    FastRefreshView();
}

TPlexaView *TPlexaView_KeepAlive::GetInstance(const TPlexaViewClass &viewClass, TPlexa &app)
{
    if (TPlexaView *view = app.Views().Find(viewClass))
        return view;
    return viewClass.CreateInstance(app);
}

void TPlexaViewClasses::Add(TPlexaViewClass &viewClass)
{
    const qint32 priority = viewClass.GetPriority();
    int index = 0;
    while (index < Count() && Items(index)->GetPriority() <= priority)
        ++index;
    Insert(index, &viewClass);
}

TPlexaViewClass *TPlexaViewClasses::FindByClass(const QString &className) const
{
    return FindIf(
        [&className](const TPlexaViewClass *viewClass) { return viewClass->ClassName() == className; });
}

TPlexaViewClass *TPlexaViewClasses::FindByName(const QString &viewName) const
{
    return FindIf(
        [&viewName](const TPlexaViewClass *viewClass) { return viewClass->GetViewName() == viewName; });
}

TPlexaView *TPlexaViewList::Find(const TPlexaViewClass &viewClass) const
{
    return FindIf([&viewClass](const TPlexaView *view) { return viewClass.IsClassOf(*view); });
}
