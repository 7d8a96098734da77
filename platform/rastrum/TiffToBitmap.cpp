#include "TiffToBitmap.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>

#include <tiffio.h>

#include <cstdarg>
#include <cstring>
#include <memory>

namespace {

// The file libtiff reads: a span of memory with a read position.
struct MemoryFile {
    const char *data;
    toff_t size;
    toff_t pos;
};

MemoryFile *File(thandle_t handle)
{
    return static_cast<MemoryFile *>(handle);
}

tmsize_t ReadProc(thandle_t handle, void *buffer, tmsize_t count)
{
    MemoryFile *file = File(handle);
    if (count <= 0 || file->pos >= file->size)
        return 0;
    const toff_t available = file->size - file->pos;
    const toff_t n = toff_t(count) < available ? toff_t(count) : available;
    std::memcpy(buffer, file->data + file->pos, size_t(n));
    file->pos += n;
    return tmsize_t(n);
}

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
    if (target < 0)
        return toff_t(-1);
    file->pos = toff_t(target);
    return file->pos;
}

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

void UnmapProc(thandle_t, void *, toff_t)
{
}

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
    const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(RastrumMaxImageBytes));
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &Silence, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &Silence, nullptr);
    return TiffPtr(TIFFClientOpenExt("memory", "r", &file, &ReadProc, &WriteProc, &SeekProc, &CloseProc,
                                     &SizeProc, &MapProc, &UnmapProc, options.get()));
}

} // namespace

bool TiffToBitmap(const QByteArray &data, QImage &bitmap)
{
    MemoryFile file{data.constData(), toff_t(data.size()), 0};
    const TiffPtr tif = Open(file);
    if (!tif)
        return true;

    uint32_t width = 0;
    uint32_t height = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height))
        return true;
    if (width == 0 || height == 0 || quint64(width) > quint64(RastrumMaxImageBytes / 4) / height)
        return true;

    char message[1024];
    if (!TIFFRGBAImageOK(tif.get(), message))
        return true;

    // libtiff's raster is rows of packed ABGR words, red in the low byte:
    // in memory on a little-endian machine, the bytes R, G, B, A.
    QImage image(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull() || image.bytesPerLine() != qsizetype(width) * 4)
        return true;
    auto *raster = reinterpret_cast<uint32_t *>(image.bits());
    if (!TIFFReadRGBAImageOriented(tif.get(), width, height, raster, ORIENTATION_TOPLEFT, 1))
        return true;
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
    for (qsizetype i = 0, n = qsizetype(width) * height; i < n; ++i) {
        const uint32_t p = raster[i];
        raster[i] = (TIFFGetR(p) << 24) | (TIFFGetG(p) << 16) | (TIFFGetB(p) << 8) | TIFFGetA(p);
    }
#endif
    bitmap = std::move(image);
    return false;
}

bool TiffToBitmap(QIODevice &stream, QImage &bitmap)
{
    if (!stream.isReadable())
        return true;
    return TiffToBitmap(stream.readAll(), bitmap);
}
