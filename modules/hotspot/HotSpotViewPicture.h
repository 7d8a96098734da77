// Decoding of drawing pictures as the catalogue stores them.
#pragma once

class QByteArray;
class QImage;

// Decodes a stored picture file, trying GIF, JPEG, Windows bitmap and then
// TIFF, each from the start of the data; the first that succeeds wins.
// Returns true when target holds the picture. A file in none of these
// formats, a damaged one, or one that declares an image needing more than
// RastrumMaxImageBytes gives false and leaves target untouched.
bool DecodeDrawingPicture(const QByteArray &data, QImage &target);
