/*
 * Fetches one drawing through the catalogue reader and then answers the view's questions about it
 * from memory. ReadHotSpotDrawing empties the caller's data, fills the picture part first, and
 * runs the hot-spot statement with the drawing key the first one found, so that order matters.
 * ReadDrawingPicture stops after the picture. TPrefetchedHotSpotSource keeps such a result and
 * decides per call whether it can answer itself or must ask the source behind it; saved rectangles
 * go to both.
 */
#include "HotSpotDrawingReader.h"

#include <CatalogReader.h>
#include <DmPartsBaseUnit.h>
#include <FbQuery.h>

#include <stdexcept>

namespace {

// The picture file travels in rows of two pieces each (a row of the
// network protocol holds less than 64 KiB), many rows a round trip, where a
// BLOB would take a round trip for every 64 KiB. The first row carries the
// drawing's key (none when there is no such drawing), its line, caption and
// description.
constexpr int PieceBytes = 32000;
// The block returns at least one row for a drawing that exists: an empty picture still gets one
// suspend, so the caption and description arrive. With 70000 bytes, the first row carries bytes 1
// to 64000 in two pieces; the second carries the last 6000 in piece1 and null in piece2, because
// 64001 + 32000 lies past the end. Two pieces make 64000 bytes, which leaves little room for wider
// columns beside them.
const QString PictureSQL =
    QStringLiteral(
        "execute block (id_dictree integer = :id_dictree, id_pic integer = :id_pic)\n"
        "returns (found_pic type of column picture.id_pic, line_found type of column dicline.id_dicline,\n"
        "  caption type of column dicline.value_, descr type of column picture.descr,\n"
        "  piece1 varchar(%1) character set octets, piece2 varchar(%1) character set octets)\n"
        "as\n"
        "declare pic type of column picture.pic_crypt;\n"
        "declare len integer;\n"
        "declare pos integer;\n"
        "begin\n"
        "  if (id_pic is null) then\n"
        "    select first 1 p.id_pic from picture p\n"
        "      join dicline d on d.id_dicline = p.id_dicline join dictree dt on d.id_dicline = "
        "dt.id_dicline\n"
        "      where dt.id_dictree = :id_dictree into :id_pic;\n"
        "  for select p.id_pic, d.id_dicline, d.value_, p.descr, p.pic_crypt from picture p\n"
        "      left join dicline d on d.id_dicline = p.id_dicline where p.id_pic = :id_pic\n"
        "      into :found_pic, :line_found, :caption, :descr, :pic do\n"
        "  begin\n"
        "    len = coalesce(octet_length(pic), 0);\n"
        "    pos = 1;\n"
        "    piece1 = null;\n"
        "    piece2 = null;\n"
        "    if (len = 0) then suspend;\n"
        "    while (pos <= len) do\n"
        "    begin\n"
        "      piece1 = substring(pic from pos for %1);\n"
        "      piece2 = iif(pos + %1 <= len, substring(pic from pos + %1 for %1), null);\n"
        "      pos = pos + 2 * %1;\n"
        "      suspend;\n"
        "    end\n"
        "  end\n"
        "end")
        .arg(PieceBytes);

// Every hot spot by pos_num, each followed by the rows of its details
// (id_detail not null), as the query of one hot spot gives them.
const QString HotSpotsSQL = QStringLiteral(
    "execute block (id_pic integer = :id_pic)\n"
    "returns (id_spot type of column hot_spot.id_spot, id_dicline type of column hot_spot.id_dicline,\n"
    "  x1 type of column hot_spot.x1, y1 type of column hot_spot.y1,\n"
    "  x2 type of column hot_spot.x2, y2 type of column hot_spot.y2, caption type of column "
    "hot_spot.caption,\n"
    "  id_detail type of column det4spot.id_detail, id_option type of column det4spot.id_option,\n"
    "  quan type of column det4spot.quan, descr type of column det4spot.descr,\n"
    "  num_notice type of column det4spot.num_notice, date1 type of column det4spot.date1,\n"
    "  date2 type of column det4spot.date2, comment type of column det4spot.comment,\n"
    "  name type of column detail.name, code1 type of column detail.code1, code2 type of column "
    "detail.code2,\n"
    "  code3 type of column detail.code3, code4 type of column detail.code4,\n"
    "  spare_part type of column detail.spare_part, ent_name type of column enterprise.name,\n"
    "  option_found integer)\n"
    "as\n"
    "begin\n"
    "  for select id_spot, id_dicline, x1, y1, x2, y2, caption from hot_spot where id_pic = :id_pic\n"
    "      order by pos_num\n"
    "      into :id_spot, :id_dicline, :x1, :y1, :x2, :y2, :caption do\n"
    "  begin\n"
    "    id_detail = null;\n"
    "    suspend;\n"
    "    for select d4s.id_detail, d4s.id_option, d4s.quan, d4s.descr, d4s.num_notice, d4s.date1, "
    "d4s.date2,\n"
    "          d4s.comment, det.name, det.code1, det.code2, det.code3, det.code4, det.spare_part,\n"
    "          (select first 1 ent.name from det4ent d4e join enterprise ent on ent.id_ent = d4e.id_ent\n"
    "            where d4e.id_detail = det.id_detail order by d4e.id_ent),\n"
    "          (select count(*) from dicline dic where dic.id_dicline = d4s.id_option)\n"
    "        from det4spot d4s join detail det on d4s.id_detail = det.id_detail\n"
    "        where d4s.id_spot = :id_spot\n"
    "        into :id_detail, :id_option, :quan, :descr, :num_notice, :date1, :date2, :comment, :name,\n"
    "          :code1, :code2, :code3, :code4, :spare_part, :ent_name, :option_found do\n"
    "      suspend;\n"
    "  end\n"
    "end");

QDate DateOf(const TFbField &field)
{
    return field.IsNull() ? QDate() : field.AsDate();
}

// Fills picId and drawing from the picture block. When no row comes back both stay as the caller
// left them, which is why the callers reset data first.
void ReadPicture(TFbQuery &block, int itemId, int picId, THotSpotDrawingData &data)
{
    block.ParamByName(QStringLiteral("id_dictree")).SetInteger(itemId);
    // Key 0 has to travel as null, since the block looks the drawing up by catalogue item only
    // when id_pic is null.
    if (picId)
        block.ParamByName(QStringLiteral("id_pic")).SetInteger(picId);
    else
        block.ParamByName(QStringLiteral("id_pic")).SetNull();
    block.Exec();
    if (block.Eof())
        return;
    // The key comes from the row and not from the parameter, which may have been 0; the hot-spot
    // statement and Holds both depend on the real key.
    data.picId = block.FieldByName(QStringLiteral("FOUND_PIC")).AsInteger();
    THotSpotDrawing &drawing = data.drawing.emplace();
    // A null LINE_FOUND means the left join met no dictionary line. Testing it instead of CAPTION
    // keeps a line with an empty caption apart from a drawing without a line.
    drawing.caption = block.FieldByName(QStringLiteral("LINE_FOUND")).IsNull()
        ? QString::fromUtf8(UntitledDrawingCaption)
        : block.FieldByName(QStringLiteral("CAPTION")).AsString();
    drawing.description = block.FieldByName(QStringLiteral("DESCR")).AsString();
    // The first row is still current here, so its pieces are included. Appending PIECE1 before
    // PIECE2, row by row, restores the byte order of the file.
    for (; !block.Eof(); block.Next())
        for (const char *piece : {"PIECE1", "PIECE2"})
            drawing.picture += block.FieldByName(QLatin1StringView(piece)).AsBytes();
}

// Converts the current row without moving the query on; ReadHotSpots does the stepping.
THotSpotDetail ReadDetail(const TFbQuery &row)
{
    const auto field = [&row](const char *name) { return row.FieldByName(QLatin1StringView(name)); };
    THotSpotDetail detail;
    detail.detail = field("ID_DETAIL").AsInteger();
    detail.option = field("ID_OPTION").AsInteger();
    // OPTION_FOUND is a count of dictionary lines with the option's key, so 0 means the key leads
    // nowhere.
    detail.optionFound = field("OPTION_FOUND").AsInteger() > 0;
    // A null quantity leaves the optional empty, distinct from a stored 0.
    if (const TFbField quantity = field("QUAN"); !quantity.IsNull())
        detail.quantity = quantity.AsInteger();
    detail.descr = field("DESCR").AsString();
    detail.notice = field("NUM_NOTICE").AsString();
    detail.date1 = DateOf(field("DATE1"));
    detail.date2 = DateOf(field("DATE2"));
    detail.comment = field("COMMENT").AsString();
    detail.name = field("NAME").AsString();
    detail.code1 = field("CODE1").AsString();
    detail.code2 = field("CODE2").AsString();
    detail.code3 = field("CODE3").AsString();
    detail.code4 = field("CODE4").AsString();
    detail.sparePart = field("SPARE_PART").AsInteger() == 1;
    detail.maker = field("ENT_NAME").AsString();
    return detail;
}

// Needs data.picId set by ReadPicture. Rows come as one hot-spot row followed by its detail rows,
// told apart by ID_DETAIL.
void ReadHotSpots(TFbQuery &block, THotSpotDrawingData &data)
{
    block.ParamByName(QStringLiteral("id_pic")).SetInteger(data.picId);
    for (block.Exec(); !block.Eof(); block.Next()) {
        const int spot = block.FieldByName(QStringLiteral("ID_SPOT")).AsInteger();
        // Null marks the hot-spot row itself. A detail row cannot be null here, because the inner
        // join matches on id_detail.
        if (block.FieldByName(QStringLiteral("ID_DETAIL")).IsNull()) {
            const auto integer = [&block](const char *name) {
                return block.FieldByName(QLatin1StringView(name)).AsInteger();
            };
            data.hotSpots.push_back({spot, integer("ID_DICLINE"), integer("X1"), integer("Y1"), integer("X2"),
                                     integer("Y2"), block.FieldByName(QStringLiteral("CAPTION")).AsString()});
            // Creates an empty list even for a hot spot without details. Details then finds the
            // key and answers with no rows instead of asking the source behind.
            data.details[spot];
        } else {
            data.details[spot].push_back(ReadDetail(block));
        }
    }
}

} // namespace

