/*
 * Turns the JSON text of a report template into a TReportTemplate, checking it as it goes.
 * FromFile reads the bytes and hands them to FromJson, which fills the title, zoom and page, then
 * the queries, then the bands with their objects. Queries come before bands because a band's query
 * name is looked up among those already read. The helpers each convert one JSON value or word
 * list, and a problem they detect goes through Fail as an EReportError, so the caller gets either
 * a complete template or an exception.
 */
#include "ReportTemplate.h"

#include "ReportError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>

namespace {

// Since it never returns, callers such as PageSizeId can dereference their lookup result right
// after the check without an else branch.
[[noreturn]] void Fail(const QString &what)
{
    throw EReportError(QStringLiteral("Ошибка в шаблоне отчёта: ") + what);
}

// Reads an array of exactly count numbers. A missing or non-array value becomes an empty array and
// fails the size check, so callers may index the result up to count - 1 without checking again.
// The parameter what only names the culprit in the message.
std::vector<qreal> Numbers(const QJsonValue &value, qsizetype count, const QString &what)
{
    const QJsonArray array = value.toArray();
    if (array.size() != count)
        Fail(QStringLiteral("\"%1\" ждёт %2 чисел").arg(what).arg(count));
    std::vector<qreal> numbers;
    for (const QJsonValue &number : array) {
        if (!number.isDouble())
            Fail(QStringLiteral("\"%1\" ждёт числа").arg(what));
        numbers.push_back(number.toDouble());
    }
    return numbers;
}

// Names are matched with their exact case: "A4" is found, "a4" is refused.
QPageSize::PageSizeId PageSizeId(const QString &name)
{
    static const std::map<QString, QPageSize::PageSizeId> sizes {
        {QStringLiteral("A3"), QPageSize::A3},
        {QStringLiteral("A4"), QPageSize::A4},
        {QStringLiteral("A5"), QPageSize::A5},
        {QStringLiteral("Letter"), QPageSize::Letter}};
    const auto found = sizes.find(name);
    if (found == sizes.end())
        Fail(QStringLiteral("неизвестный формат страницы \"%1\"").arg(name));
    return found->second;
}

// An absent "page" arrives as an empty object and gives A4 portrait with margins of 20 units. A
// size or orientation that is present as a string but unknown is an error, not a reason to use the
// default.
QPageLayout Page(const QJsonObject &page)
{
    const QPageSize size(PageSizeId(page.value(QStringLiteral("size")).toString(QStringLiteral("A4"))));
    const QString orientation =
        page.value(QStringLiteral("orientation")).toString(QStringLiteral("portrait"));
    if (orientation != QStringLiteral("portrait") && orientation != QStringLiteral("landscape"))
        Fail(QStringLiteral("неизвестная ориентация \"%1\"").arg(orientation));
    QMarginsF margins(20, 20, 20, 20);
    if (page.contains(QStringLiteral("margins"))) {
        const std::vector<qreal> m =
            Numbers(page.value(QStringLiteral("margins")), 4, QStringLiteral("margins"));
        // The four numbers are left, top, right and bottom, the order of the QMarginsF
        // constructor.
        margins = QMarginsF(m[0], m[1], m[2], m[3]);
    }
    // The template gives margins in 1/96 inch while the layout is built in points, hence the
    // division: 20 units / (96/72) = 15 points.
    return QPageLayout(
        size, orientation == QStringLiteral("landscape") ? QPageLayout::Landscape : QPageLayout::Portrait,
        margins / UnitsPerPoint, QPageLayout::Point);
}

TReportZoom Zoom(const QString &name)
{
    static const std::map<QString, TReportZoom> zooms {{QStringLiteral("default"), TReportZoom::Default},
                                                       {QStringLiteral("pageWidth"), TReportZoom::PageWidth},
                                                       {QStringLiteral("wholePage"), TReportZoom::WholePage},
                                                       {QStringLiteral("twoPages"), TReportZoom::TwoPages}};
    const auto found = zooms.find(name);
    if (found == zooms.end())
        Fail(QStringLiteral("неизвестный масштаб \"%1\"").arg(name));
    return found->second;
}

// Combines space-separated words into Qt alignment flags. Each axis that no word mentions gets its
// own default, so "right" gives right and top, "vcenter" gives left and vcenter, and an empty
// string gives left and top.
int Alignment(const QString &words)
{
    static const std::map<QString, int> flags {
        {QStringLiteral("left"), Qt::AlignLeft},       {QStringLiteral("hcenter"), Qt::AlignHCenter},
        {QStringLiteral("right"), Qt::AlignRight},     {QStringLiteral("top"), Qt::AlignTop},
        {QStringLiteral("vcenter"), Qt::AlignVCenter}, {QStringLiteral("bottom"), Qt::AlignBottom}};
    int result = 0;
    for (const QString &word : words.split(u' ', Qt::SkipEmptyParts)) {
        const auto found = flags.find(word);
        if (found == flags.end())
            Fail(QStringLiteral("неизвестное выравнивание \"%1\"").arg(word));
        result |= found->second;
    }
    if (!(result & Qt::AlignHorizontal_Mask))
        result |= Qt::AlignLeft;
    if (!(result & Qt::AlignVertical_Mask))
        result |= Qt::AlignTop;
    return result;
}

// Adds up the bits of the sides named: "left bottom" gives 1 | 8 = 9 and "all" gives 15. Repeating
// a side changes nothing, and an empty string means no frame.
unsigned Frame(const QString &words)
{
    static const std::map<QString, unsigned> sides {
        {QStringLiteral("left"), FrameLeft},
        {QStringLiteral("top"), FrameTop},
        {QStringLiteral("right"), FrameRight},
        {QStringLiteral("bottom"), FrameBottom},
        {QStringLiteral("all"), FrameLeft | FrameTop | FrameRight | FrameBottom}};
    unsigned result = FrameNone;
    for (const QString &word : words.split(u' ', Qt::SkipEmptyParts)) {
        const auto found = sides.find(word);
        if (found == sides.end())
            Fail(QStringLiteral("неизвестная сторона рамки \"%1\"").arg(word));
        result |= found->second;
    }
    return result;
}

// Each property has its own fallback, so an absent "font" object yields Arial 10, neither bold nor
// italic.
QFont Font(const QJsonObject &font)
{
    QFont result(font.value(QStringLiteral("family")).toString(QStringLiteral("Arial")));
    result.setPointSizeF(font.value(QStringLiteral("size")).toDouble(10));
    result.setBold(font.value(QStringLiteral("bold")).toBool());
    result.setItalic(font.value(QStringLiteral("italic")).toBool());
    return result;
}

// The order is left, top, width, height, unlike a line object, which gives its two end points.
QRectF Rect(const QJsonValue &value, const QString &what)
{
    const std::vector<qreal> r = Numbers(value, 4, what);
    return QRectF(r[0], r[1], r[2], r[3]);
}

// Reads one object of a band. The type decides which fields are read and required: texts and
// pictures need "rect", lines need "from" and "to". Fields of the other kinds keep the defaults of
// TReportObject.
TReportObject Object(const QJsonObject &json)
{
    TReportObject object;
    object.name = json.value(QStringLiteral("name")).toString();
    const QString type = json.value(QStringLiteral("type")).toString();
    // Error messages name the object, or its type when it has no name.
    const QString what = object.name.isEmpty() ? type : object.name;
    if (type == QStringLiteral("text")) {
        object.kind = TReportObject::Kind::Text;
        object.rect = Rect(json.value(QStringLiteral("rect")), what);
        object.text = json.value(QStringLiteral("text")).toString();
        object.font = Font(json.value(QStringLiteral("font")).toObject());
        // Alignment sets only alignment bits, so the wrap flag has to be added after this
        // assignment, not before it.
        object.flags = Alignment(json.value(QStringLiteral("align")).toString());
        if (json.value(QStringLiteral("wrap")).toBool())
            object.flags |= Qt::TextWordWrap;
        object.frame = Frame(json.value(QStringLiteral("frame")).toString());
    } else if (type == QStringLiteral("picture")) {
        object.kind = TReportObject::Kind::Picture;
        object.rect = Rect(json.value(QStringLiteral("rect")), what);
    } else if (type == QStringLiteral("line")) {
        object.kind = TReportObject::Kind::Line;
        const std::vector<qreal> from = Numbers(json.value(QStringLiteral("from")), 2, what);
        const std::vector<qreal> to = Numbers(json.value(QStringLiteral("to")), 2, what);
        object.line = QLineF(from[0], from[1], to[0], to[1]);
    } else {
        Fail(QStringLiteral("неизвестный тип объекта \"%1\"").arg(type));
    }
    object.penWidth = json.value(QStringLiteral("width")).toDouble(1);
    return object;
}

// A band without "kind" arrives here as an empty string and is refused like any unknown name.
TReportBand::Kind BandKind(const QString &name)
{
    static const std::map<QString, TReportBand::Kind> kinds {
        {QStringLiteral("pageHeader"), TReportBand::Kind::PageHeader},
        {QStringLiteral("masterHeader"), TReportBand::Kind::MasterHeader},
        {QStringLiteral("masterData"), TReportBand::Kind::MasterData},
        {QStringLiteral("masterFooter"), TReportBand::Kind::MasterFooter},
        {QStringLiteral("pageFooter"), TReportBand::Kind::PageFooter}};
    const auto found = kinds.find(name);
    if (found == kinds.end())
        Fail(QStringLiteral("неизвестный вид бэнда \"%1\"").arg(name));
    return found->second;
}

} // namespace

