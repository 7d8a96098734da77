/*
 * Turns an image into a GIF held in memory. EncodeGif brings the image to 8-bit indices and a
 * colour map, then has giflib write screen, image and lines in that order; giflib passes its
 * output to AppendToArray, which adds it to the result array. A failed step ends in Fail, and the
 * owning pointers then release the map and the encoder.
 */
#include "GifEncoder.h"

#include <gif_lib.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace CatalogDemo {

namespace {

// giflib takes a count other than length as a failed write.
int AppendToArray(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

[[noreturn]] void Fail(const char *step, int error)
{
    // GifErrorString returns null for a code it doesn't know, and a null pointer must not be
    // appended to a std::string.
    throw std::runtime_error(std::string("GIF: ") + step + ": "
                             + (GifErrorString(error) ? GifErrorString(error) : "?"));
}

struct MapDeleter {
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};

// Closes the file on every path; the normal path closes it itself to see
// the error of the final write.
struct GifCloser {
    void operator()(GifFileType *gif) const
    {
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
    }
};

} // namespace

QByteArray EncodeGif(const QImage &image)
{
    const QImage indexed = image.format() == QImage::Format_Indexed8
        ? image
        : image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    const QList<QRgb> table = indexed.colorTable();
    // GIF colour maps hold a power of two of entries, at least 2. A table of 5 colours gives 3
    // bits and 8 entries; the loop below fills the last 3 with black.
    int bits = 1;
    while ((1 << bits) < table.size())
        ++bits;

    std::unique_ptr<ColorMapObject, MapDeleter> map(GifMakeMapObject(1 << bits, nullptr));
    if (!map)
        Fail("colour map", E_GIF_ERR_NOT_ENOUGH_MEM);
    for (int i = 0; i < map->ColorCount; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        map->Colors[i] = GifColorType {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }

    QByteArray out;
    int error = 0;
    // Declared after out, so on an exception the file is closed while the array it writes to still
    // exists.
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, AppendToArray, &error));
    if (!gif)
        Fail("open", error);
    EGifSetGifVersion(gif.get(), true);
    if (EGifPutScreenDesc(gif.get(), indexed.width(), indexed.height(), bits, 0, map.get()) == GIF_ERROR)
        Fail("screen", gif->Error);
    if (EGifPutImageDesc(gif.get(), 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_ERROR)
        Fail("image", gif->Error);
    for (int y = 0; y < indexed.height(); ++y) {
        auto *line = const_cast<GifPixelType *>(indexed.constScanLine(y));
        if (EGifPutLine(gif.get(), line, indexed.width()) == GIF_ERROR)
            Fail("line", gif->Error);
    }
    // release() gives up ownership first, as EGifCloseFile frees the handle even when it fails and
    // GifCloser would close it again.
    if (EGifCloseFile(gif.release(), &error) == GIF_ERROR)
        Fail("close", error);
    return out;
}

} // namespace CatalogDemo
