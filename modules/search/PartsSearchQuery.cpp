#include "PartsSearchQuery.h"

#include <DmPartsBaseUnit.h>
#include <FbAccess.h>
#include <SearchLikePattern.h>

#include <QStringList>

namespace {

// The ticked groups as an SQL condition; their keys are integers.
QString GroupCondition(const std::optional<QList<qint32>> &groups)
{
    if (!groups)
        return {};
    if (groups->isEmpty())
        return QStringLiteral(" and 1 = 0");
    QStringList keys;
    for (const qint32 group : *groups)
        keys << QString::number(group);
    return QString(QStringLiteral(" and l.id_dicgroup in (") + keys.join(u',') + u')');
}

} // namespace

std::vector<TPartsSearchPlace> FindCatalogPlaces(TDmPartsBase &dm, const QString &text,
                                                 const std::optional<QList<qint32>> &groups)
{
    TFbQuery lines(dm.Database(), dm.TrRead(),
                   QString(QStringLiteral("select l.*, g.name as group_name from dicline l"
                                          " join dicgroup g on g.id_dicgroup = l.id_dicgroup"
                                          " where g.for_tree = 1"
                                          " and (upper(l.value_) like :pattern or upper(l.value2) like :pattern)")
                           + GroupCondition(groups) + QStringLiteral(" order by l.value_")));
    TFbQuery qMaster(dm.Database(), dm.TrRead(),
                     QStringLiteral("select p.id_dictree, ml.value_ as master_name"
                                    " from get_items_by_dicline(:id_dicline) p"
                                    " join dictree m on m.id_dictree = p.id_master"
                                    " join dicline ml on ml.id_dicline = m.id_dicline"
                                    " order by ml.value_"));
    lines.ParamByName(QStringLiteral("pattern")).SetString(SearchLikePattern(text));

    std::vector<TPartsSearchPlace> places;
    for (lines.Exec(); !lines.Eof(); lines.Next()) {
        TPartsSearchPlace line;
        line.Name = lines.FieldByName(QStringLiteral("value_")).AsString();
        line.Extra = lines.FieldByName(QStringLiteral("value2")).AsString();
        line.Category = lines.FieldByName(QStringLiteral("group_name")).AsString();
        line.IdDicGroup = lines.FieldByName(QStringLiteral("id_dicgroup")).AsInteger();
        qMaster.ParamByName(QStringLiteral("id_dicline")).SetInteger(lines.FieldByName(QStringLiteral("id_dicline")).AsInteger());
        for (qMaster.Exec(); !qMaster.Eof(); qMaster.Next()) {
            TPartsSearchPlace place = line;
            place.Group = qMaster.FieldByName(QStringLiteral("master_name")).AsString();
            place.IdDicTree = qMaster.FieldByName(QStringLiteral("id_dictree")).AsInteger();
            places.push_back(std::move(place));
        }
        qMaster.Close();
    }
    return places;
}
