// The drawing view on the demo catalogue of catalog-demo: an assembly with
// callouts and links opens with blue callouts and green links; a click on a
// callout turns it red and fills the parts list and the property panel.
#include "HotSpotViewTestSupport.h"

#include <DemoCatalogueFiles.h>
#include <DetailPropList.h>
#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbQuery.h>
#include <FrmPartsHotSpotUnit.h>
#include <HotSpotViewUnit.h>
#include <PartsHotSpotPlugin.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <array>
#include <utility>

namespace {

// Works on a private copy of the demo catalogue, opened before a test body runs and closed after
// it. The static helpers search the catalogue by SQL for an item that suits the test instead of
// naming fixed ids, and give 0 when there is none, so a test has to assert on the id before it
// shows the item.
class FrmPartsHotSpotDemoTest : public THotSpotViewFixture {
protected:
    // FDir belongs to this class, so it is already built when this body runs; a base constructor
    // could not use it yet.
    FrmPartsHotSpotDemoTest() { Open(DemoCatalogueCopy(5, 0, FDir.path())); }
    // The body of a destructor runs before the members are destroyed, so the catalogue is closed
    // while its folder still exists. FDir then removes the folder with the copy in it.
    ~FrmPartsHotSpotDemoTest() override { Close(); }

    // The first catalogue item whose drawing has callouts and links.
    static int AssemblyWithLinks()
    {
        // Both conditions must hold for the same picture: a spot with a line of its own (a link)
        // and a spot with rows in det4spot (a callout with details). The ordering makes "first 1"
        // the lowest id_dictree, so the choice is the same on every run.
        TDmPartsBase *dm = DmPartsBase();
        TFbQuery query(
            dm->Database(), dm->TrRead(),
            QStringLiteral("select first 1 dt.id_dictree from dictree dt"
                           " join picture p on p.id_dicline = dt.id_dicline"
                           " where exists (select * from hot_spot h where h.id_pic = p.id_pic"
                           "   and h.id_dicline is not null)"
                           " and exists (select * from hot_spot h join det4spot d on d.id_spot = h.id_spot"
                           "   where h.id_pic = p.id_pic)"
                           " order by dt.id_dictree"));
        query.Exec();
        return query.Eof() ? 0 : query.FieldByName(QStringLiteral("ID_DICTREE")).AsInteger();
    }

    // How many pixels of the drawing as shown have that colour.
    static int Pixels(THotSpotView &view, const QColor &colour)
    {
        // RGB32 gives one 32-bit value per pixel, which is what lets a scan line be read as an
        // array of QRgb below.
        const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < shot.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
            // The comparison is exact and adds 1 or 0, so a pixel blended with its background at
            // the edge of a line does not count.
            for (int x = 0; x < shot.width(); ++x)
                count += QColor(line[x]) == colour;
        }
        return count;
    }

    // The vehicle a catalogue item belongs to: its ancestor just below the
    // demo's one root.
    static int ModelOf(int item)
    {
        // Climbs by id_parent and remembers the item left behind. With root 1, vehicle 10 and item
        // 25 under it: 25 has parent 10, so below is 25; 10 has parent 1, so below is 10; 1 has no
        // parent, so 10 is returned. The root itself gives the root.
        TDmPartsBase *dm = DmPartsBase();
        TFbQuery query(dm->Database(), dm->TrRead(),
                       QStringLiteral("select id_parent from dictree where id_dictree = :id"));
        int below = item;
        for (;;) {
            query.ParamByName(QStringLiteral("id")).SetInteger(item);
            query.Exec();
            if (query.Eof() || query.FieldByName(QStringLiteral("ID_PARENT")).IsNull())
                return below;
            below = item;
            item = query.FieldByName(QStringLiteral("ID_PARENT")).AsInteger();
            // One query object serves the whole climb, so it is closed before the next turn sets a
            // new id and runs it again.
            query.Close();
        }
    }

    // A link on a drawing of one vehicle whose line also stands under
    // another vehicle, found there first; and the item that shows the drawing.
    static std::pair<int, int> LinkToALineOfSeveralModels()
    {
        TDmPartsBase *dm = DmPartsBase();
        TFbQuery query(
            dm->Database(), dm->TrRead(),
            QStringLiteral("select dt.id_dictree, h.id_spot, h.id_dicline from dictree dt"
                           " join picture p on p.id_dicline = dt.id_dicline"
                           " join hot_spot h on h.id_pic = p.id_pic"
                           " where h.id_dicline is not null"
                           " and (select count(*) from dictree t where t.id_dicline = h.id_dicline) > 1"
                           " order by dt.id_dictree, h.id_spot"));
        // The candidates are copied out and their query closed first, as the check of each one
        // runs further queries, both here and in ModelOf.
        QList<std::array<int, 3>> links;
        for (query.Exec(); !query.Eof(); query.Next())
            links.append({query.FieldByName(QStringLiteral("ID_DICTREE")).AsInteger(),
                          query.FieldByName(QStringLiteral("ID_SPOT")).AsInteger(),
                          query.FieldByName(QStringLiteral("ID_DICLINE")).AsInteger()});
        query.Close();
        TFbQuery places(dm->Database(), dm->TrRead(),
                        QStringLiteral("select id_dictree from dictree where id_dicline = :line"));
        for (const auto &[item, spot, line] : links) {
            // The first place the server gives is under another vehicle.
            QList<int> models;
            places.ParamByName(QStringLiteral("line")).SetInteger(line);
            for (places.Exec(); !places.Eof(); places.Next())
                models << ModelOf(places.FieldByName(QStringLiteral("ID_DICTREE")).AsInteger());
            places.Close();
            // Only such a link can tell a right jump from a lucky one. For an item under vehicle
            // 10, places under 20 and then 10 are accepted. Places under 10 and then 20 are passed
            // over, because taking the first would be right by chance; 20 and 30 are passed over,
            // because no place lies under the item's own vehicle.
            if (models.size() > 1 && models.first() != ModelOf(item) && models.contains(ModelOf(item)))
                return {item, spot};
        }
        return {0, 0};
    }

private:
    QTemporaryDir FDir;
};

