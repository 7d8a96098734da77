#pragma once

#include <QByteArray>
#include <QImage>

namespace CatalogDemo {

// A GIF89a file of the image through giflib; images that are not 8-bit
// indexed are reduced to a palette first.
QByteArray EncodeGif(const QImage &image);

} // namespace CatalogDemo
