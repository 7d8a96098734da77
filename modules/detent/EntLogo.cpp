/*
 * Decodes a logo from memory by trying named formats in turn, without letting the reader guess one
 * from the content.
 */
#include "EntLogo.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// The picture through the one decoder of format, or a null image.
QImage Decode(const QByteArray &bytes, const QByteArray &format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead())
        return QImage();
    // Checked before read, so an oversized picture is turned away undecoded; the 64-bit product
    // keeps width times height from overflowing.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaxLogoPixels)
        return QImage();
    return reader.read();
}

} // namespace

QImage DecodeEntLogo(const QByteArray &bytes)
{
    for (const char *format : {"gif", "jpeg", "bmp"}) {
        const QImage image = Decode(bytes, QByteArray(format));
        if (!image.isNull())
            return image;
    }
    return QImage();
}
