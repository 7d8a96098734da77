/*
 * Decodes the first image of an in-memory TIFF with libtiff, fed through callbacks that treat a
 * byte span as a file. TiffToBitmap checks the declared size, then lets PlainFormat choose the
 * path: a layout that QImage can hold as it is goes to ReadStrips, all others to ReadRgba. Helpers
 * report failure with a null image or pointer, which TiffToBitmap turns into true. The caller's
 * image is assigned only after the whole picture has been decoded.
 */
#include "TiffToBitmap.h"

#include <tiffio.h>

#include <QByteArray>
#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The file libtiff reads: a span of memory with a read position.
struct MemoryFile {
    // Borrowed from the caller's byte array, which must outlive the open TIFF.
    const char *data;
    toff_t size;
    // May lie beyond size after a seek; ReadProc then returns nothing.
    toff_t pos;
};

MemoryFile *File(thandle_t handle)
{
    return static_cast<MemoryFile *>(handle);
}

tmsize_t ReadProc(thandle_t handle, void *buffer, tmsize_t count)
{
    MemoryFile *file = File(handle);
    // This test also keeps the subtraction below from wrapping around when the position is past
    // the end.
    if (count <= 0 || file->pos >= file->size)
        return 0;
    const toff_t available = file->size - file->pos;
    // A read across the end is cut short: with size 100 and position 90, a request for 20 bytes
    // yields 10.
    const toff_t n = toff_t(count) < available ? toff_t(count) : available;
    std::memcpy(buffer, file->data + file->pos, size_t(n));
    file->pos += n;
    return tmsize_t(n);
}

// The file is opened for reading, so a write stores nothing and reports zero bytes.
tmsize_t WriteProc(thandle_t, void *, tmsize_t)
{
    return 0;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile *file = File(handle);
    toff_t base = 0;
    switch (whence) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = file->pos;
        break;
    case SEEK_END:
        base = file->size;
        break;
    default:
        return toff_t(-1);
    }
    // libtiff passes a relative move as a two's complement offset.
    const qint64 target = qint64(base) + qint64(offset);
    // A target before the start is refused and leaves the position as it was; one past the end is
    // accepted.
    if (target < 0)
        return toff_t(-1);
    file->pos = toff_t(target);
    return file->pos;
}

// Nothing to release, as the memory belongs to the caller.
int CloseProc(thandle_t)
{
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return File(handle)->size;
}

// The data is already in memory: let libtiff read strips in place.
int MapProc(thandle_t handle, void **base, toff_t *size)
{
    MemoryFile *file = File(handle);
    *base = const_cast<char *>(file->data);
    *size = file->size;
    return 1;
}

// Nothing to undo: MapProc handed out the caller's own memory.
void UnmapProc(thandle_t, void *, toff_t) { }

