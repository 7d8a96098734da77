// The drawing reports: their actions and enabling, the title block, the
// specification's rows and the drawing, run through the quick actions,
// the find-drawing dialog and the drawing view's print menu.
#include "HotSpotViewTestSupport.h"

#include <DmHotSpotReportsUnit.h>
#include <EnvUnit.h>
#include <FbTestRelay.h>
#include <FbTestSample.h>
#include <FbTestServer.h>
#include <FrmPartsHotSpotUnit.h>
#include <FrmPartsReportsUnit.h>
#include <PartsBaseUnit.h>
#include <PartsHotSpotViewUnit.h>
#include <PlexaAction.h>
#include <PlexaModule.h>
#include <ReportDocument.h>
#include <ReportPreview.h>

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>

using namespace FbTestSample;

namespace {

class HotSpotReportsTest : public THotSpotViewTest {
protected:
    HotSpotReportsTest()
    {
        // The base class has already filled and opened the catalogue here. A module that did not
        // start is reported with its name and message, so the cause stands next to the failures
        // that follow from it.
        for (const TPlexaModuleFailure &failure : PlexaModuleFailures())
            ADD_FAILURE() << failure.Module.toStdString() << ": " << failure.Message.toStdString();
        EXPECT_TRUE(DmHotSpotReports);
        // A detail without code4 (NULL, not empty).
        Db.Exec(QStringLiteral("update detail set code4 = null where id_detail = ?"), {RingDetail});
    }

    static void SetCatItem(int item, bool assigned = true)
    {
        // The flag is set last, so it ends as the caller asked whatever setting the value does to
        // it. An item that is set but not assigned counts as no current item.
        PartsHotSpotViewPlugin->CatItem().SetValue(item);
        PartsHotSpotViewPlugin->CatItem().SetAssigned(assigned);
    }

    // Null when no view is shown or when the current one is of another class, so a false Manager()
    // means that no report came up.
    TFrmPartsReports *Manager() const { return qobject_cast<TFrmPartsReports *>(Controller.Current()); }

    // The prepared pages of the report shown, as their texts.
    std::vector<QStringList> ShownPages() const
    {
        // Stays empty when no report is shown. Items with empty text are left out, so an index
        // into a page's list counts only the texts that can be read there.
        std::vector<QStringList> pages;
        if (const TFrmPartsReports *view = Manager())
            for (const TPreparedPage &page : view->Preview()->Prepared().pages) {
                QStringList texts;
                for (const TPreparedItem &item : page.items)
                    if (item.kind == TPreparedItem::Kind::Text && !item.text.isEmpty())
                        texts << item.text;
                pages.push_back(texts);
            }
        return pages;
    }

    // The first page's picture.
    QImage ShownPicture() const
    {
        // Needs a report on display with at least one page, as Manager() is not checked here. A
        // picture item without an image gives a null image, while a page with no picture item at
        // all fails the test.
        for (const TPreparedItem &item : Manager()->Preview()->Prepared().pages.at(0).items)
            if (item.kind == TPreparedItem::Kind::Picture)
                return item.image;
        ADD_FAILURE() << "no picture";
        return {};
    }

