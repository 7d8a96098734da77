/*
 * Turns report templates, query results, variables and pictures into pages of positioned items.
 * TReport::PrepareInto runs the template's queries first, then TBandPrinter lays out the bands
 * from top to bottom, replacing bracketed names in texts as it prints. A composite report has its
 * parts append to one shared prepared report, so pages and their numbers run on from part to part.
 * Mistakes in a template, such as an unknown name, raise EReportError.
 */
#include "ReportDocument.h"

#include "ReportDataSource.h"
#include "ReportError.h"

#include <QDate>
#include <QDateTime>

namespace {

// An invalid or null value, such as a database NULL, prints as empty text.
QString FormatValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Uses up to six significant digits, so 0.1 + 0.2 prints as 0.3.
        return QString::number(value.toDouble());
    default:
        return value.toString();
    }
}

// Column names may stand in double quotes.
QString Unquoted(const QString &name)
{
    const QString trimmed = name.trimmed();
    // The size test keeps a lone quote, which both starts and ends the text, from being taken for
    // a pair.
    if (trimmed.size() >= 2 && trimmed.startsWith(u'"') && trimmed.endsWith(u'"'))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

// Lays one report's bands out on pages.
class TBandPrinter {
public:
    TBandPrinter(const TReportTemplate &reportTemplate, const std::map<QString, TReportTable> &tables,
                 const QVariantMap &variables, const std::map<QString, QImage> &pictures,
                 TPreparedReport &report)
        : FTemplate(reportTemplate),
          FTables(tables),
          FVariables(variables),
          FPictures(pictures),
          FReport(report)
    {
        // Template positions are in units, so the page's points are scaled once here.
        const QMarginsF margins = FTemplate.page.margins(QPageLayout::Point) * UnitsPerPoint;
        const QSizeF paper = FTemplate.page.fullRectPoints().size() * UnitsPerPoint;
        FLeft = margins.left();
        FTop = margins.top();
        FBottom = paper.height() - margins.bottom();
    }

    void Run()
    {
        const TReportBand *footer = FTemplate.Band(TReportBand::Kind::PageFooter);
        const TReportBand *masterHeader = FTemplate.Band(TReportBand::Kind::MasterHeader);
        const TReportBand *data = FTemplate.Band(TReportBand::Kind::MasterData);
        // Rows must end above this line, which leaves room for the page footer that EndPage
        // prints.
        const qreal footerTop = FBottom - (footer ? footer->height : 0);

        StartPage();
        if (data) {
            const TReportTable *table = data->query.isEmpty() ? nullptr : &Table(data->query);
            // A data band without a query prints once. One whose query returned no rows prints
            // neither header nor data, though the master footer still follows.
            const int rows = table ? int(table->rows.size()) : 1;
            if (rows > 0 && masterHeader)
                Print(*masterHeader);
            bool dataOnPage = false;
            for (int row = 0; row < rows; ++row) {
                // With footerTop 1000, FY 960 and a band 50 high, 1010 > 1000 starts a new page.
                // The dataOnPage test puts at least one row on each page, so a band taller than
                // the page cannot cause endless page breaks.
                if (dataOnPage && FY + data->height > footerTop) {
                    EndPage();
                    StartPage();
                    if (masterHeader && masterHeader->repeat)
                        Print(*masterHeader);
                    dataOnPage = false;
                }
                Print(*data, table, row);
                dataOnPage = true;
            }
            if (const TReportBand *masterFooter = FTemplate.Band(TReportBand::Kind::MasterFooter)) {
                // Moves to a new page only if rows stand on this one; the master header is not
                // repeated there.
                if (dataOnPage && FY + masterFooter->height > footerTop) {
                    EndPage();
                    StartPage();
                }
                Print(*masterFooter);
            }
        }
        EndPage();
    }

private:
    void StartPage()
    {
        // The page is added before anything prints, since Print writes to the last page and PAGE#
        // counts the pages.
        FReport.pages.push_back({FTemplate.page, {}});
        FY = FTop;
        if (const TReportBand *header = FTemplate.Band(TReportBand::Kind::PageHeader))
            Print(*header);
    }

    void EndPage()
    {
        if (const TReportBand *footer = FTemplate.Band(TReportBand::Kind::PageFooter)) {
            // Places the footer at the bottom margin wherever the rows ended.
            FY = FBottom - footer->height;
            Print(*footer);
        }
    }

    const TReportTable &Table(const QString &query) const
    {
        // Keys are lower case, as PrepareInto stores them, so query names match in any letter
        // case.
        const auto found = FTables.find(query.toLower());
        if (found == FTables.end())
            throw EReportError(QStringLiteral("Ошибка в шаблоне отчёта: нет запроса \"%1\"").arg(query));
        return found->second;
    }

    // The band at FY, which then moves below it.
    void Print(const TReportBand &band, const TReportTable *table = nullptr, int row = -1)
    {
        TPreparedPage &page = FReport.pages.back();
        const QPointF origin(FLeft, FY);
        for (const TReportObject &object : band.objects) {
            TPreparedItem item;
            // Objects are placed relative to their band, so the origin moves them to the band's
            // place on the page.
            item.rect = object.rect.translated(origin);
            item.penWidth = object.penWidth;
            switch (object.kind) {
            case TReportObject::Kind::Text:
                item.kind = TPreparedItem::Kind::Text;
                item.text = Expand(object.text, table, row);
                item.font = object.font;
                item.flags = object.flags;
                item.frame = object.frame;
                break;
            case TReportObject::Kind::Picture: {
                item.kind = TPreparedItem::Kind::Picture;
                const auto picture = FPictures.find(object.name);
                // A picture that was not set leaves an item with an empty image rather than an
                // error.
                if (picture != FPictures.end())
                    item.image = picture->second;
                break;
            }
            case TReportObject::Kind::Line:
                item.kind = TPreparedItem::Kind::Line;
                item.line = object.line.translated(origin);
                // Normalized, because a line drawn leftwards or upwards would give a rectangle of
                // negative size.
                item.rect = QRectF(item.line.p1(), item.line.p2()).normalized();
                break;
            }
            page.items.push_back(std::move(item));
        }
        // Moves by the height in the template, whatever the length of the expanded texts.
        FY += band.height;
    }

    // The text with each "[name]" replaced by its value.
    QString Expand(const QString &text, const TReportTable *table, int row) const
    {
        QString result;
        qsizetype from = 0;
        for (;;) {
            const qsizetype open = text.indexOf(u'[', from);
            const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open + 1);
            // Without a further complete pair of brackets the rest is copied as it stands, a lone
            // "[" included.
            if (close < 0) {
                result += QStringView(text).mid(from);
                return result;
            }
            result += QStringView(text).mid(from, open - from);
            // Goes straight into the result, so brackets inside a value are not expanded again.
            result += Value(text.mid(open + 1, close - open - 1).trimmed(), table, row);
            from = close + 1;
        }
    }

    QString Value(const QString &name, const TReportTable *table, int row) const
    {
        // Counts all pages prepared so far: after a first part of 3 pages, a second part starts at
        // 4.
        if (name == QStringLiteral("PAGE#"))
            return QString::number(FReport.pages.size());
        const qsizetype dot = name.indexOf(u'.');
        if (dot > 0) {
            const QString query = name.left(dot);
            const TReportTable &source = Table(query);
            // A field of the query being printed comes from the current row; a field of another
            // query comes from its first row.
            const int sourceRow = &source == table ? row : 0;
            return Column(source, sourceRow, Unquoted(name.mid(dot + 1)), name);
        }
        const QString column = Unquoted(name);
        // A column of the current table hides a variable of the same name. Columns match in any
        // letter case, variables only exactly.
        if (table && table->Column(column) >= 0)
            return Column(*table, row, column, name);
        if (FVariables.contains(column))
            return FormatValue(FVariables.value(column));
        throw EReportError(QStringLiteral("Ошибка в шаблоне отчёта: неизвестное имя [%1]").arg(name));
    }

    static QString Column(const TReportTable &table, int row, const QString &column, const QString &name)
    {
        const int index = table.Column(column);
        // The column is checked before the row, so a wrong field name raises even when the query
        // returned nothing.
        if (index < 0)
            throw EReportError(QStringLiteral("Ошибка в шаблоне отчёта: нет поля [%1]").arg(name));
        // A query without rows prints its fields as empty text.
        if (row < 0 || row >= int(table.rows.size()))
            return {};
        return FormatValue(table.rows[row][index]);
    }

    const TReportTemplate &FTemplate;
    const std::map<QString, TReportTable> &FTables;
    const QVariantMap &FVariables;
    const std::map<QString, QImage> &FPictures;
    TPreparedReport &FReport;
    qreal FLeft = 0;
    qreal FTop = 0;
    qreal FBottom = 0;
    qreal FY = 0;
};

} // namespace

