// The spreadsheet export of ReportExport.h.
#include "ReportError.h"
#include "ReportExport.h"
#include "ReportFile.h"
#include "ReportPages.h"

#include <xlsxwriter.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

EReportError Failure(const QString &reason)
{
    return EReportError(QStringLiteral("Не удалось создать книгу: ") + reason);
}

// Turns a library status into an exception, so a failed call ends the export at once.
void Check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw Failure(QString::fromUtf8(lxw_strerror(error)));
}

struct WorkbookCloser {
    // An abandoned workbook is closed into the temporary folder, which goes
    // with it.
    void operator()(lxw_workbook *workbook) const { workbook_close(workbook); }
};

// Sorted, distinct edges of a set of intervals, in whole units.
class TEdges {
public:
    // Edges are rounded to whole units before they enter the set, so 99.6 and 100.3 both become
    // 100 and do not leave a sliver of a cell between them. Cell and LastCell round the same way,
    // which is what makes their searches hit these edges.
    void Add(qreal from, qreal to)
    {
        FEdges.insert(std::lround(from));
        FEdges.insert(std::lround(to));
    }
    // Copies the set into the vector that the lookups search; call it after the last Add and
    // before any other method.
    void Freeze() { FSorted.assign(FEdges.begin(), FEdges.end()); }
    // The cell whose span begins at or just before position.
    int Cell(qreal position) const
    {
        // With edges 0, 100, 250, position 100 gives cell 1: upper_bound passes the edge equal to
        // the position, so a span starting on an edge gets the cell to its right.
        const auto it = std::upper_bound(FSorted.begin(), FSorted.end(), std::lround(position));
        return std::max(0, int(it - FSorted.begin()) - 1);
    }
    // The last cell a span ending at position covers.
    int LastCell(qreal position, int first) const
    {
        // With edges 0, 100, 250, a span ending at 250 has cell 1 as its last, because lower_bound
        // stops on the equal edge. The max covers spans that round to nothing: one from 100 to 100
        // would give 0, before its own first cell 1.
        const auto it = std::lower_bound(FSorted.begin(), FSorted.end(), std::lround(position));
        return std::max(first, int(it - FSorted.begin()) - 1);
    }
    // One fewer than the edges, and 0 when nothing was added.
    int Cells() const { return std::max(0, int(FSorted.size()) - 1); }
    long Edge(int index) const { return FSorted[index]; }

private:
    std::set<long> FEdges;
    std::vector<long> FSorted;
};

// Decides what reaches the sheet. Write uses it both when collecting edges and when placing, and
// the two must agree, since Place looks its item up among those edges. Lines and blank texts are
// left out.
bool Placed(const TPreparedItem &item)
{
    return (item.kind == TPreparedItem::Kind::Text && !item.text.trimmed().isEmpty())
        || (item.kind == TPreparedItem::Kind::Picture && !item.image.isNull());
}

// Lays the pages out one below another on a single sheet. The edges of the placed items become
// column and row borders, and each text then takes the cells its rectangle spans.
class TSheetWriter {
public:
    TSheetWriter(lxw_workbook *workbook, lxw_worksheet *sheet, const TReportPoll &poll)
        : FWorkbook(workbook), FSheet(sheet), FPoll(poll)
    {
    }

