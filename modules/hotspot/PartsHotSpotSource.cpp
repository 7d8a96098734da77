/*
 * Reads a drawing, its hot spots and their details from the catalogue and writes changed
 * rectangles back. The three reading methods share FReadings: each fetches its statement by text,
 * binds the key, executes it and copies the rows into plain values, so a result does not depend on
 * the query that gave it. Saving uses a query of its own on the write transaction and either
 * commits the whole batch or rolls it back.
 */
#include "PartsHotSpotSource.h"

#include <DmPartsBaseUnit.h>
#include <FbQuery.h>

namespace {

// The left join keeps a picture whose dictionary line is missing. line_found is null just then,
// which tells a missing line from a line with an empty caption.
const QString DrawingSQL =
    QStringLiteral("select p.*, d.id_dicline as line_found, d.value_ as caption from picture p\r\n"
                   "left join dicline d on d.id_dicline=p.id_dicline\r\n"
                   "where p.id_pic=:id_pic");
// In SQL a null operand makes the whole concatenation null, hence the coalesce on each part. The
// hyphens stay even where a part is absent: parts 12, null, 5 and A give "12--5A".
const QString DetailsSQL = QStringLiteral(
    "select coalesce(d.code1, '') || '-' || coalesce(d.code2, '') || '-' || coalesce(d.code3, '')\r\n"
    "  || coalesce(d.code4, '') as code, d.name\r\n"
    "from DET4SPOT ds join DETAIL d on ds.id_detail=d.id_detail\r\n"
    "where ds.id_spot=:id_spot");
const QString SaveRectSQL =
    QStringLiteral("update HOT_SPOT set x1=:x1, y1=:y1, x2=:x2, y2=:y2 where id_spot=:id_spot");

// The filter is SQL condition text, not a value, and has to fit after "and". It becomes part of
// the statement, so each different filter is a separate entry among the prepared readings; an
// empty one selects all hot spots of the drawing.
QString HotSpotsSQL(const QString &filter)
{
    QString sql = QStringLiteral("select hs.* from HOT_SPOT hs where hs.id_pic=:id_pic");
    if (!filter.isEmpty())
        sql += QString(QStringLiteral(" and ") + filter);
    return QString(sql + QStringLiteral(" order by pos_num"));
}

} // namespace

TPartsHotSpotSource::TPartsHotSpotSource(TDmPartsBase &dm)
    : FDm(dm), FReadings(dm.Database(), dm.TrRead()) { }

TPartsHotSpotSource::~TPartsHotSpotSource() = default;

std::optional<THotSpotDrawing> TPartsHotSpotSource::Drawing(int picId)
{
    TFbQuery &query = FReadings.Query(DrawingSQL);
    query.ParamByName(QStringLiteral("id_pic")).SetInteger(picId);
    query.Exec();
    std::optional<THotSpotDrawing> drawing;
    if (!query.Eof()) {
        drawing.emplace();
        drawing->picture = query.FieldByName(QStringLiteral("PIC_CRYPT")).AsBytes();
        // The test is on the joined key, not on the caption, so a line that exists keeps its own
        // caption even when that is empty.
        drawing->caption = query.FieldByName(QStringLiteral("LINE_FOUND")).IsNull()
            ? QString::fromUtf8(UntitledDrawingCaption)
            : query.FieldByName(QStringLiteral("CAPTION")).AsString();
        drawing->description = query.FieldByName(QStringLiteral("DESCR")).AsString();
    }
    // Only the first row is read and the query object stays in FReadings for the next call, so its
    // result is closed here explicitly.
    query.Close();
    return drawing;
}

std::vector<THotSpotRow> TPartsHotSpotSource::HotSpots(int picId, const QString &filter)
{
    TFbQuery &query = FReadings.Query(HotSpotsSQL(filter));
    query.ParamByName(QStringLiteral("id_pic")).SetInteger(picId);
    std::vector<THotSpotRow> rows;
    for (query.Exec(); !query.Eof(); query.Next()) {
        const auto integer = [&query](const char *name) {
            return query.FieldByName(QLatin1StringView(name)).AsInteger();
        };
        // The braces fill the row by position, so the order of these values matters, not their
        // names.
        rows.push_back({integer("ID_SPOT"), integer("ID_DICLINE"), integer("X1"), integer("Y1"),
                        integer("X2"), integer("Y2"),
                        query.FieldByName(QStringLiteral("CAPTION")).AsString()});
    }
    return rows;
}

std::vector<THotSpotDetailRow> TPartsHotSpotSource::Details(int spotId)
{
    TFbQuery &query = FReadings.Query(DetailsSQL);
    query.ParamByName(QStringLiteral("id_spot")).SetInteger(spotId);
    std::vector<THotSpotDetailRow> rows;
    for (query.Exec(); !query.Eof(); query.Next())
        rows.push_back({query.FieldByName(QStringLiteral("CODE")).AsString(),
                        query.FieldByName(QStringLiteral("NAME")).AsString()});
    return rows;
}

// Only the id and the four coordinates of a row are written; its line and caption are ignored. An
// empty list still commits the transaction.
void TPartsHotSpotSource::SaveRects(const std::vector<THotSpotRow> &rows)
{
    TFbTransaction &transaction = FDm.TrWrite();
    try {
        TFbQuery query(FDm.Database(), transaction, SaveRectSQL);
        // One query serves all rows: the parameters are set anew and the statement is executed
        // again for each.
        for (const THotSpotRow &row : rows) {
            query.SetParam(QStringLiteral("x1"), row.x1);
            query.SetParam(QStringLiteral("y1"), row.y1);
            query.SetParam(QStringLiteral("x2"), row.x2);
            query.SetParam(QStringLiteral("y2"), row.y2);
            query.SetParam(QStringLiteral("id_spot"), row.id);
            query.Exec();
        }
        transaction.Commit();
    } catch (...) {
        // The transaction may already have ended when the exception arrives, so it is rolled back
        // only while active. The caller then gets the original error.
        if (transaction.Active())
            transaction.Rollback();
        throw;
    }
}
