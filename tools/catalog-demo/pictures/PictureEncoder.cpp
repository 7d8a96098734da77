/*
 * Chooses the encoder for a PictureFormat: giflib for GIF, Qt's image writers for JPEG and BMP,
 * and libtiff for the TIFF kinds. Each path returns the whole file as a byte array, and an image
 * is converted first where its format calls for it.
 */
#include "PictureEncoder.h"

#include "GifEncoder.h"
#include "TiffEncoder.h"

#include <QBuffer>
#include <QImageWriter>

#include <stdexcept>

namespace CatalogDemo {

namespace {

QByteArray WriteWithQt(const QImage &image, const char *format, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // A quality of -1 leaves the choice to Qt's handler for the format.
    writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error(
            QString(QLatin1String(format) + QLatin1String(": ") + writer.errorString()).toStdString());
    return out;
}

// Grey palettes go to JPEG as grey, other images as colour.
QImage ForJpeg(const QImage &image)
{
    if (image.format() == QImage::Format_Indexed8 && image.allGray())
        return image.convertToFormat(QImage::Format_Grayscale8);
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QByteArray EncodePicture(const QImage &image, PictureFormat format)
{
    switch (format) {
    case PictureFormat::Gif:
        return EncodeGif(image);
    case PictureFormat::Jpeg:
        return WriteWithQt(ForJpeg(image), "jpeg", 85);
    case PictureFormat::Bmp:
        return WriteWithQt(image, "bmp", -1);
    case PictureFormat::Tiff:
        return EncodeTiff(image, {TiffSamples::Grey, TiffCompression::Lzw});
    case PictureFormat::TiffBilevel:
        // The third value is rowsPerStrip: a strip as tall as the image puts all rows into one
        // strip.
        return EncodeTiff(image, {TiffSamples::Bilevel, TiffCompression::CcittG4, image.height()});
    case PictureFormat::TiffRgb:
        return EncodeTiff(image, {TiffSamples::Rgb, TiffCompression::Lzw});
    }
    // Reached only with a value outside the enumeration, since each enumerator returns above.
    throw std::logic_error("unknown picture format");
}

} // namespace CatalogDemo
