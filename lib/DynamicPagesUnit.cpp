/*
 * Manages pages made of a sheet, often a tab, and the forms docked in it. Removing a page closes
 * its forms one by one, and a form that refuses stops the removal and keeps the page. A page may
 * name one closer form, whose own closing takes the whole page along; an event filter catches it.
 * Closing a form can run foreign code that deletes forms or pages, so QPointers are checked after
 * such calls.
 */
#include "DynamicPagesUnit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTabWidget>

namespace {

// The tab widget that shows sheet as a tab (its parent is the tab widget's
// stack), or none.
QTabWidget *TabsOf(QWidget *sheet)
{
    QWidget *stack = sheet->parentWidget();
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

} // namespace

// TDynamicPage ----------------------------------------------------------------

TDynamicPage::TDynamicPage(QWidget *sheet, const void *mainObject)
    : FMainObject(mainObject), FSheet(sheet) { }

TDynamicPage::~TDynamicPage()
{
    // Takes the event filter off the form, which may outlive the page.
    SetCloserForm(nullptr);
    if (FPages)
        FPages->Extract(this).release();
}

QList<QWidget *> TDynamicPage::Forms() const
{
    QList<QWidget *> forms;
    for (const QPointer<QWidget> &form : FForms) {
        if (form)
            forms << form;
    }
    return forms;
}

void TDynamicPage::DockForm(QWidget *form, TAlign align)
{
    if (!FSheet)
        return;
    ::DockForm(form, FSheet, align);
    if (!FForms.contains(form))
        FForms << form;
}

bool TDynamicPage::RemovePage()
{
    const QPointer<TDynamicPage> self(this);
    // Last docked form first. Forms closed before a refusal stay closed, and only the others
    // remain on the page.
    while (!FForms.isEmpty()) {
        const QPointer<QWidget> form = FForms.last();
        if (form) {
            const bool closer = form == FCloserForm;
            // Without the filter, this close is not taken by eventFilter as the user closing the
            // page, which would start a removal inside this one. A refusal puts the filter back.
            if (closer)
                SetCloserForm(nullptr);
            if (!form->close()) {
                if (self && closer && form)
                    SetCloserForm(form);
                return false;
            }
            if (!self)
                return true;
        }
        // A form deleted elsewhere leaves a null entry, which is dropped here without a close.
        FForms.removeAll(form);
    }
    if (FSheet) {
        // removeTab only takes the tab away and does not delete the sheet, so the sheet is hidden
        // and deleted separately.
        if (QTabWidget *tabs = TabsOf(FSheet))
            tabs->removeTab(tabs->indexOf(FSheet));
        FSheet->hide();
        // Later: the call may come from a control on the sheet.
        FSheet->deleteLater();
        // From here on DockForm does nothing and FindByPage no longer matches this page.
        FSheet = nullptr;
    }
    return true;
}

bool TDynamicPage::DoClose()
{
    if (!RemovePage())
        return false;
    delete this;
    return true;
}

void TDynamicPage::SetCloserForm(QWidget *form)
{
    if (FCloserForm)
        FCloserForm->removeEventFilter(this);
    FCloserForm = form;
    if (form)
        form->installEventFilter(this);
}

bool TDynamicPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FCloserForm || event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    const QPointer<TDynamicPage> self(this);
    const QPointer<QWidget> form(FCloserForm);
    // The form's own close handling answers first.
    form->removeEventFilter(this);
    QCoreApplication::sendEvent(form, event);
    if (!self)
        return true;
    if (!form) {
        FCloserForm = nullptr;
        return true;
    }
    if (!event->isAccepted()) {
        // The form refused to close, so the page stays and keeps watching it.
        form->installEventFilter(this);
        return true;
    }
    // The form goes with its close; the rest of the page follows.
    FCloserForm = nullptr;
    // Taken out first, or RemovePage would close the form a second time while its close is still
    // running.
    FForms.removeAll(form);
    // The close in progress reads this attribute after the event and then deletes the form.
    form->setAttribute(Qt::WA_DeleteOnClose);
    // If another form refuses, the page stays with the remaining forms and no closer form.
    if (RemovePage() && self)
        delete this;
    return true;
}

// TDynamicPages ---------------------------------------------------------------

TDynamicPages::~TDynamicPages()
{
    // Each page reaches back through FPages when it is destroyed, so the pages go while this list
    // is still whole.
    Clear();
}

TDynamicPage *TDynamicPages::Add(QWidget *sheet, const void *mainObject)
{
    if (!sheet)
        return nullptr;
    TDynamicPage *page =
        TTypedObjectList<TDynamicPage>::Add(std::make_unique<TDynamicPage>(sheet, mainObject));
    // Lets the page take itself out of the list when it is deleted directly.
    page->FPages = this;
    return page;
}

TDynamicPage *TDynamicPages::AddNew(QTabWidget *owner, const void *mainObject, const QString &caption)
{
    auto *sheet = new QWidget;
    // addTab makes the sheet a descendant of the tab widget, where TabsOf later finds it.
    owner->addTab(sheet, caption);
    return Add(sheet, mainObject);
}

TDynamicPage *TDynamicPages::FindByMainObject(const void *mainObject) const
{
    return FindIf([&](const TDynamicPage *page) { return page->FMainObject == mainObject; });
}

TDynamicPage *TDynamicPages::FindByMainObjectAndTag(const void *mainObject, int tag) const
{
    return FindIf(
        [&](const TDynamicPage *page) { return page->FMainObject == mainObject && page->FTag == tag; });
}

TDynamicPage *TDynamicPages::FindByPage(const QWidget *sheet) const
{
    // A removed page has a null FSheet, so a null argument could match it without this check.
    return sheet ? FindIf([&](const TDynamicPage *page) { return page->FSheet == sheet; }) : nullptr;
}

TDynamicPage *TDynamicPages::FindByTag(int tag) const
{
    return FindIf([&](const TDynamicPage *page) { return page->FTag == tag; });
}

bool TDynamicPages::Remove(TDynamicPage *page)
{
    return Contains(page) && page->DoClose();
}

template<class Pred> void TDynamicPages::RemoveIf(Pred pred)
{
    // Collected first, since removal changes the list and may delete other matching pages, whose
    // pointers then turn null.
    QList<QPointer<TDynamicPage>> matching;
    for (TDynamicPage *page : *this) {
        if (pred(page))
            matching << page;
    }
    for (const QPointer<TDynamicPage> &page : matching) {
        if (page)
            Remove(page);
    }
}

void TDynamicPages::RemoveByMainObject(const void *mainObject)
{
    RemoveIf([&](const TDynamicPage *page) { return page->FMainObject == mainObject; });
}

void TDynamicPages::RemoveByMainObjectAndTag(const void *mainObject, int tag)
{
    RemoveIf([&](const TDynamicPage *page) { return page->FMainObject == mainObject && page->FTag == tag; });
}

void TDynamicPages::RemoveByPage(const QWidget *sheet)
{
    if (TDynamicPage *page = FindByPage(sheet))
        Remove(page);
}

bool TDynamicPages::RemovePages()
{
    QList<QPointer<TDynamicPage>> pages;
    for (TDynamicPage *page : *this)
        pages << page;
    for (const QPointer<TDynamicPage> &page : pages) {
        try {
            if (page)
                Remove(page);
        } catch (...) {
            // A page that fails to close stays, with its forms reachable.
        }
    }
    // Refusals show up only here: if one of three pages stays open, the count is 1 and the result
    // false.
    return Count() == 0;
}
