#include "HotSpotTestData.h"

#include <gif_lib.h>
#include <tiffio.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <random>
#include <stdexcept>

QImage MakeDrawing(const QSize &size, unsigned seed)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    std::mt19937 random(seed);
    const auto pick = [&random](int limit) { return limit > 0 ? int(random() % unsigned(limit)) : 0; };
    const int w = size.width();
    const int h = size.height();
    const int unit = std::max(4, std::min(w, h) / 40);

    painter.setPen(QPen(Qt::black, std::max(1, unit / 6)));
    painter.drawRect(unit, unit, w - 2 * unit - 1, h - 2 * unit - 1);
    for (int i = 0; i < 60; ++i) {
        const int x = pick(w);
        const int y = pick(h);
        const int r = unit + pick(6 * unit);
        painter.setPen(QPen(Qt::black, 1 + pick(2)));
        switch (i % 3) {
        case 0:
            painter.drawEllipse(QPoint(x, y), r, r);
            break;
        case 1:
            painter.drawRect(x, y, r * 2, r);
            break;
        default:
            painter.drawLine(x, y, x + pick(w / 2) - w / 4, y + pick(h / 2) - h / 4);
            break;
        }
    }
    painter.setPen(QPen(Qt::gray, 1));
    for (int x = w / 2; x < w - unit; x += unit / 2 + 2)
        painter.drawLine(x, h - 6 * unit, x + 3 * unit, h - 3 * unit);
    return image;
}

namespace {

int WriteToArray(GifFileType *gif, const GifByteType *bytes, int count)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), count);
    return count;
}

QByteArray EncodeGif(const QImage &image)
{
    const QImage indexed =
        image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QVector<QRgb> table = indexed.colorTable();
    int colours = 2;
    while (colours < table.size())
        colours *= 2;
    table.resize(colours);

    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, &WriteToArray, &error);
    if (!gif)
        return {};
    ColorMapObject *map = GifMakeMapObject(colours, nullptr);
    for (int i = 0; i < colours; ++i)
        map->Colors[i] = {GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                          GifByteType(qBlue(table[i]))};
    bool ok = EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK
        && EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok =
            EGifPutLine(gif, const_cast<GifPixelType *>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
    GifFreeMapObject(map);
    EGifCloseFile(gif, &error);
    return ok ? out : QByteArray();
}

QByteArray EncodeTiff(const QImage &image)
{
    const bool bilevel = image.format() == QImage::Format_Mono;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.tif"));
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return {};
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(image.width()));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(image.height()));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(64));
    QImage rows;
    if (bilevel) {
        // Format_Mono keeps the first colour as bit 0: with black first, 1 is white.
        rows = image;
        if (qGray(rows.color(0)) > 128)
            rows.invertPixels();
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    } else {
        rows = image.convertToFormat(QImage::Format_RGB888);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    }
    bool ok = true;
    for (int y = 0; ok && y < rows.height(); ++y)
        ok = TIFFWriteScanline(tif, rows.scanLine(y), uint32_t(y), 0) >= 0;
    TIFFClose(tif);
    QFile file(path);
    return ok && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QByteArray EncodePicture(const QImage &image, const char *format)
{
    const QByteArray name(format);
    if (name == "gif")
        return EncodeGif(image);
    if (name == "tiff")
        return EncodeTiff(image);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    return writer.write(image) ? out : QByteArray();
}

std::optional<THotSpotDrawing> TMemoryHotSpotSource::Drawing(int picId)
{
    const auto it = drawings.find(picId);
    if (it == drawings.end())
        return std::nullopt;
    return it->second;
}

std::vector<THotSpotRow> TMemoryHotSpotSource::HotSpots(int picId, const QString &filter)
{
    std::vector<THotSpotRow> rows;
    for (const THotSpotRow &row : hotSpots[picId]) {
        const bool link = row.line != 0;
        if (filter.isEmpty() || (filter == QLatin1String("id_dicline is not null")) == link)
            rows.push_back(row);
    }
    return rows;
}

std::vector<THotSpotDetailRow> TMemoryHotSpotSource::Details(int spotId)
{
    ++detailQueries[spotId];
    if (detailsFail)
        throw std::runtime_error("connection lost");
    return details[spotId];
}

void TMemoryHotSpotSource::SaveRects(const std::vector<THotSpotRow> &rows)
{
    saved.push_back(rows);
}