TPreparedReport TReportDocument::Prepare()
{
    TPreparedReport report;
    report.title = Title();
    PrepareInto(report);
    return report;
}

TReport::TReport(TReportTemplate reportTemplate, TReportDataSource *source, QObject *parent)
    : TReportDocument(parent), FTemplate(std::move(reportTemplate)), FSource(source)
{
}

void TReport::SetPageLayout(const QPageLayout &layout)
{
    // Rebuilt in points, whatever units the given layout uses.
    FTemplate.page = QPageLayout(layout.pageSize(), layout.orientation(), layout.margins(QPageLayout::Point),
                                 QPageLayout::Point);
}

void TReport::SetVariable(const QString &name, const QVariant &value)
{
    FVariables.insert(name, value);
}

void TReport::SetPicture(const QString &name, const QImage &image)
{
    // A name that no picture object of the template bears is refused here, before any printing.
    for (const TReportBand &band : FTemplate.bands)
        for (const TReportObject &object : band.objects)
            if (object.kind == TReportObject::Kind::Picture && object.name == name) {
                FPictures[name] = image;
                return;
            }
    throw EReportError(QStringLiteral("В отчёте \"%1\" нет рисунка \"%2\"").arg(Title(), name));
}

QImage TReport::Picture(const QString &name) const
{
    const auto found = FPictures.find(name);
    return found == FPictures.end() ? QImage() : found->second;
}

