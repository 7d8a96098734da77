// Decoding of drawing pictures as the catalogue stores them.
#pragma once

#include <QSize>

#include <functional>

class QByteArray;
class QImage;

// Decodes a stored picture file, trying GIF, JPEG, Windows bitmap and then
// TIFF, each from the start of the data; the first that succeeds wins.
// Returns true when target holds the picture. A file in none of these
// formats, a damaged one, or one that declares an image needing more than
// RastrumMaxImageBytes gives false and leaves target untouched.
bool DecodeDrawingPicture(const QByteArray &data, QImage &target);

// The same for a picture shown at least at the size neededFor(its full
// size) gives: a JPEG larger than that is decoded by its own decoder at the
// smallest of 1/2, 1/4 or 1/8 of its size that is no smaller, much faster
// than at full size; any other picture at full size. fullSize gets the
// picture's size at full resolution.
bool DecodeDrawingPicture(const QByteArray &data, QImage &target,
                          const std::function<QSize(QSize)> &neededFor, QSize &fullSize);
