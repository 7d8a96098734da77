/*
 * Finds places of the catalogue tree in two ways: by a text, through one execute block whose rows
 * a reader hands out singly, and by known keys, through a small query run once per key. Both fill
 * the same record and read in the data module's read transaction. The reader executes its
 * statement in the constructor and stands on the first row from then on; each Read() takes that
 * row and fetches the next, and the whole search at once is just a loop over it.
 */
#include "PartsSearchQuery.h"

#include <DmPartsBaseUnit.h>
#include <FbAccess.h>
#include <ItemModelSql.h>
#include <SearchLikePattern.h>

#include <QStringList>

#include <algorithm>

namespace {

// The ticked groups as an SQL condition; their keys are integers.
QString GroupCondition(const std::optional<QList<qint32>> &groups)
{
    // No value and an empty list are opposites here: the first searches in all groups, the second
    // in none.
    if (!groups)
        return {};
    // SQL does not allow an empty "in ()", so an empty choice becomes a condition that is false
    // for every line.
    if (groups->isEmpty())
        return QStringLiteral(" and 1 = 0");
    QStringList keys;
    for (const qint32 group : *groups)
        keys << QString::number(group);
    // Groups 3 and 7 give " and l.id_dicgroup in (3,7)", ready to be appended to a where clause
    // that already has a condition.
    return QString(QStringLiteral(" and l.id_dicgroup in (") + keys.join(u',') + u')');
}

// The line query and, for each line in its order, the line's places in
// theirs; a line without places gives one row without id_dictree, so that
// no single fetch runs the place query of more than one line. The pattern
// parameter is as long as the pattern needs, so that a text longer than the
// columns compares rather than failing on its length.
QString SearchStatement(TSearchColumns &columns, const std::optional<QList<qint32>> &groups,
                        qsizetype patternLength)
{
    // The call of arg() belongs to the first literal alone, so a percent sign in the later pieces
    // is left as it is. The two like tests share one pair of brackets; without them the group
    // condition would bind to the second test only, and a match in value_ would ignore the chosen
    // groups. The block's output variables keep their values between rows, which is why a line
    // without places has to set its three place columns to null.
    return QString(
        QStringLiteral("execute block (pattern varchar(%1) character set win1251 = :pattern)")
            .arg(std::max<qsizetype>(4000, patternLength))
        + QStringLiteral(" returns (id_dicline integer, id_dicgroup integer,"
                         "  value_ type of column dicline.value_, value2 type of column dicline.value2,"
                         "  group_name type of column dicgroup.name,"
                         "  id_dictree integer, master_name type of column dicline.value_,"
                         "  model_name type of column dicline.value_)"
                         " as"
                         " declare variable placed smallint;"
                         " begin"
                         "  for select l.id_dicline, l.id_dicgroup, l.value_, l.value2, g.name"
                         "        from dicline l join dicgroup g on g.id_dicgroup = l.id_dicgroup"
                         "       where g.for_tree = 1 and (")
        + columns.Folded(QStringLiteral("dicline"), QStringLiteral("value_"), QStringLiteral("l"))
        + QStringLiteral(" like :pattern or ")
        + columns.Folded(QStringLiteral("dicline"), QStringLiteral("value2"), QStringLiteral("l"))
        + QStringLiteral(" like :pattern)") + GroupCondition(groups)
        + QStringLiteral("       order by l.value_"
                         "      into :id_dicline, :id_dicgroup, :value_, :value2, :group_name"
                         "  do begin"
                         "    placed = 0;"
                         "    for select p.id_dictree, ml.value_"
                         "          from get_items_by_dicline(:id_dicline) p"
                         "          join dictree m on m.id_dictree = p.id_master"
                         "          join dicline ml on ml.id_dicline = m.id_dicline"
                         "         order by ml.value_"
                         "        into :id_dictree, :master_name"
                         "    do begin"
                         "      placed = 1;"
                         "      model_name = ")
        + ItemModelNameSql(QStringLiteral(":id_dictree"))
        + QStringLiteral(";"
                         "      suspend;"
                         "    end"
                         "    if (placed = 0) then begin"
                         "      id_dictree = null;"
                         "      master_name = null;"
                         "      model_name = null;"
                         "      suspend;"
                         "    end"
                         "  end"
                         " end"));
}

} // namespace