// Codes "12", "345", "6" and "A" give "12-345-6A". The hyphens stay when a code is empty.
QString THotSpotDetail::FullNumber() const
{
    return QString(code1 + u'-' + code2 + u'-' + code3 + code4);
}

QString THotSpotDetail::Caption() const
{
    return comment.isEmpty() ? name : QString(name + u' ' + comment);
}

// The pointer refers into hotSpots, so it lasts only until that vector is changed or the data is
// replaced. An unknown id gives nullptr.
const THotSpotRow *THotSpotDrawingData::HotSpot(int spotId) const
{
    for (const THotSpotRow &row : hotSpots)
        if (row.id == spotId)
            return &row;
    return nullptr;
}

bool ReadHotSpotDrawing(TBusyOperation &busy, int itemId, int picId, THotSpotDrawingData &data)
{
    // A reused object would otherwise keep old hot spots, and details would be appended to the
    // earlier lists.
    data = {};
    return DmPartsBase()->Reader().Run(busy, [&](TCatalogReader::TSession &session) {
        ReadPicture(session.Query(PictureSQL), itemId, picId, data);
        // Without a drawing there is no key to query by, so the second statement is skipped.
        if (data.drawing)
            ReadHotSpots(session.Query(HotSpotsSQL), data);
    });
}