// The pointer refers to an element of bands, so it holds only until that vector changes or the
// template is destroyed.
const TReportBand *TReportTemplate::Band(TReportBand::Kind kind) const
{
    for (const TReportBand &band : bands)
        if (band.kind == kind)
            return &band;
    return nullptr;
}

// Ignores case, so "query22" finds "Query22"; the first match wins. The result points into queries
// and is subject to the same lifetime as that of Band.
const TReportQuery *TReportTemplate::Query(const QString &name) const
{
    for (const TReportQuery &query : queries)
        if (query.name.compare(name, Qt::CaseInsensitive) == 0)
            return &query;
    return nullptr;
}

TReportTemplate TReportTemplate::FromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Covers two failures: text that does not parse, reported with the parser's message, and valid
    // JSON whose root is not an object, such as an array, for which the parser has no error to
    // give.
    if (!document.isObject())
        Fail(error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("нет объекта"));
    const QJsonObject root = document.object();

    TReportTemplate result;
    result.title = root.value(QStringLiteral("title")).toString();
    result.document = root.value(QStringLiteral("document")).toString(result.title);
    result.zoom = Zoom(root.value(QStringLiteral("zoom")).toString(QStringLiteral("default")));
    result.page = Page(root.value(QStringLiteral("page")).toObject());

    for (const QJsonValue &value : root.value(QStringLiteral("queries")).toArray()) {
        const QJsonObject json = value.toObject();
        TReportQuery query;
        query.name = json.value(QStringLiteral("name")).toString();
        query.sql = json.value(QStringLiteral("sql")).toString();
        // An entry that is not an object ends up here too, since toObject turns it into an empty
        // one.
        if (query.name.isEmpty() || query.sql.isEmpty())
            Fail(QStringLiteral("у запроса нет имени или текста"));
        const QJsonObject params = json.value(QStringLiteral("params")).toObject();
        for (auto param = params.begin(); param != params.end(); ++param)
            query.params.emplace(param.key(), param.value().toString());
        result.queries.push_back(std::move(query));
    }

    for (const QJsonValue &value : root.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject json = value.toObject();
        TReportBand band;
        band.kind = BandKind(json.value(QStringLiteral("kind")).toString());
        // Band returns a single band per kind, so a second one of the same kind could never be
        // found through it and is refused here.
        if (result.Band(band.kind))
            Fail(QStringLiteral("бэнд \"%1\" задан дважды")
                     .arg(json.value(QStringLiteral("kind")).toString()));
        band.height = json.value(QStringLiteral("height")).toDouble();
        // A missing or non-numeric height reads as 0 and is refused as well.
        if (band.height <= 0)
            Fail(QStringLiteral("у бэнда \"%1\" нет высоты")
                     .arg(json.value(QStringLiteral("kind")).toString()));
        band.query = json.value(QStringLiteral("query")).toString();
        // A band may leave out its query, but a name it does give must match one read above.
        if (!band.query.isEmpty() && !result.Query(band.query))
            Fail(QStringLiteral("нет запроса \"%1\"").arg(band.query));
        band.repeat = json.value(QStringLiteral("repeat")).toBool();
        for (const QJsonValue &object : json.value(QStringLiteral("objects")).toArray())
            band.objects.push_back(Object(object.toObject()));
        result.bands.push_back(std::move(band));
    }
    return result;
}

TReportTemplate TReportTemplate::FromFile(const QString &fileName)
{
    // QFile opens resource paths beginning with ":/" as well as files on disk.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("не удалось прочитать \"%1\": %2").arg(fileName, file.errorString()));
    return FromJson(file.readAll());
}
