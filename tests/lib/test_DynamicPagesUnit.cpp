/*
 * Checks pages that are created at run time in a tab widget, belong to a main object and hold
 * docked forms. Removing a page asks its forms to close, and a form that refuses keeps the page
 * and its sheet. It also works the other way: closing the form set as closer removes the page,
 * provided the other forms agree. The test form counts how often it was asked, which shows who was
 * asked and that nobody was asked twice. Closed forms are deleted later, so the tests run the
 * pending deletions before they look whether a form is gone.
 */
#include "DynamicPagesUnit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTabWidget>

namespace {

// A form that may refuse to close, as an unsaved document does when its
// user chooses Cancel.
class TForm : public QWidget {
    Q_OBJECT
public:
    // Tests switch this to play the user's answer; closeQueries counts refused and accepted
    // requests alike.
    bool refuse = false;
    int closeQueries = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closeQueries;
        event->setAccepted(!refuse);
    }
};

// Runs the deferred deletions of widgets.
void DeleteLater()
{
    // No event loop runs in these tests, so widgets given to deleteLater stay alive until this
    // call. The null receiver means the events of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class DynamicPages : public ::testing::Test {
protected:
    TForm *Dock(TDynamicPage *page)
    {
        auto *form = new TForm;
        form->resize(200, 100);
        page->DockForm(form, alClient);
        return form;
    }

    // The tab widget stands above the list of pages and so outlives it. The two integers serve
    // only through their addresses, as two different main objects.
    QTabWidget tabs;
    TDynamicPages pages;
    const int a = 1, b = 2;
};

TEST_F(DynamicPages, PagesAreFoundByObjectTagAndSheetAndRemovedAllForOneObject)
{
    // A null first argument adds nothing and gives null.
    EXPECT_EQ(pages.Add(nullptr, &a), nullptr);
    EXPECT_EQ(pages.Count(), 0);

    TDynamicPage *a1 = pages.AddNew(&tabs, &a, QStringLiteral("Первый"));
    TDynamicPage *a2 = pages.AddNew(&tabs, &a, QStringLiteral("Второй"));
    TDynamicPage *b1 = pages.AddNew(&tabs, &b, QStringLiteral("Третий"));
    a2->SetTag(7);
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Первый"));
    // Two pages belong to this object; the search gives the one added first, and the tag is needed
    // to reach the other.
    EXPECT_EQ(pages.FindByMainObject(&a), a1);
    EXPECT_EQ(pages.FindByMainObjectAndTag(&a, 7), a2);
    EXPECT_EQ(pages.FindByMainObjectAndTag(&b, 7), nullptr);
    EXPECT_EQ(pages.FindByTag(7), a2);
    EXPECT_EQ(pages.FindByPage(tabs.widget(2)), b1);
    EXPECT_EQ(a1->Pages(), &pages);

    const QPointer<TForm> form = Dock(a2);
    pages.RemoveByMainObject(&a);
    EXPECT_EQ(pages.Count(), 1);
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Третий"));
    // The form was asked once and can still be read here, because its deletion is only pending.
    EXPECT_EQ(form->closeQueries, 1);
    DeleteLater();
    EXPECT_TRUE(form.isNull());

    // A page destroyed directly leaves its list; its sheet stays.
    delete b1;
    EXPECT_EQ(pages.Count(), 0);
    EXPECT_EQ(tabs.count(), 1);
}

TEST_F(DynamicPages, ClosingTheCloserFormClosesThePageUnlessTheFormRefuses)
{
    TDynamicPage *page = pages.AddNew(&tabs, &a, QStringLiteral("Документ"));
    QWidget *sheet = page->Sheet();
    const QPointer<TForm> closer = Dock(page);
    const QPointer<TForm> other = Dock(page);
    page->SetCloserForm(closer);
    // Shown so that the checks of isVisible below mean something: a form inside a hidden window is
    // not visible.
    tabs.show();

    // The closer's refusal ends the matter at once: the page stays and the other form is not even
    // asked.
    closer->refuse = true;
    EXPECT_FALSE(closer->close());
    EXPECT_EQ(pages.Count(), 1);
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_EQ(closer->parentWidget(), sheet);
    EXPECT_TRUE(closer->isVisible());
    EXPECT_EQ(other->closeQueries, 0);

    // Another form of the page that refuses keeps the page; the closer has
    // gone with its own close.
    closer->refuse = false;
    other->refuse = true;
    EXPECT_TRUE(closer->close());
    // One request was refused and one accepted; the page did not ask the closer again while it was
    // closing.
    EXPECT_EQ(closer->closeQueries, 2);
    EXPECT_EQ(pages.Count(), 1);
    EXPECT_TRUE(other->isVisible());
    DeleteLater();
    EXPECT_TRUE(closer.isNull());

    other->refuse = false;
    // The remaining form takes over as closer, and with nobody left to refuse, its close removes
    // page and sheet.
    page->SetCloserForm(other);
    EXPECT_TRUE(other->close());
    EXPECT_EQ(pages.Count(), 0);
    EXPECT_EQ(tabs.count(), 0);
    DeleteLater();
    EXPECT_TRUE(other.isNull());
}

TEST_F(DynamicPages, AFormNoLongerCloserClosesByItselfOnly)
{
    TDynamicPage *page = pages.AddNew(&tabs, &a);
    TForm *former = Dock(page);
    page->SetCloserForm(former);
    // Null takes the role away again, so closing the form is a plain close, asked once, and the
    // page stays.
    page->SetCloserForm(nullptr);
    EXPECT_EQ(page->CloserForm(), nullptr);
    EXPECT_TRUE(former->close());
    EXPECT_EQ(former->closeQueries, 1);
    EXPECT_EQ(pages.Count(), 1);
    EXPECT_EQ(tabs.count(), 1);
}

TEST_F(DynamicPages, RemovingAllPagesKeepsThoseWhoseFormsRefuse)
{
    TDynamicPage *kept = pages.AddNew(&tabs, &a, QStringLiteral("Не сохранён"));
    TForm *unsaved = Dock(kept);
    TForm *saved = Dock(kept);
    unsaved->refuse = true;
    pages.AddNew(&tabs, &b);
    Dock(pages.AddNew(&tabs, &b));

    // False tells that at least one page stayed. The refusal does not stop the rest: both pages of
    // the other object are gone, one with a form and one without.
    EXPECT_FALSE(pages.RemovePages());
    ASSERT_EQ(pages.Count(), 1);
    EXPECT_EQ(pages.Items(0), kept);
    EXPECT_EQ(tabs.count(), 1);
    // Forms close from the last docked one; the refusing one keeps its place.
    EXPECT_EQ(saved->closeQueries, 1);
    // The form docked last was closed and left the list before the first one refused, so a page
    // that is kept may have lost some of its forms.
    EXPECT_EQ(kept->Forms(), QList<QWidget *> {unsaved});
    EXPECT_EQ(unsaved->parentWidget(), kept->Sheet());

    unsaved->refuse = false;
    EXPECT_TRUE(pages.Remove(kept));
    EXPECT_EQ(tabs.count(), 0);
}

} // namespace

#include "test_DynamicPagesUnit.moc"
