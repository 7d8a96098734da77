#include "HotSpotViewPicture.h"

#include "TiffToBitmap.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

bool FitsMemoryBound(const QSize &size)
{
    return size.isValid() && qint64(size.width()) <= RastrumMaxImageBytes / 4 / qMax(1, size.height());
}

// One attempt with one of Qt's decoders, from the start of the stream.
bool ReadAs(QBuffer &stream, const char *format, QImage &target)
{
    stream.seek(0);
    QImageReader reader(&stream, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(int(RastrumMaxImageBytes >> 20));
    if (!reader.canRead() || !FitsMemoryBound(reader.size()))
        return false;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return false;
    target = std::move(image);
    return true;
}

} // namespace

bool DecodeDrawingPicture(const QByteArray &data, QImage &target)
{
    QBuffer stream;
    stream.setData(data);
    if (!stream.open(QIODevice::ReadOnly))
        return false;
    for (const char *format : {"gif", "jpeg", "bmp"}) {
        if (ReadAs(stream, format, target))
            return true;
    }
    stream.seek(0);
    return !TiffToBitmap(stream, target);
}