    void Write(const TPreparedReport &report)
    {
        // A sheet has one set of column widths, so the columns are gathered from all pages before
        // anything is placed. Rows are worked out page by page.
        TEdges columns;
        for (const TPreparedPage &page : report.pages)
            for (const TPreparedItem &item : page.items)
                if (Placed(item))
                    columns.Add(item.rect.left(), item.rect.right());
        columns.Freeze();
        for (int c = 0; c < columns.Cells(); ++c)
            // A column of width w characters is 7 w + 5 pixels wide.
            Check(worksheet_set_column(
                FSheet, c, c, std::max(0.0, (columns.Edge(c + 1) - columns.Edge(c) - 5) / 7.0), nullptr));

        int rowBase = 0;
        for (const TPreparedPage &page : report.pages) {
            TEdges rows;
            for (const TPreparedItem &item : page.items)
                if (Placed(item))
                    rows.Add(item.rect.top(), item.rect.bottom());
            rows.Freeze();
            // Row heights are in points, 0.75 per unit: 20 units give 15 points.
            for (int r = 0; r < rows.Cells(); ++r)
                Check(worksheet_set_row(FSheet, rowBase + r, (rows.Edge(r + 1) - rows.Edge(r)) * 0.75,
                                        nullptr));
            // The ranges are counted from the page's own first row, so they mean nothing on the
            // next page.
            FTaken.clear();
            for (const TPreparedItem &item : page.items)
                if (Placed(item))
                    Place(item, rows, columns, rowBase);
            // A blank row between pages.
            rowBase += rows.Cells() + 1;
            if (FPoll && !FPoll())
                ThrowReportStopped();
        }
    }

private:
    void Place(const TPreparedItem &item, const TEdges &rows, const TEdges &columns, int rowBase)
    {
        const int r1 = rows.Cell(item.rect.top());
        const int c1 = columns.Cell(item.rect.left());
        if (item.kind == TPreparedItem::Kind::Picture) {
            // Pictures are not entered in FTaken: they float over the cells and do not block
            // texts.
            PlacePicture(item, rowBase + r1, c1, item.rect.left() - columns.Edge(c1),
                         item.rect.top() - rows.Edge(r1));
            return;
        }
        int r2 = rows.LastCell(item.rect.bottom(), r1);
        int c2 = columns.LastCell(item.rect.right(), c1);
        // Merged ranges may not overlap: a text that runs into one placed
        // before keeps to its first cell, or is left out when that is taken.
        if (Taken(r1, c1, r2, c2)) {
            r2 = r1;
            c2 = c1;
            if (Taken(r1, c1, r2, c2))
                return;
        }
        FTaken.push_back({r1, c1, r2, c2});
        const QByteArray text = item.text.toUtf8();
        lxw_format *format = Format(item);
        // The library refuses to merge a single cell, so that case is written as a plain string.
        if (r1 == r2 && c1 == c2)
            Check(worksheet_write_string(FSheet, rowBase + r1, c1, text.constData(), format));
        else
            Check(
                worksheet_merge_range(FSheet, rowBase + r1, c1, rowBase + r2, c2, text.constData(), format));
    }

