#pragma once

#include <QByteArray>
#include <QImage>

namespace CatalogDemo {

// A TIFF file of the image through libtiff, written in memory: 8-bit grey
// with LZW compression, or (bilevel) one bit per pixel with CCITT group 4.
QByteArray EncodeTiff(const QImage &image, bool bilevel);

} // namespace CatalogDemo
