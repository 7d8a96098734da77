// A list of images of one size, addressed by index: the shared icon lists of
// menus, tool bars and trees.
#pragma once

#include <QIcon>
#include <QList>
#include <QSize>

class QColor;
class QPixmap;

class TImageList {
public:
    TImageList(int width, int height);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    QSize Size() const { return QSize(FWidth, FHeight); }
    int Count() const { return static_cast<int>(FImages.size()); }

    // Appends an image; returns its index.
    int Add(const QIcon &image);
    // Appends bitmap with every pixel of the colour transparent; returns its
    // index.
    int AddMasked(const QPixmap &bitmap, const QColor &transparent);
    // The image at index; a null icon for an index out of range.
    QIcon Icon(int index) const;

private:
    int FWidth;
    int FHeight;
    QList<QIcon> FImages;
};
