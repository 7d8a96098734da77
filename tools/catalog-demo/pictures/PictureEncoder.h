#pragma once

#include <QByteArray>
#include <QImage>

namespace CatalogDemo {

// The picture files the catalogue stores. The TIFF kinds are TIFF files:
// grey-scale with LZW compression, black-and-white with CCITT group 4
// compression (the usual form of scanned drawings, in one strip), and colour
// with LZW compression.
enum class PictureFormat { Gif, Jpeg, Bmp, Tiff, TiffBilevel, TiffRgb };

// The complete file of the image in the format. Throws std::runtime_error
// when the encoder fails.
QByteArray EncodePicture(const QImage &image, PictureFormat format);

} // namespace CatalogDemo
