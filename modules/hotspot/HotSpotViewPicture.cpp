/*
 * Turns the bytes of a picture file into an image by trying the GIF, JPEG and BMP decoders in turn
 * and TiffToBitmap last. A caller that needs less than full size can pass neededFor, which lets a
 * JPEG be decoded smaller, while fullSize still reports the unreduced size.
 */
#include "HotSpotViewPicture.h"

#include "TiffToBitmap.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

// Counts 4 bytes a pixel, so 4000 by 3000 needs 48,000,000. Dividing the bound avoids an
// overflowing product, and qMax avoids division by zero.
bool FitsMemoryBound(const QSize &size)
{
    return size.isValid() && qint64(size.width()) <= RastrumMaxImageBytes / 4 / qMax(1, size.height());
}

// The size a JPEG decoder gives at 1/denominator of full, rounding up.
QSize Reduced(const QSize &full, int denominator)
{
    // A width of 1001 at 1/8 gives 1008 / 8 = 126.
    return {(full.width() + denominator - 1) / denominator, (full.height() + denominator - 1) / denominator};
}

// One attempt with one of Qt's decoders, from the start of the stream.
bool ReadAs(QBuffer &stream, const char *format, QImage &target, const std::function<QSize(QSize)> &neededFor,
            QSize &fullSize)
{
    // An earlier attempt may have moved the read position.
    stream.seek(0);
    QImageReader reader(&stream, format);
    // Keeps Qt from choosing another decoder by content.
    reader.setAutoDetectImageFormat(false);
    // The limit is given in megabytes, hence the shift by 20.
    reader.setAllocationLimit(int(RastrumMaxImageBytes >> 20));
    const QSize full = reader.canRead() ? reader.size() : QSize();
    if (!FitsMemoryBound(full))
        return false;
    if (neededFor && qstrcmp(format, "jpeg") == 0) {
        const QSize needed = neededFor(full);
        // Strongest reduction first: for 4000x3000 with 900x700 needed, 1/8 gives 500x375, too
        // small, and 1/4 gives 1000x750, which is taken. If none suffices, the image is read at
        // full size.
        for (const int denominator : {8, 4, 2}) {
            const QSize reduced = Reduced(full, denominator);
            if (reduced.width() >= needed.width() && reduced.height() >= needed.height()) {
                reader.setScaledSize(reduced);
                break;
            }
        }
    }
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return false;
    // Both outputs are set only after success, so a failed attempt leaves them untouched.
    target = std::move(image);
    fullSize = full;
    return true;
}

} // namespace

bool DecodeDrawingPicture(const QByteArray &data, QImage &target,
                          const std::function<QSize(QSize)> &neededFor, QSize &fullSize)
{
    QBuffer stream;
    stream.setData(data);
    if (!stream.open(QIODevice::ReadOnly))
        return false;
    for (const char *format : {"gif", "jpeg", "bmp"}) {
        if (ReadAs(stream, format, target, neededFor, fullSize))
            return true;
    }
    // A nonzero result counts as failure here.
    if (TiffToBitmap(data, target))
        return false;
    fullSize = target.size();
    return true;
}

bool DecodeDrawingPicture(const QByteArray &data, QImage &target)
{
    QSize fullSize;
    return DecodeDrawingPicture(data, target, {}, fullSize);
}
