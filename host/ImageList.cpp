/*
 * Keeps icons in the order they were added, an icon's index being its position. Nothing is removed
 * or reordered, so indexes stay valid.
 */
#include "ImageList.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

TImageList::TImageList(int width, int height) : FWidth(width), FHeight(height) { }

int TImageList::Add(const QIcon &image)
{
    FImages.append(image);
    return Count() - 1;
}

int TImageList::AddMasked(const QPixmap &bitmap, const QColor &transparent)
{
    // Format_ARGB32 stores each pixel as one QRgb, which the cast of the scan line relies on. The
    // comparison is exact and includes alpha.
    QImage image = bitmap.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent.rgba();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return Add(QIcon(QPixmap::fromImage(image)));
}

QIcon TImageList::Icon(int index) const
{
    return index >= 0 && index < Count() ? FImages.at(index) : QIcon();
}