// Messages about bad input are not the user's business; the result says it.
int Silence(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

struct TiffCloser {
    void operator()(TIFF *tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFree {
    void operator()(TIFFOpenOptions *options) const { TIFFOpenOptionsFree(options); }
};

TiffPtr Open(MemoryFile &file)
{
    // Needed only during the open call: libtiff copies the settings, so the options may be freed
    // on return.
    const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options)
        return nullptr;
    // Caps each single allocation inside libtiff, so corrupt sizes in the file cannot ask for more
    // than the limit.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(RastrumMaxImageBytes));
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &Silence, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &Silence, nullptr);
    return TiffPtr(TIFFClientOpenExt("memory", "r", &file, &ReadProc, &WriteProc, &SeekProc, &CloseProc,
                                     &SizeProc, &MapProc, &UnmapProc, options.get()));
}

// Pictures in strips, top row first, whose samples are already laid out as
// a QImage format holds them: bilevel scans (one bit per pixel), greyscale
// and palette pictures (one byte), and RGB with or without alpha (three or
// four bytes). Their strips are decoded straight into the image's lines.
QImage::Format PlainFormat(TIFF *tif)
{
    // TIFFGetField is variadic and writes through these pointers unchecked, so their types must
    // match the tags: 16 bits here, 32 bits for width and height.
    uint16_t samples = 0, bits = 0, photometric = 0, orientation = 0, planar = 0;
    if (TIFFIsTiled(tif) || !TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples)
        || !TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits)
        || !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)
        || !TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation)
        || !TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar))
        return QImage::Format_Invalid;
    // Strips are copied in file order with samples interleaved, so a turned picture or separate
    // colour planes need the RGBA reader.
    if (orientation != ORIENTATION_TOPLEFT || planar != PLANARCONFIG_CONTIG)
        return QImage::Format_Invalid;
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        if (samples != 1)
            return QImage::Format_Invalid;
        return bits == 1 ? QImage::Format_Mono
            : bits == 8  ? QImage::Format_Grayscale8
                         : QImage::Format_Invalid;
    case PHOTOMETRIC_PALETTE:
        return samples == 1 && bits == 8 ? QImage::Format_Indexed8 : QImage::Format_Invalid;
    case PHOTOMETRIC_RGB: {
        if (bits != 8)
            return QImage::Format_Invalid;
        if (samples == 3)
            return QImage::Format_RGB888;
        uint16_t extraSamples = 0;
        uint16_t *extraKinds = nullptr;
        // Four samples count as RGBA only when the file declares exactly one of them as extra.
        if (samples != 4 || !TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraSamples, &extraKinds)
            || extraSamples != 1)
            return QImage::Format_Invalid;
        // An extra sample of another kind than associated alpha is taken as straight, unmultiplied
        // alpha.
        return extraKinds[0] == EXTRASAMPLE_ASSOCALPHA ? QImage::Format_RGBA8888_Premultiplied
                                                       : QImage::Format_RGBA8888;
    }
    default:
        return QImage::Format_Invalid;
    }
}

// Gives the colours for a one-byte palette picture or a bilevel one; an empty table means that a
// palette picture has no colour map.
QList<QRgb> ColourTable(TIFF *tif, uint16_t photometric, uint16_t bits)
{
    QList<QRgb> table;
    if (photometric == PHOTOMETRIC_PALETTE) {
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue))
            return {};
        // Some writers store 8-bit values in the 16-bit map.
        bool eightBit = true;
        // A map has 2^bits entries, and PlainFormat lets palettes through with 8 bits only, so
        // indexes up to 255 are valid. One value of 256 or more marks the map as truly 16-bit.
        for (int i = 0; i < 256 && eightBit; ++i)
            eightBit = red[i] < 256 && green[i] < 256 && blue[i] < 256;
        const int shift = eightBit ? 0 : 8;
        // In a 16-bit map 65280 becomes 65280 >> 8 = 255; in an 8-bit map 200 stays 200.
        for (int i = 0; i < 256; ++i)
            table.append(qRgb(red[i] >> shift, green[i] >> shift, blue[i] >> shift));
    } else if (bits == 1) {
        table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        // Here a zero bit means white, so swapping the colours is enough and the bits stay as
        // decoded.
        if (photometric == PHOTOMETRIC_MINISWHITE)
            std::swap(table[0], table[1]);
    }
    return table;
}