bool ReadDrawingPicture(TBusyOperation &busy, int itemId, THotSpotDrawingData &data)
{
    data = {};
    return DmPartsBase()->Reader().Run(busy, [&](TCatalogReader::TSession &session) {
        // The 0 selects the lookup by item. hotSpots and details stay empty, so a prefetched
        // source given this result would report no hot spots for the drawing.
        ReadPicture(session.Query(PictureSQL), itemId, 0, data);
    });
}

// Takes ownership of behind, which must not be null because calls are forwarded without a check.
// Until SetDrawing is called the held key is 0, which Holds refuses, so requests go through to it.
TPrefetchedHotSpotSource::TPrefetchedHotSpotSource(std::unique_ptr<THotSpotSource> behind)
    : FBehind(std::move(behind))
{
}

TPrefetchedHotSpotSource::~TPrefetchedHotSpotSource() = default;

std::optional<THotSpotDrawing> TPrefetchedHotSpotSource::Drawing(int picId)
{
    return Holds(picId) ? FData.drawing : FBehind->Drawing(picId);
}

std::vector<THotSpotRow> TPrefetchedHotSpotSource::HotSpots(int picId, const QString &filter)
{
    if (!Holds(picId))
        return FBehind->HotSpots(picId, filter);
    const bool all = filter.isEmpty();
    const bool links = filter == QLatin1StringView(LinkFilter);
    // Only these filter texts can be evaluated in memory. Throwing on another one avoids returning
    // a wrong selection as if it were the answer.
    if (!all && !links && filter != QLatin1StringView(CalloutFilter))
        throw std::invalid_argument("a hot-spot filter the prefetched drawing does not know");
    std::vector<THotSpotRow> rows;
    for (const THotSpotRow &row : FData.hotSpots)
        if (all || (row.line != 0) == links)
            rows.push_back(row);
    return rows;
}

std::vector<THotSpotDetailRow> TPrefetchedHotSpotSource::Details(int spotId)
{
    // The lookup is by hot spot alone, as the call names no drawing; a hot spot not held goes to
    // the source behind.
    const auto found = FData.details.find(spotId);
    if (found == FData.details.end())
        return FBehind->Details(spotId);
    std::vector<THotSpotDetailRow> rows;
    for (const THotSpotDetail &detail : found->second)
        rows.push_back({detail.FullNumber(), detail.name});
    return rows;
}

void TPrefetchedHotSpotSource::SaveRects(const std::vector<THotSpotRow> &rows)
{
    // Saving comes first: if it throws, the copy in memory keeps the old rectangles and still
    // agrees with what was stored before.
    FBehind->SaveRects(rows);
    for (const THotSpotRow &saved : rows)
        for (THotSpotRow &row : FData.hotSpots)
            if (row.id == saved.id) {
                // Only the corners are taken over, so the held line and caption stay. Saved rows
                // with an id not held here change nothing in memory.
                row.x1 = saved.x1;
                row.y1 = saved.y1;
                row.x2 = saved.x2;
                row.y2 = saved.y2;
            }
}