// Checks the state after opening first, then clicks one callout and follows its effect through the
// drawing, the list and the panel.
TEST_F(FrmPartsHotSpotDemoTest, AnAssemblyOpensWithItsCalloutsAndLinksAndACalloutFillsListAndPanel)
{
    const int item = AssemblyWithLinks();
    ASSERT_NE(item, 0);
    TFrmPartsHotSpot &view = ShowItem(item);
    THotSpotView &drawing = *view.HotSpotView();
    ASSERT_FALSE(drawing.Picture().isNull());
    ASSERT_GT(drawing.Callouts().Count(), 0);
    ASSERT_GT(drawing.Links().Count(), 0);
    EXPECT_NE(view.LblCaption()->text(), QStringLiteral("Иллюстрация не выбрана"));
    EXPECT_EQ(view.DetList()->topLevelItemCount(), drawing.Callouts().Count());
    EXPECT_GT(Pixels(drawing, THotSpotView::CalloutColour), 0);
    EXPECT_GT(Pixels(drawing, THotSpotView::LinkColour), 0);
    // Nothing is current before the click, so the pixels of this colour found later must come from
    // it.
    EXPECT_EQ(Pixels(drawing, THotSpotView::CurrentColour), 0);

    // The first callout with details.
    const THotSpot *callout = nullptr;
    // A top row of the list stands for a callout and keeps its spot id under Qt::UserRole; its
    // child rows are the details. A callout without details would leave no detail row to become
    // current.
    for (int top = 0; top < view.DetList()->topLevelItemCount() && !callout; ++top) {
        const QTreeWidgetItem *position = view.DetList()->topLevelItem(top);
        if (position->childCount() > 0)
            callout = drawing.Callouts().Find(position->data(0, Qt::UserRole).toInt());
    }
    ASSERT_NE(callout, nullptr);
    const QString caption = callout->caption;
    ClickHotSpot(drawing, callout->id);
    EXPECT_EQ(drawing.CurHotSpotID(), callout->id);
    EXPECT_GT(Pixels(drawing, THotSpotView::CurrentColour), 0);
    const QTreeWidgetItem *row = view.DetList()->currentItem();
    ASSERT_NE(row, nullptr);
    // The current row has to be a detail, not the callout's own row, hence the check for a parent.
    ASSERT_NE(row->parent(), nullptr);
    EXPECT_EQ(row->parent()->text(0), QString(u"Позиция " + caption));
    EXPECT_TRUE(row->isSelected());
    // The panel puts four spaces before a value, so the expected texts carry them too.
    EXPECT_EQ(view.PropList()->Value(TDetailPropList::PositionRow), QString(u"    " + caption));
    EXPECT_EQ(view.PropList()->Value(TDetailPropList::NameRow), QString(u"    " + row->text(0)));
    EXPECT_TRUE(view.PropList()->Value(TDetailPropList::FullNumberRow).startsWith(u"    "));
    // More than 6 characters, four of them the indent, leaves at least three for the number
    // itself.
    EXPECT_GT(view.PropList()->Value(TDetailPropList::FullNumberRow).size(), 6);
}

// The link is picked so that the first place of its line lies under another vehicle; a jump that
// simply took that place would fail the last check.
TEST_F(FrmPartsHotSpotDemoTest, ALinkGoesToTheLinkedLineUnderTheSameVehicle)
{
    const auto [item, spot] = LinkToALineOfSeveralModels();
    ASSERT_NE(item, 0) << "the demo has a link to a line that stands under several vehicles";
    TFrmPartsHotSpot &view = ShowItem(item);
    ClickHotSpot(*view.HotSpotView(), spot);
    // The plugin's catalogue item tells where the click led. It must differ from the item shown
    // before, or the comparison of vehicles would pass without any jump.
    const int target = PartsHotSpotPlugin->CatItem().Value();
    EXPECT_NE(target, item);
    EXPECT_EQ(ModelOf(target), ModelOf(item));
}

} // namespace
