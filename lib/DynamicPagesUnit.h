// Tab pages that a window creates at run time, one per thing it shows.
//
// A TDynamicPage ties a tab sheet to the object it shows (identity only,
// never dereferenced) and a tag, keeps the forms docked into the sheet, and
// can close the page together with them. A closer form closes the page
// when it closes itself. Forms are asked to close first: one that refuses
// (an unsaved document whose user chose Cancel) keeps the page, its sheet
// and its place in it.
#pragma once

#include "KContnrs.h"
#include "KEdit.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QTabWidget;
class TDynamicPages;

class TDynamicPage : public QObject {
    Q_OBJECT
public:
    TDynamicPage(QWidget *sheet, const void *mainObject);
    // Takes the page out of its list and gives the closer form its own close
    // handling back; the sheet and its forms stay.
    ~TDynamicPage() override;

    const void *MainObject() const { return FMainObject; }
    QWidget *Sheet() const { return FSheet; }
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    TDynamicPages *Pages() const { return FPages; }
    QWidget *CloserForm() const { return FCloserForm; }
    // The forms docked into the page that still exist, in docking order.
    QList<QWidget *> Forms() const;

    // Docks form into the sheet with its present size and aligns it (nothing
    // once the sheet is gone).
    void DockForm(QWidget *form, TAlign align);
    // Closes the docked forms, the last one first, then removes and destroys
    // the sheet. False when a form refused to close: the page, its sheet and
    // the forms not yet closed stay.
    bool RemovePage();
    // RemovePage, then destroys the page; false (page kept) when refused.
    bool DoClose();
    // The form whose closing closes the page; none gives the previous one its
    // own close handling back.
    void SetCloserForm(QWidget *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TDynamicPages;

    const void *FMainObject;
    QPointer<QWidget> FSheet;
    int FTag = 0;
    TDynamicPages *FPages = nullptr;
    QPointer<QWidget> FCloserForm;
    QList<QPointer<QWidget>> FForms;
};

// The pages of a window, in order of creation; owns them.
class TDynamicPages : public TTypedObjectList<TDynamicPage> {
public:
    TDynamicPages() = default;
    ~TDynamicPages() override;

    // A page for an existing sheet; none without a sheet.
    TDynamicPage *Add(QWidget *sheet, const void *mainObject);
    // A new sheet as a tab of owner, with its page.
    TDynamicPage *AddNew(QTabWidget *owner, const void *mainObject, const QString &caption = QString());

    TDynamicPage *FindByMainObject(const void *mainObject) const;
    TDynamicPage *FindByMainObjectAndTag(const void *mainObject, int tag) const;
    TDynamicPage *FindByPage(const QWidget *sheet) const;
    TDynamicPage *FindByTag(int tag) const;

    // RemovePage, then destroys the page; false (page kept) when refused.
    bool Remove(TDynamicPage *page);
    void RemoveByMainObject(const void *mainObject);
    void RemoveByMainObjectAndTag(const void *mainObject, int tag);
    void RemoveByPage(const QWidget *sheet);
    // Removes every page it can: errors are ignored, a page whose forms
    // refuse to close stays. True when no page stays.
    bool RemovePages();

private:
    template<class Pred> void RemoveIf(Pred pred);
};
