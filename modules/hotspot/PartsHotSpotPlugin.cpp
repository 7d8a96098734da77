// ВЕЛТ Каталог: модуль иллюстраций с "горячими" пятнами.
#include "PartsHotSpotPlugin.h"

#include "FrmFindHotSpotUnit.h"
#include "HotSpotViewPicture.h"

#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbQuery.h>
#include <PartsBaseUnit.h>
#include <PartsEnvNames.h>
#include <PlexaModule.h>
#include <PlexaUnit.h>
#include <PreparedQueries.h>

#include <QHash>
#include <QList>
#include <QMap>

TPartsHotSpotPlugin *PartsHotSpotPlugin = nullptr;

namespace {

const QString PicByDiclineSQL = QStringLiteral("select p.id_pic from picture p\r\n"
                                               "join dicline d on d.id_dicline=p.id_dicline\r\n"
                                               "where d.id_dicline=:id");
// The picture belongs to the dictionary line, not to the tree item, so every item that shows the
// same line leads to the same drawing.
const QString PicByItemSQL = QStringLiteral(
    "select p.id_pic from picture p\r\n"
    "join dicline d on d.id_dicline=p.id_dicline join dictree dt on d.id_dicline=dt.id_dicline\r\n"
    "where dt.id_dictree=:id");
const QString ItemByDiclineSQL = QStringLiteral("select dt.id_dictree from dictree dt\r\n"
                                                "where dt.id_dicline=:id");
const QString PictureSQL = QStringLiteral("select PIC_CRYPT from picture where ID_PIC=:id");
// Every place of a line and the item near which one is chosen, each with its
// ancestors up to the root (a damaged tree with a cycle stops at a depth no
// catalogue reaches).
const QString PlacesAncestorsSQL =
    QStringLiteral("with recursive chain (id_item, id_node, depth) as (\r\n"
                   "  select dt.id_dictree, dt.id_dictree, 0 from dictree dt\r\n"
                   "  where dt.id_dicline=:line or dt.id_dictree=:near\r\n"
                   "  union all\r\n"
                   "  select c.id_item, t.id_parent, c.depth + 1 from chain c\r\n"
                   "  join dictree t on t.id_dictree=c.id_node\r\n"
                   "  where t.id_parent is not null and c.depth < 200)\r\n"
                   "select id_item, id_node, depth from chain");

} // namespace

// Runs a one-key look-up and returns column of the first row, or 0 when there is no row. The
// statement must name its parameter "id". FLookups is created on the first call, so the database
// module is not touched before a key is asked for.
int TPartsHotSpotPlugin::FirstKey(const QString &sql, int key, const QString &column) const
{
    if (!FLookups) {
        TDmPartsBase *dm = DmPartsBase();
        FLookups = std::make_unique<TPreparedQueries>(dm->Database(), dm->TrRead());
    }
    TFbQuery &query = FLookups->Query(sql);
    query.ParamByName(QStringLiteral("id")).SetInteger(key);
    query.Exec();
    return query.Eof() ? 0 : query.FieldByName(column).AsInteger();
}

TPartsHotSpotPlugin::TPartsHotSpotPlugin(TPlexa &app) : FCatItem(app.Env().Require(PartsEnv::CatItem, this))
{
}

// Defaulted here and not in the header, where TPreparedQueries is only declared: unique_ptr needs
// the complete type to delete it.
TPartsHotSpotPlugin::~TPartsHotSpotPlugin() = default;

int TPartsHotSpotPlugin::GetPicByItem(int itemId) const
{
    return FirstKey(PicByItemSQL, itemId, QStringLiteral("ID_PIC"));
}

int TPartsHotSpotPlugin::GetPicByDicline(int lineId) const
{
    return FirstKey(PicByDiclineSQL, lineId, QStringLiteral("ID_PIC"));
}