// Runs the queries, then prints. All results are in memory before the first band, so any band can
// name any query.
void TReport::PrepareInto(TPreparedReport &report)
{
    std::map<QString, TReportTable> tables;
    for (const TReportQuery &query : FTemplate.queries) {
        QVariantMap params;
        for (const auto &[param, variable] : query.params) {
            // A variable must have been set, even if to null, before a query can use it.
            if (!FVariables.contains(variable))
                throw EReportError(QStringLiteral("Переменная отчёта \"%1\" не задана (отчёт \"%2\")")
                                       .arg(variable, Title()));
            params.insert(param, FVariables.value(variable));
        }
        // Tested inside the loop, so a report without queries needs no data source.
        if (!FSource)
            throw EReportError(QStringLiteral("У отчёта \"%1\" нет источника данных").arg(Title()));
        // If two queries share a name, emplace keeps the first result.
        tables.emplace(query.name.toLower(), FSource->Open(query.sql, params));
    }
    // In a composite report the first part with a document name provides it for the whole.
    if (report.document.isEmpty())
        report.document = FTemplate.document;
    TBandPrinter(FTemplate, tables, FVariables, FPictures, report).Run();
}

TCompositeReport::TCompositeReport(const QString &title, TReportZoom zoom, QObject *parent)
    : TReportDocument(parent), FTitle(title), FZoom(zoom)
{
}

void TCompositeReport::Add(TReport *report)
{
    // Held through QPointer, not owned: a report deleted elsewhere turns null, and Reports()
    // leaves it out.
    FReports << report;
}

QList<TReport *> TCompositeReport::Reports() const
{
    QList<TReport *> reports;
    for (const QPointer<TReport> &report : FReports)
        if (report)
            reports << report.data();
    return reports;
}

QPageLayout TCompositeReport::PageLayout() const
{
    // The first living report speaks for the whole; without one the layout is an invalid default.
    const QList<TReport *> reports = Reports();
    return reports.isEmpty() ? QPageLayout() : reports.first()->PageLayout();
}

void TCompositeReport::SetPageLayout(const QPageLayout &layout)
{
    for (TReport *report : Reports()) {
        // Changes only paper size and margins, so each part keeps its own orientation: a landscape
        // part stays landscape. Margins are converted to the part's units first.
        QPageLayout own = report->PageLayout();
        own.setPageSize(layout.pageSize());
        own.setMargins(layout.margins(own.units()));
        report->SetPageLayout(own);
    }
}

void TCompositeReport::SetVariable(const QString &name, const QVariant &value)
{
    for (TReport *report : Reports())
        report->SetVariable(name, value);
}

void TCompositeReport::PrepareInto(TPreparedReport &report)
{
    // Parts print in the order they were added, each starting on a new page.
    for (TReport *part : Reports())
        part->PrepareInto(report);
}
