/*
 * Turns a detail search into one Firebird execute block and sorts its flat result back into
 * details with their places. The query supplies both the block's conditions and their bound
 * values, so it must not change between the two steps. Row order carries the structure: a row
 * without id_dictree opens a detail, and the rows after it belong to that detail until the next
 * such row.
 */
#include "DetailReader.h"

#include <CatalogReader.h>
#include <DmPartsBaseUnit.h>
#include <FbQuery.h>

namespace {

// Every detail row, followed by the rows of its places (id_dictree not
// null), as the detail query and the place query of each detail give them.
QString BlockSql(const TDetSearchQuery &query)
{
    // The row limit is declared ahead of the conditions' parameters: one condition gives "max_rows
    // bigint = :max_rows, v0 varchar(1000) = :v0".
    const QString params =
        QStringList(QStringList {QStringLiteral("max_rows bigint = :max_rows")} + query.BlockParams())
            .join(QStringLiteral(", "));
    // Output variables keep their values from one suspend to the next, so id_dictree is set to
    // null before each detail row; otherwise the second detail would carry the last place of the
    // first and be read as one more place. Other place columns may hold old values in a detail
    // row, which ReadDetail leaves alone. The joins are inner ones: a place lacking a joined row
    // is left out, but its detail still appears.
    return QStringLiteral(
               "execute block (%1)\n"
               "returns (id_detail type of column detail.id_detail, name type of column detail.name,\n"
               "  code1 type of column detail.code1, code2 type of column detail.code2,\n"
               "  code3 type of column detail.code3, code4 type of column detail.code4,\n"
               "  spare_part type of column detail.spare_part,\n"
               "  id_dictree type of column dictree.id_dictree, value_ type of column dicline.value_,\n"
               "  value2 type of column dicline.value2, id_dicgroup type of column dicline.id_dicgroup,\n"
               "  master_name type of column dicline.value_, caption type of column hot_spot.caption,\n"
               "  quan type of column det4spot.quan, descr type of column det4spot.descr,\n"
               "  date1 type of column det4spot.date1, date2 type of column det4spot.date2,\n"
               "  id_spot type of column det4spot.id_spot, id_option type of column det4spot.id_option)\n"
               "as\n"
               "begin\n"
               "  for select first (:max_rows) id_detail, name, code1, code2, code3, code4, spare_part\n"
               "      from detail%2 order by name\n"
               "      into :id_detail, :name, :code1, :code2, :code3, :code4, :spare_part do\n"
               "  begin\n"
               "    id_dictree = null;\n"
               "    suspend;\n"
               "    for select g.id_dictree, l.value_, l.value2, l.id_dicgroup, ml.value_, hs.caption,\n"
               "          ds.quan, ds.descr, ds.date1, ds.date2, ds.id_spot, ds.id_option\n"
               "        from get_items_by_detail(:id_detail) g\n"
               "        join hot_spot hs on hs.id_spot = g.id_spot\n"
               "        join det4spot ds on ds.id_detail = g.id_detail and ds.id_spot = g.id_spot\n"
               "          and ds.id_option = g.id_option\n"
               "        join dicline l on l.id_dicline = g.id_dicline\n"
               "        join dicline ol on ol.id_dicline = g.id_option\n"
               "        join dictree m on m.id_dictree = g.id_master\n"
               "        join dicline ml on ml.id_dicline = m.id_dicline\n"
               "        order by l.value_, ml.value_, g.id_dictree, ds.id_spot, ds.id_option\n"
               "        into :id_dictree, :value_, :value2, :id_dicgroup, :master_name, :caption,\n"
               "          :quan, :descr, :date1, :date2, :id_spot, :id_option do\n"
               "      suspend;\n"
               "  end\n"
               "end")
        .arg(params, query.Where());
}

// Both dashes are written whatever the pieces hold: 2101, 1000, 01 and A give 2101-1000-01A.
TFoundDetail ReadDetail(const TFbQuery &row)
{
    const auto text = [&row](const char *name) {
        return row.FieldByName(QLatin1StringView(name)).AsString();
    };
    TFoundDetail detail;
    detail.Id = row.FieldByName(QStringLiteral("id_detail")).AsInteger();
    detail.Name = text("name");
    detail.FullNumber = QString(text("code1") + u'-' + text("code2") + u'-' + text("code3") + text("code4"));
    detail.SparePart = row.FieldByName(QStringLiteral("spare_part")).AsInteger() != 0;
    return detail;
}

TFoundPlace ReadPlace(const TFbQuery &row)
{
    const auto field = [&row](const char *name) { return row.FieldByName(QLatin1StringView(name)); };
    // Null is tested before the conversion, so an unset date becomes a null QDate, which the
    // window leaves out.
    const auto date = [&field](const char *name) {
        const TFbField value = field(name);
        return value.IsNull() ? QDate() : value.AsDate();
    };
    TFoundPlace place;
    place.Item = field("id_dictree").AsInteger();
    place.Value = field("value_").AsString();
    place.Value2 = field("value2").AsString();
    place.Group = field("id_dicgroup").AsInteger();
    place.Master = field("master_name").AsString();
    place.Caption = field("caption").AsString();
    // An unset quantity stays empty instead of becoming 0, so the two remain distinct in the
    // results.
    if (const TFbField quantity = field("quan"); !quantity.IsNull())
        place.Quantity = quantity.AsInteger();
    place.Descr = field("descr").AsString();
    place.Date1 = date("date1");
    place.Date2 = date("date2");
    place.Spot = field("id_spot").AsInteger();
    place.Option = field("id_option").AsInteger();
    return place;
}

} // namespace

bool ReadFoundDetails(TBusyOperation &busy, const TDetSearchQuery &query, qint64 rows,
                      std::vector<TFoundDetail> &details)
{
    details.clear();
    const QString sql = BlockSql(query);
    // The rows are collected in the caller's vector as they arrive, so a stopped run leaves what
    // it had read. If it stops with three details in the vector, the third is dropped below even
    // if its places were complete, since nothing marks the end of a detail.
    const bool complete = DmPartsBase()->Reader().Run(busy, [&](TCatalogReader::TSession &session) {
        TFbQuery &block = session.Query(sql);
        block.ParamByName(QStringLiteral("max_rows")).SetInt64(rows);
        query.Bind(block);
        for (block.Exec(); !block.Eof(); block.Next()) {
            // A place carries no check of its detail's id here; it goes to the last detail added,
            // which is right only while the block keeps its row order.
            if (block.FieldByName(QStringLiteral("id_dictree")).IsNull())
                details.push_back(ReadDetail(block));
            else if (!details.empty())
                details.back().Places.push_back(ReadPlace(block));
        }
    });
    // The places of the last detail read may be cut short.
    if (!complete && !details.empty())
        details.pop_back();
    return complete;
}
