// Named images: icons found by name and size, wherever in the shared image
// lists they landed when their module registered them.
//
// A module's bitmaps are Qt resources under the prefix of the module's name,
// one per image and size, named image name + "#" + size ("PartsTree.Show#16",
// any image extension, letter case ignored):
//
//     <qresource prefix="/PartsTree">
//       <file alias="PartsTree.Show#16.png">icons/show16.png</file>
//       <file alias="PartsTree.Show#24.png">icons/show24.png</file>
//     </qresource>
//
//     DmPlexa()->Images().Add(QStringLiteral("PartsTree.Show"), QStringLiteral("PartsTree"), 16);
//     DmPlexa()->Images().Add(QStringLiteral("PartsTree.Show"), QStringLiteral("PartsTree"), 24);
#pragma once

#include "ImageList.h"

#include <KContnrs.h>

#include <QString>

#include <memory>

class QPixmap;

// One registered image.
class TNamedImage {
public:
    TNamedImage(const QString &name, int imageIndex, TImageList *imageList, int size);

    // Compared exactly, letter case included.
    const QString &Name() const { return FName; }
    // The index in ImageList; -1 for no image.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index) { FImageIndex = index; }
    // The width of ImageList's images; 0 matches any size.
    int Size() const { return FSize; }
    // Not owned; none for no image.
    TImageList *ImageList() const { return FImageList; }
    // The image itself; a null icon for no image.
    QIcon Icon() const;

private:
    QString FName;
    int FImageIndex;
    int FSize;
    TImageList *FImageList;
};

// The image lists a registry adds images to, not owned, one per width.
class TRegList : public TTypedList<TImageList> {
public:
    // The first list whose images are width pixels wide, or none.
    TImageList *Find(int width) const;
};

// A registry of named images, owning its items in order of registration. It
// never removes an image; a second registration of a name adds another item
// and look-ups return the first.
class TNamedImages : public TTypedObjectList<TNamedImage> {
public:
    TNamedImages();
    ~TNamedImages() override;

    using TTypedObjectList<TNamedImage>::Add;

    // A copy of image index of source, into the registered list of source's
    // width. The new item, or none (nothing added) when no list has that
    // width or source has no such image.
    TNamedImage *Add(const QString &name, const TImageList &source, int index);
    // bitmap, with the colour of its top-left pixel transparent, into the
    // registered list of its width; the new item, or none.
    TNamedImage *Add(const QString &name, const QPixmap &bitmap);
    // The bitmap resource of the module (letter case ignored); none when it
    // cannot be loaded.
    TNamedImage *Add(const QString &name, const QString &module, const QString &resource);
    // The module's resource name + "#" + size.
    TNamedImage *Add(const QString &name, const QString &module, int size);

    // The first item named exactly name whose Size is size or 0; NullImage
    // when there is none.
    const TNamedImage &Find(const QString &name, int size) const;
    // The first item named exactly name whose ImageList is list or none;
    // NullImage when there is none.
    const TNamedImage &Find(const QString &name, const TImageList *list) const;

    // The fallback of the look-ups: "null", index -1, no list, size 0. Its
    // owner may change its index.
    TNamedImage &NullImage() { return *FNullImage; }
    const TNamedImage &NullImage() const { return *FNullImage; }
    TRegList &RegLists() { return FRegLists; }
    const TRegList &RegLists() const { return FRegLists; }

private:
    std::unique_ptr<TNamedImage> FNullImage;
    TRegList FRegLists;
};
