// The drawing's picture, scaled for the hot-spot view.
//
// The picture is kept in one byte per pixel when it is grey (bilevel scans,
// greyscale), else in RGB32. Shrunk copies are made once per size and kept:
// the fast copy keeps the darkest value of each block of picture pixels, so
// thin black lines on white survive at any zoom; the smooth copy averages
// the block. While the user pans or zooms the view asks for fast copies; a
// smooth copy already made for that size is used instead, since it costs no
// more to show. Enlargements are drawn straight from the picture, nearest
// pixel when fast and interpolated otherwise, only where they are visible.
#pragma once

#include <QCache>
#include <QImage>

class QPainter;

class THotSpotScaler {
public:
    THotSpotScaler();

    // Takes a decoded picture; transparent parts are laid over white.
    void SetPicture(const QImage &picture);
    void Clear();
    // The picture at full size, opaque (Format_Grayscale8 or Format_RGB32);
    // null when none.
    const QImage &Picture() const { return m_picture; }

    // Draws the picture scaled to target (its position and scaled size in
    // the painter's device); a target of no area draws nothing.
    void Draw(QPainter &painter, const QRect &target, bool fast);

private:
    const QImage &Shrunk(const QSize &size, bool fast);

    QImage m_picture;
    QImage m_darkest;
    QImage m_oversized;
    QCache<qint64, QImage> m_smooth;
};

// A Format_Grayscale8 or Format_RGB32 picture shrunk to size (no larger
// than the picture either way; same format), each channel of a pixel the
// smallest value over its block of picture pixels, or their mean.
QImage ShrinkKeepingDarkest(const QImage &picture, const QSize &size);
QImage ShrinkAveraging(const QImage &picture, const QSize &size);