// Works in three stages: nearItem itself when it is one of the places, the first place when there
// is nothing to compare, and otherwise a comparison of ancestor chains. Only the last stage pays
// for the recursive query.
int TPartsHotSpotPlugin::GetItemByDicline(int lineId, int nearItem) const
{
    TDmPartsBase *dm = DmPartsBase();
    QList<int> places;
    {
        TFbQuery query(dm->Database(), dm->TrRead(), ItemByDiclineSQL);
        query.ParamByName(QStringLiteral("id")).SetInteger(lineId);
        for (query.Exec(); !query.Eof(); query.Next())
            places << query.FieldByName(QStringLiteral("ID_DICTREE")).AsInteger();
    }
    if (places.contains(nearItem))
        return nearItem;
    // value(0) gives 0 for an empty list, so a line that stands nowhere in the tree yields "none"
    // here, and places.first() below has at least two entries to choose from.
    if (places.size() < 2 || nearItem == 0)
        return places.value(0);

    // The ancestors of each place and of nearItem by depth, the item itself
    // at depth 0.
    TFbQuery query(dm->Database(), dm->TrRead(), PlacesAncestorsSQL);
    query.ParamByName(QStringLiteral("line")).SetInteger(lineId);
    query.ParamByName(QStringLiteral("near")).SetInteger(nearItem);
    QHash<int, QMap<int, int>> byDepth;
    for (query.Exec(); !query.Eof(); query.Next())
        byDepth[query.FieldByName(QStringLiteral("ID_ITEM")).AsInteger()].insert(
            query.FieldByName(QStringLiteral("DEPTH")).AsInteger(),
            query.FieldByName(QStringLiteral("ID_NODE")).AsInteger());
    // QMap keeps its keys sorted, so values() runs from the item itself (depth 0) up to the root
    // whatever order the rows came in. The scoring below relies on that order. The chain is empty
    // when nearItem is not in the tree; no place scores then and the first one wins.
    const QList<int> nearChain = byDepth.value(nearItem).values();
    // A place scores the height above the root of the deepest ancestor it
    // shares with nearItem; ties go to the place found first.
    int best = places.first();
    // A shared ancestor scores at least 1, so the first match always replaces this start value.
    int bestHeight = -1;
    for (const int place : places) {
        const QList<int> chain = byDepth.value(place).values();
        for (int i = 0; i < nearChain.size(); ++i) {
            if (!chain.contains(nearChain.at(i)))
                continue;
            // With nearChain 9, 5, 2, 1 a place that shares 5 scores 4 - 1 = 3, one that shares
            // only the root 1 scores 4 - 3 = 1, and one beneath item 9 itself scores 4. The strict
            // comparison keeps the earlier place on a tie.
            if (const int height = static_cast<int>(nearChain.size()) - i; height > bestHeight) {
                best = place;
                bestHeight = height;
            }
            // The chain is walked upwards, so the first match is the deepest shared ancestor;
            // going on would only find lower scores.
            break;
        }
    }
    return best;
}

bool TPartsHotSpotPlugin::LoadPicture(QImage &target, int picId) const
{
    QByteArray picture;
    {
        TDmPartsBase *dm = DmPartsBase();
        TFbQuery query(dm->Database(), dm->TrRead(), PictureSQL);
        query.ParamByName(QStringLiteral("id")).SetInteger(picId);
        query.Exec();
        // Leaves before target is touched, as the contract for a missing drawing demands.
        if (query.Eof())
            return false;
        // The bytes are copied out of the block so that the query is gone before the decoding
        // starts.
        picture = query.FieldByName(QStringLiteral("PIC_CRYPT")).AsBytes();
    }
    return DecodeDrawingPicture(picture, target);
}

bool TPartsHotSpotPlugin::CheckEnvPicture(TPlexa &) const
{
    // Assigned() comes first so that the value is neither read nor looked up while no item is set.
    // Each check of a set item runs a query.
    return FCatItem->Assigned() && GetPicByItem(FCatItem->Value()) != 0;
}

int TPartsHotSpotPlugin::FindHotSpot(QWidget *owner) const
{
    // The leading :: selects the free function of the dialog unit; without it the method would
    // call itself without end.
    return ::FindHotSpot(owner);
}

static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsHotSpot"), Catalog, [](TPlexa &app) {
    // Modules that depend on the drawings test this pointer, so it stays null until the plug-in
    // has been constructed and added.
    PartsHotSpotPlugin = app.Plugins().AddNew<TPartsHotSpotPlugin>(app);
});
