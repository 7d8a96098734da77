// TIFF decoding for pictures held in memory.
//
// TiffToBitmap reads the first image of a TIFF file from a stream (or a byte
// array) and fills a QImage with it. It accepts whatever libtiff's RGBA
// reader accepts: uncompressed, PackBits, LZW, Deflate/ZIP, JPEG, CCITT
// Group 3 and Group 4, bilevel, greyscale, palette, RGB, CMYK and YCbCr,
// strips or tiles, in any orientation.
//
// The data is outside input: a file that is not a TIFF, is truncated or
// corrupt, or declares an image that would need more than
// RastrumMaxImageBytes of memory is refused (the result is true) and the
// target image is left untouched. Nothing is printed.
#pragma once

#include <QtGlobal>

class QByteArray;
class QIODevice;
class QImage;

// The largest decoded image accepted, in bytes (4 bytes per pixel).
inline constexpr qint64 RastrumMaxImageBytes = qint64(1) << 30;

// Decodes the TIFF file that starts at the stream's current position and
// runs to its end. Returns true on failure (the image is unchanged), false
// when the image holds the picture at full size. Pictures in strips, top row
// first, keep their layout: one bit per pixel for a bilevel scan, one byte
// for greyscale and palette pictures, RGB888 for 8-bit RGB, RGBA8888 for
// 8-bit RGB with alpha (premultiplied when the file's alpha is). Everything
// else comes as RGBX (RGBA premultiplied when the file has alpha).
bool TiffToBitmap(QIODevice &stream, QImage &bitmap);
bool TiffToBitmap(const QByteArray &data, QImage &bitmap);
