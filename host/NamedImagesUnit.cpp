/*
 * Registers images under a name and finds them again by name and size or list. The Add overloads
 * feed one another: a module and size become a resource name, the resource a bitmap, and the
 * bitmap an entry in the registered list of its width. The lists must therefore be in RegLists
 * before images are added. A failed Add returns null, while a failed Find returns the null image.
 */
#include "NamedImagesUnit.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

namespace {

// The resource file of that name in the module's resource folder, letter case
// ignored, with or without its file extension; empty when there is none.
QString FindModuleResource(const QString &module, const QString &resource)
{
    const QDir root(QStringLiteral(":/"));
    for (const QString &folder : root.entryList(QDir::Dirs)) {
        if (folder.compare(module, Qt::CaseInsensitive) != 0)
            continue;
        const QFileInfoList files = QDir(root.filePath(folder)).entryInfoList(QDir::Files);
        for (const QFileInfo &file : files) {
            // The complete base name cuts at the last dot, so "PartsTree.Show#16.png" matches
            // "PartsTree.Show#16" although the image name has a dot itself.
            if (file.fileName().compare(resource, Qt::CaseInsensitive) == 0
                || file.completeBaseName().compare(resource, Qt::CaseInsensitive) == 0)
                return file.filePath();
        }
    }
    return {};
}

} // namespace

TNamedImage::TNamedImage(const QString &name, int imageIndex, TImageList *imageList, int size)
    : FName(name), FImageIndex(imageIndex), FSize(size), FImageList(imageList)
{
}

QIcon TNamedImage::Icon() const
{
    return FImageList ? FImageList->Icon(FImageIndex) : QIcon();
}

// With lists of 16 and 24 pixels, a width of 20 finds none: there is no nearest match.
TImageList *TRegList::Find(int width) const
{
    return FindIf([width](const TImageList *list) { return list->Width() == width; });
}

TNamedImages::TNamedImages()
    : FNullImage(std::make_unique<TNamedImage>(QStringLiteral("null"), -1, nullptr, 0))
{
}

TNamedImages::~TNamedImages() = default;

TNamedImage *TNamedImages::Add(const QString &name, const TImageList &source, int index)
{
    // Checked before anything is added, so a failure leaves neither a stray image in the list nor
    // an item without one.
    TImageList *target = FRegLists.Find(source.Width());
    if (!target || index < 0 || index >= source.Count())
        return nullptr;
    return AddNew(name, target->Add(source.Icon(index)), target, target->Width());
}

TNamedImage *TNamedImages::Add(const QString &name, const QPixmap &bitmap)
{
    TImageList *target = bitmap.isNull() ? nullptr : FRegLists.Find(bitmap.width());
    if (!target)
        return nullptr;
    // The null test above comes first because a null bitmap has no pixel at (0, 0). If that pixel
    // is already fully transparent, the key has alpha 0 and opaque pixels stay as they are.
    const QColor transparent = bitmap.toImage().pixelColor(0, 0);
    return AddNew(name, target->AddMasked(bitmap, transparent), target, target->Width());
}

TNamedImage *TNamedImages::Add(const QString &name, const QString &module, const QString &resource)
{
    const QString file = FindModuleResource(module, resource);
    // A file that fails to load gives a null pixmap, which the bitmap overload turns into none.
    return file.isEmpty() ? nullptr : Add(name, QPixmap(file));
}

TNamedImage *TNamedImages::Add(const QString &name, const QString &module, int size)
{
    // The size picks just the resource: "PartsTree.Show" and 16 give "PartsTree.Show#16". The list
    // and the item's Size follow from the bitmap's real width.
    return Add(name, module, QString(name + QLatin1Char('#') + QString::number(size)));
}

const TNamedImage &TNamedImages::Find(const QString &name, int size) const
{
    // An item of size 0 matches whatever size is asked for, so one registered earlier wins over a
    // later item of the exact size.
    const TNamedImage *image = FindIf([&](const TNamedImage *item) {
        return item->Name() == name && (item->Size() == size || item->Size() == 0);
    });
    return image ? *image : *FNullImage;
}

const TNamedImage &TNamedImages::Find(const QString &name, const TImageList *list) const
{
    const TNamedImage *image = FindIf([&](const TNamedImage *item) {
        return item->Name() == name && (item->ImageList() == list || !item->ImageList());
    });
    return image ? *image : *FNullImage;
}