TCatalogPlaceReader::TCatalogPlaceReader(TDmPartsBase &dm, const QString &text,
                                         const std::optional<QList<qint32>> &groups)
{
    // A text longer than any stored value finds nothing: no categories.
    const QString pattern = SearchLikePattern(text);
    // The length that counts is that of the finished pattern, not of the text as typed.
    const bool fits = pattern.size() <= MaxSearchTextLength;
    // A pattern that does not fit still runs a statement, so AtEnd() and Read() need no special
    // case. The replacement must be an optional that holds an empty list, which becomes "1 = 0";
    // an optional without a value would search in all groups. The pattern handed over in that case
    // has no influence, as no line passes the condition.
    FQuery = std::make_unique<TFbQuery>(
        dm.Database(), dm.TrRead(),
        SearchStatement(dm.SearchColumns(), fits ? groups : QList<qint32>(), fits ? pattern.size() : 0));
    FQuery->ParamByName(QStringLiteral("pattern")).SetString(fits ? pattern : QString());
    FQuery->Exec();
    FName = FQuery->FieldIndex(QStringLiteral("value_"));
    FExtra = FQuery->FieldIndex(QStringLiteral("value2"));
    FCategory = FQuery->FieldIndex(QStringLiteral("group_name"));
    FIdDicGroup = FQuery->FieldIndex(QStringLiteral("id_dicgroup"));
    FGroup = FQuery->FieldIndex(QStringLiteral("master_name"));
    FIdDicTree = FQuery->FieldIndex(QStringLiteral("id_dictree"));
    FModel = FQuery->FieldIndex(QStringLiteral("model_name"));
}

// Defined here because the header only declares TFbQuery, and the unique_ptr needs the complete
// type to delete it.
TCatalogPlaceReader::~TCatalogPlaceReader() = default;

bool TCatalogPlaceReader::AtEnd() const
{
    return FQuery->Eof();
}

bool TCatalogPlaceReader::Read(std::vector<TPartsSearchPlace> &places)
{
    if (FQuery->Eof())
        return false;
    // A null key marks a line that stands nowhere in the tree. Nothing is appended for it, yet the
    // reader moves on, so a caller cannot take a true result to mean that places has grown.
    if (!FQuery->Fields(FIdDicTree).IsNull()) {
        TPartsSearchPlace place;
        place.Name = FQuery->Fields(FName).AsString();
        place.Extra = FQuery->Fields(FExtra).AsString();
        place.Category = FQuery->Fields(FCategory).AsString();
        place.IdDicGroup = FQuery->Fields(FIdDicGroup).AsInteger();
        place.Group = FQuery->Fields(FGroup).AsString();
        place.IdDicTree = FQuery->Fields(FIdDicTree).AsInteger();
        place.Model = FQuery->Fields(FModel).AsString();
        places.push_back(std::move(place));
    }
    // The result tells of the next row, not of the one just taken. With three rows the calls
    // return true, true and false, and the third has still appended its place.
    return FQuery->Next();
}

std::vector<TPartsSearchPlace> FindCatalogPlaces(TDmPartsBase &dm, const QString &text,
                                                 const std::optional<QList<qint32>> &groups)
{
    TCatalogPlaceReader reader(dm, text, groups);
    std::vector<TPartsSearchPlace> places;
    while (reader.Read(places)) { }
    return places;
}

std::vector<TPartsSearchPlace> FindCatalogPlacesOf(TDmPartsBase &dm, const QList<qint32> &items)
{
    // The item's own line and group are inner joins, so an item lacking either gives no row. The
    // master is reached by left joins, so an item without one is still listed. Unlike the text
    // search, this query does not test for_tree.
    TFbQuery query(dm.Database(), dm.TrRead(),
                   QStringLiteral("select l.value_, l.value2, l.id_dicgroup, g.name as group_name,"
                                  " ml.value_ as master_name,"
                                  " ")
                       + ItemModelNameSql(QStringLiteral("dt.id_dictree"))
                       + QStringLiteral(" as model_name"
                                        " from dictree dt"
                                        " join dicline l on l.id_dicline = dt.id_dicline"
                                        " join dicgroup g on g.id_dicgroup = l.id_dicgroup"
                                        " left join get_item(dt.id_dictree) t on t.id_dictree = dt.id_dictree"
                                        " left join dictree m on m.id_dictree = t.id_master"
                                        " left join dicline ml on ml.id_dicline = m.id_dicline"
                                        " where dt.id_dictree = :id_dictree"));
    std::vector<TPartsSearchPlace> places;
    for (const qint32 item : items) {
        query.ParamByName(QStringLiteral("id_dictree")).SetInteger(item);
        query.Exec();
        // An unknown key is passed over. A key given twice is looked up twice and gives two
        // places.
        if (!query.Eof()) {
            TPartsSearchPlace place;
            place.Name = query.FieldByName(QStringLiteral("value_")).AsString();
            place.Extra = query.FieldByName(QStringLiteral("value2")).AsString();
            place.Group = query.FieldByName(QStringLiteral("master_name")).AsString();
            place.Category = query.FieldByName(QStringLiteral("group_name")).AsString();
            place.Model = query.FieldByName(QStringLiteral("model_name")).AsString();
            place.IdDicGroup = query.FieldByName(QStringLiteral("id_dicgroup")).AsInteger();
            // The query does not select the key, so it is taken from the list.
            place.IdDicTree = item;
            places.push_back(std::move(place));
        }
        // Closed on both paths, so that the next key can be set and the query executed again.
        query.Close();
    }
    return places;
}