// A failure on this path is final: the picture is not tried again through ReadRgba. Needs a height
// of at least 1, which TiffToBitmap has checked.
QImage ReadStrips(TIFF *tif, uint32_t width, uint32_t height, QImage::Format format)
{
    uint16_t bits = 0, photometric = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    QImage image(int(width), int(height), format);
    if (image.isNull())
        return {};
    if (format == QImage::Format_Mono || format == QImage::Format_Indexed8) {
        const QList<QRgb> table = ColourTable(tif, photometric, bits);
        if (table.isEmpty())
            return {};
        image.setColorTable(table);
    }

    uint32_t rowsPerStrip = height;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // The tag's default is 2^32 - 1, meaning one strip for the whole picture. Clamping turns that
    // into height, and keeps a zero from making the loop below endless.
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
    const tmsize_t rowBytes = TIFFScanlineSize(tif);
    const tmsize_t stripBytes = TIFFStripSize(tif);
    // Guards the copies below: a decoded row must fit both in a strip and in a line of the image.
    if (rowBytes <= 0 || stripBytes < rowBytes || rowBytes > image.bytesPerLine())
        return {};
    // Lines of the image that follow each other without padding take a
    // strip as it is decoded; others go through one strip's buffer.
    const bool direct = rowBytes == image.bytesPerLine();
    std::vector<uint8_t> strip(direct ? 0 : static_cast<size_t>(stripBytes));
    for (uint32_t top = 0; top < height; top += rowsPerStrip) {
        // The last strip may be shorter: with height 100 and 32 rows per strip, the strip at 96
        // has 4 rows.
        const uint32_t rows = std::min(rowsPerStrip, height - top);
        const tmsize_t wanted = rowBytes * tmsize_t(rows);
        uint8_t *into = direct ? image.scanLine(int(top)) : strip.data();
        // A strip that decodes to fewer bytes than wanted rejects the whole picture, so no
        // half-filled image is returned.
        if (wanted > stripBytes
            || TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, top, 0), into, wanted) < wanted)
            return {};
        for (uint32_t r = 0; !direct && r < rows; ++r)
            std::memcpy(image.scanLine(int(top + r)), strip.data() + tmsize_t(r) * rowBytes,
                        size_t(rowBytes));
    }
    // Grayscale8 has no colour table to swap, so the pixels themselves are inverted.
    if (format == QImage::Format_Grayscale8 && photometric == PHOTOMETRIC_MINISWHITE)
        image.invertPixels();
    return image;
}

// Everything else, through libtiff's RGBA reader: any sample layout,
// colour space, tiling and orientation.
QImage ReadRgba(TIFF *tif, uint32_t width, uint32_t height)
{
    char message[1024];
    // The reason put into message is dropped; the null image is the only sign of failure.
    if (!TIFFRGBAImageOK(tif, message))
        return {};
    uint16_t extraSamples = 0;
    uint16_t *extraKinds = nullptr;
    const bool alpha =
        TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraSamples, &extraKinds) && extraSamples > 0;

    // libtiff's raster is rows of packed ABGR words, red in the low byte:
    // in memory on a little-endian machine, the bytes R, G, B, A.
    QImage image(int(width), int(height),
                 alpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888);
    // libtiff writes the raster as one unbroken run of width * height words, so the lines must
    // have no padding.
    if (image.isNull() || image.bytesPerLine() != qsizetype(width) * 4)
        return {};
    auto *raster = reinterpret_cast<uint32_t *>(image.bits());
    // The last argument makes libtiff stop at the first read error instead of carrying on with a
    // partial picture.
    if (!TIFFReadRGBAImageOriented(tif, width, height, raster, ORIENTATION_TOPLEFT, 1))
        return {};
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    // Puts red into the high byte, which comes first in memory on such a machine, to give the same
    // R, G, B, A order.
    for (qsizetype i = 0, n = qsizetype(width) * height; i < n; ++i) {
        const uint32_t p = raster[i];
        raster[i] = (TIFFGetR(p) << 24) | (TIFFGetG(p) << 16) | (TIFFGetB(p) << 8) | TIFFGetA(p);
    }
#endif
    return image;
}

} // namespace

bool TiffToBitmap(const QByteArray &data, QImage &bitmap)
{
    // Declared before tif and so destroyed after it, as closing the TIFF may still call back into
    // it.
    MemoryFile file {data.constData(), toff_t(data.size()), 0};
    const TiffPtr tif = Open(file);
    if (!tif)
        return true;

    uint32_t width = 0;
    uint32_t height = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width)
        || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height))
        return true;
    // Dividing avoids overflow in width * height. The limit is 2^30 / 4 = 2^28 pixels: 16384 by
    // 16384 just passes, 16385 by 16384 is refused.
    if (width == 0 || height == 0 || quint64(width) > quint64(RastrumMaxImageBytes / 4) / height)
        return true;

    const QImage::Format plain = PlainFormat(tif.get());
    QImage image = plain != QImage::Format_Invalid ? ReadStrips(tif.get(), width, height, plain)
                                                   : ReadRgba(tif.get(), width, height);
    if (image.isNull())
        return true;
    bitmap = std::move(image);
    return false;
}

bool TiffToBitmap(QIODevice &stream, QImage &bitmap)
{
    if (!stream.isReadable())
        return true;
    return TiffToBitmap(stream.readAll(), bitmap);
}
