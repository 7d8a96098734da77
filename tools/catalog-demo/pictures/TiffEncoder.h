#pragma once

#include <QByteArray>
#include <QImage>

namespace CatalogDemo {

// What a TIFF file stores a pixel as.
enum class TiffSamples {
    Bilevel, // one bit, 1 is black (min-is-white), dark pixels of the image
    Grey, // 8-bit grey
    Rgb, // 8 bits each of red, green and blue
    Rgba, // RGB and an unassociated alpha sample
    RgbaPremultiplied, // RGB premultiplied by an associated alpha sample
    Palette, // 8-bit indices into the colour table of an indexed image
};

enum class TiffCompression { None, Lzw, Deflate, Jpeg, PackBits, CcittG3, CcittG4 };

struct TiffLayout {
    TiffSamples samples = TiffSamples::Grey;
    TiffCompression compression = TiffCompression::Lzw;
    int rowsPerStrip = 0; // 0: libtiff's default strip size
    int tileSize = 0; // not 0: square tiles of this side (a multiple of 16) instead of strips
};

// A TIFF file of the image through libtiff, written in memory. Throws
// std::runtime_error when libtiff refuses the layout or a write.
QByteArray EncodeTiff(const QImage &image, const TiffLayout &layout);

} // namespace CatalogDemo