    static bool Enabled(const char *action)
    {
        // The name must be that of a registered action, since the result of Find is used at once.
        return Catalog->Actions().Find(QString::fromUtf8(action))->CheckEnabled();
    }
};

TEST_F(HotSpotReportsTest, QuickActionsNeedADrawingAndTheCurrentItem)
{
    for (const char *action :
         {"Report.Image.FastShow", "Report.Spec.FastShow", "Report.ImageAndSpec.FastShow"}) {
        SCOPED_TRACE(action);
        // The engine item has no drawing, so the action is disabled; the liner item has one. With
        // the same item but no assigned flag, Execute returns false and no report appears.
        SetCatItem(EngineItem);
        EXPECT_FALSE(Enabled(action));
        SetCatItem(LinerItem);
        EXPECT_TRUE(Enabled(action));
        SetCatItem(LinerItem, false);
        EXPECT_FALSE(Catalog->Actions().Execute(QString::fromUtf8(action), nullptr));
        EXPECT_FALSE(Manager());
    }
    // The loop has left the current item unassigned, yet these actions stay enabled: they ask for
    // the drawing in a dialog of their own.
    for (const char *action : {"Report.Image.Show", "Report.Spec.Show", "Report.ImageAndSpec.Show"})
        EXPECT_TRUE(Enabled(action)) << action;
}

TEST_F(HotSpotReportsTest, CancellingTheFindDrawingDialogShowsNoReport)
{
    int dialogs = 0;
    // Replaces the default answer, which would fail the test, and counts the requests, so that a
    // second dialog would be noticed.
    Answer = [&dialogs](const DialogRequest &) {
        ++dialogs;
        return int(QDialog::Rejected);
    };
    // True tells that the action ran, not that a report was shown: cancelling the dialog still
    // counts as a run.
    EXPECT_TRUE(Catalog->Actions().Execute(QStringLiteral("Report.Spec.Show"), nullptr));
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(Manager());
}

TEST_F(HotSpotReportsTest, SpecificationListsTheCalloutsInPositionOrder)
{
    SetCatItem(LinerItem);
    ASSERT_TRUE(Catalog->Actions().Execute(QStringLiteral("Report.Spec.FastShow"), nullptr));
    const std::vector<QStringList> pages = ShownPages();
    ASSERT_EQ(pages.size(), 1u);
    const QStringList &texts = pages[0];
    ASSERT_GE(texts.size(), 2);
    // The title block comes first, each value followed by its label, so index 2 is the group's
    // name and index 1 the label of the title.
    EXPECT_EQ(texts[0], QStringLiteral("1002010 - Гильза цилиндра"));
    EXPECT_EQ(texts[2], QStringLiteral("Блок цилиндров"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Полный номер детали")));
    // The "Поз." column (4 units right of the margin, 48 wide): position 1
    // in both options and with detail 3, then position 2; the link spot 3
    // is no row.
    QStringList positions;
    // Picks the column by its place: a left edge of 22 is the margin of 18 plus 4. The heading has
    // the same rectangle edges, so it is the first entry of the list. A change to the report's
    // layout must be followed here.
    for (const TPreparedItem &item : Manager()->Preview()->Prepared().pages[0].items)
        if (item.kind == TPreparedItem::Kind::Text && item.rect.left() == 22 && item.rect.width() == 48)
            positions << item.text;
    EXPECT_EQ(positions,
              (QStringList {QStringLiteral("Поз."), QStringLiteral("1"), QStringLiteral("1"),
                            QStringLiteral("1"), QStringLiteral("2")}));
    // A NULL code4 leaves the number readable.
    EXPECT_TRUE(texts.contains(QStringLiteral(" 5320-1002020- "))) << texts.join(u'|').toStdString();
    // The spaces at both ends belong to the printed text. The list is searched for whole strings,
    // so they cannot be left out.
    EXPECT_TRUE(texts.contains(QStringLiteral(" Кольцо уплотнительное ")));
    EXPECT_EQ(texts.last(), QStringLiteral("Страница 1"));
    EXPECT_EQ(Manager()->Preview()->Prepared().pages[0].layout.orientation(), QPageLayout::Landscape);
}

TEST_F(HotSpotReportsTest, ADrawingThatCannotBeDecodedLeavesThePictureEmptyAfterAnotherRun)
{
    SetCatItem(LinerItem);
    // The first run puts a real picture into the report, so that the second would show it again if
    // the report kept anything from the run before.
    ASSERT_TRUE(Catalog->Actions().Execute(QStringLiteral("Report.Image.FastShow"), nullptr));
    EXPECT_FALSE(ShownPicture().isNull());
    EXPECT_EQ(Manager()->Preview()->ZoomMode(), TReportZoom::WholePage);

    // Drawing 2 has no picture bytes.
    SetCatItem(HousingItem);
    // A missing picture does not stop the report: the action succeeds and the page is prepared
    // with its title block.
    ASSERT_TRUE(Catalog->Actions().Execute(QStringLiteral("Report.Image.FastShow"), nullptr));
    // The picture item is still on the page, only its image is null; had it been absent,
    // ShownPicture would have failed the test.
    EXPECT_TRUE(ShownPicture().isNull());
    const std::vector<QStringList> pages = ShownPages();
    ASSERT_EQ(pages.size(), 1u);
    // The full list shows that no text of the liner's report is left over and that the page number
    // starts at 1 again.
    EXPECT_EQ(pages[0],
              (QStringList {QStringLiteral("1601 - Картер сцепления"), QStringLiteral("иллюстрация"),
                            QStringLiteral("Сцепление"), QStringLiteral("группа"),
                            QStringLiteral("Картер сцепления"), QStringLiteral("модельная применяемость"),
                            QStringLiteral("Страница 1")}));
}

TEST_F(HotSpotReportsTest, ThePrintMenuOfTheDrawingViewShowsBothReportsInOneDocument)
{
    TFrmPartsHotSpot &view = ShowItem(LinerItem);
    // Opens the menu as the button would; popup returns at once, whereas exec would wait for a
    // choice.
    view.Reports()->popup(QPoint(10, 10));
    QStringList captions;
    for (const QAction *action : view.Reports()->actions())
        captions << action->text();
    EXPECT_EQ(captions,
              (QStringList {QStringLiteral("Иллюстрация"), QStringLiteral("Спецификация"),
                            QStringLiteral("Иллюстрация и спецификация")}));
    // The last entry is the one for both reports, as the list of captions has just shown.
    // Triggering an action from code does not close the menu, so it is hidden by hand.
    view.Reports()->actions().last()->trigger();
    view.Reports()->hide();

    ASSERT_TRUE(Manager());
    const TPreparedReport &prepared = Manager()->Preview()->Prepared();
    ASSERT_EQ(prepared.pages.size(), 2u);
    // Each part keeps its own page orientation inside the one document: the drawing upright, the
    // specification lying.
    EXPECT_EQ(prepared.pages[0].layout.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(prepared.pages[1].layout.orientation(), QPageLayout::Landscape);
    const std::vector<QStringList> pages = ShownPages();
    EXPECT_EQ(pages[0].last(), QStringLiteral("Страница 1"));
    // The page numbers run on from the drawing to the specification and do not start again with
    // the second part.
    EXPECT_EQ(pages[1].last(), QStringLiteral("Страница 2"));
    // A document of both parts opens at two pages, while a drawing alone opens at the whole page.
    // The checked menu entry has to agree with the zoom in use.
    EXPECT_EQ(Manager()->Preview()->ZoomMode(), TReportZoom::TwoPages);
    EXPECT_TRUE(Manager()->MScale2Pages()->isChecked());
}

// On a server across a network the drawing with its parts list costs a
// few round trips: the enabling check, the picture, the title block read
// once for both parts, and the parts list's rows; the pages are those of
// the local file.
TEST_F(HotSpotReportsTest, ThroughARelayTheDrawingAndItsSpecificationCostAFewRoundTrips)
{
    SetCatItem(LinerItem);
    ASSERT_TRUE(Catalog->Actions().Execute(QStringLiteral("Report.ImageAndSpec.FastShow"), nullptr));
    // Kept by value, because closing the view takes the prepared report with it.
    const std::vector<QStringList> local = ShownPages();
    const QSize picture = ShownPicture().size();
    // The views and the module's connection go first, then the test's own, so that the file is at
    // rest when it is copied.
    Close();
    Db.Close();
    TFbTestServer &server = TFbTestServer::Instance();
    const QString copy =
        QDir(server.DataDir())
            .filePath(QStringLiteral("reports-%1.fdb").arg(QCoreApplication::applicationPid()));
    // QFile::copy does not overwrite, so a leftover of the same name has to go first. The process
    // id in the name keeps test programs running side by side apart.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(Db.Path(), copy));

    TFbTestRelay relay;
    Open(relay, copy);
    // Opening resets the shared values, so the current item must be set again.
    SetCatItem(LinerItem);
    // The reader attaches and prepares its statements.
    ASSERT_TRUE(Catalog->Actions().Execute(QStringLiteral("Report.ImageAndSpec.FastShow"), nullptr));
    // Drops the round trips of the first run, so that only the repeated report is measured against
    // the limit of four.
    relay.ResetCounts();
    ASSERT_TRUE(Catalog->Actions().Execute(QStringLiteral("Report.ImageAndSpec.FastShow"), nullptr));
    EXPECT_LE(relay.TakeCounts().roundTrips, 4);
    EXPECT_EQ(ShownPages(), local);
    EXPECT_EQ(ShownPicture().size(), picture);
    // Disconnects before the copy is deleted, as the server would otherwise still have the file
    // open.
    Close();
    QFile::remove(copy);
}

} // namespace