    // Fits the image into its rectangle with its proportions kept and centres it. A 200 x 100
    // image in a 100 x 100 rectangle becomes 100 x 50, with both scales 0.5 and 25 units added
    // above. The x and y passed in are the distance from the cell's corner to the rectangle.
    void PlacePicture(const TPreparedItem &item, int row, int column, qreal x, qreal y)
    {
        QByteArray &png = FPictures.emplace_back();
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!item.image.save(&buffer, "PNG"))
            throw Failure(QStringLiteral("рисунок не записан"));
        const QSizeF size = QSizeF(item.image.size()).scaled(item.rect.size(), Qt::KeepAspectRatio);
        const QPointF offset((item.rect.width() - size.width()) / 2 + x,
                             (item.rect.height() - size.height()) / 2 + y);
        lxw_image_options options {};
        options.x_offset = int(offset.x());
        options.y_offset = int(offset.y());
        options.x_scale = size.width() / item.image.width();
        options.y_scale = size.height() / item.image.height();
        Check(worksheet_insert_image_buffer_opt(FSheet, row, column,
                                                reinterpret_cast<const unsigned char *>(png.constData()),
                                                std::size_t(png.size()), &options));
    }

    // Both ends of a range are inclusive, so ranges sharing just one cell count as overlapping.
    bool Taken(int r1, int c1, int r2, int c2) const
    {
        return std::any_of(FTaken.begin(), FTaken.end(), [&](const std::array<int, 4> &range) {
            return r1 <= range[2] && range[0] <= r2 && c1 <= range[3] && range[1] <= c2;
        });
    }

    // Texts that look alike share one format. The key must contain every property used below; one
    // left out would give a text the format of another.
    lxw_format *Format(const TPreparedItem &item)
    {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                                .arg(item.font.family())
                                .arg(item.font.pointSizeF())
                                .arg(item.font.bold())
                                .arg(item.font.italic())
                                .arg(item.flags)
                                .arg(item.frame);
        // A reference into the map: a new key starts as null, and the assignment below fills the
        // cache entry.
        lxw_format *&format = FFormats[key];
        if (format)
            return format;
        format = workbook_add_format(FWorkbook);
        format_set_font_name(format, item.font.family().toUtf8().constData());
        format_set_font_size(format, item.font.pointSizeF());
        if (item.font.bold())
            format_set_bold(format);
        if (item.font.italic())
            format_set_italic(format);
        format_set_align(format,
                         item.flags & Qt::AlignRight         ? LXW_ALIGN_RIGHT
                             : item.flags & Qt::AlignHCenter ? LXW_ALIGN_CENTER
                                                             : LXW_ALIGN_LEFT);
        format_set_align(format,
                         item.flags & Qt::AlignBottom        ? LXW_ALIGN_VERTICAL_BOTTOM
                             : item.flags & Qt::AlignVCenter ? LXW_ALIGN_VERTICAL_CENTER
                                                             : LXW_ALIGN_VERTICAL_TOP);
        if (item.flags & Qt::TextWordWrap)
            format_set_text_wrap(format);
        if (item.frame & FrameLeft)
            format_set_left(format, LXW_BORDER_THIN);
        if (item.frame & FrameTop)
            format_set_top(format, LXW_BORDER_THIN);
        if (item.frame & FrameRight)
            format_set_right(format, LXW_BORDER_THIN);
        if (item.frame & FrameBottom)
            format_set_bottom(format, LXW_BORDER_THIN);
        return format;
    }

    lxw_workbook *FWorkbook;
    lxw_worksheet *FSheet;
    const TReportPoll &FPoll;
    std::vector<std::array<int, 4>> FTaken;
    std::map<QString, lxw_format *> FFormats;
    // A list, so adding a picture does not move the arrays already stored.
    std::list<QByteArray> FPictures;
};

// A sheet name Excel takes: at most 31 characters, none of []:*?/\.
QByteArray SheetName(const QString &title)
{
    QString name = title;
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        name.replace(c, u' ');
    // A title made only of forbidden characters is empty after trimming and gets the default name.
    name = name.trimmed().left(31);
    return (name.isEmpty() ? QStringLiteral("Отчёт") : name).toUtf8();
}

// Builds the workbook in a temporary folder and returns its bytes. The folder is declared before
// the workbook, so on an exception the workbook is closed first and the folder removed afterwards.
QByteArray WorkbookBytes(const TPreparedReport &report, const TReportPoll &poll)
{
    const QTemporaryDir dir;
    if (!dir.isValid())
        throw Failure(dir.errorString());
    const QString path = dir.filePath(QStringLiteral("report.xlsx"));
    {
        std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
            workbook_new(QFile::encodeName(path).constData()));
        if (!workbook)
            throw Failure(QStringLiteral("нет памяти"));
        lxw_worksheet *sheet = workbook_add_worksheet(workbook.get(), SheetName(report.title).constData());
        if (!sheet)
            throw Failure(QStringLiteral("лист не добавлен"));
        TSheetWriter(workbook.get(), sheet, poll).Write(report);
        // Closing writes the file, so its status has to be checked, which the deleter cannot do.
        // The pointer is released first because workbook_close frees the workbook, and a second
        // close would touch freed memory.
        Check(workbook_close(workbook.release()));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(file.errorString());
    return file.readAll();
}

} // namespace

void ExportXlsx(const TPreparedReport &report, const QString &fileName, const TReportPoll &poll)
{
    // The workbook is complete before the target is touched, so a failure while building it leaves
    // an existing file as it was.
    WriteReportFile(fileName, WorkbookBytes(report, poll));
}
