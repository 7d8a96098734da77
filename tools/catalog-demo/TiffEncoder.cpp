/*
 * Encodes an image as a TIFF held in memory, either bilevel with fax compression or 8-bit grey
 * with LZW. EncodeTiff sets the tags, then hands over one row at a time, while libtiff calls the
 * procs above it to read, write and seek in a MemoryFile. Failed steps throw through Fail.
 */
#include "TiffEncoder.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace CatalogDemo {

namespace {

// The file libtiff writes into: a growing byte array with a position.
struct MemoryFile {
    QByteArray data;
    qint64 position = 0;
};

MemoryFile &FileOf(thandle_t handle)
{
    return *static_cast<MemoryFile *>(handle);
}

tmsize_t ReadProc(thandle_t handle, void *buffer, tmsize_t size)
{
    MemoryFile &f = FileOf(handle);
    // After a seek past the end the difference is negative; clamping it makes the read return 0
    // bytes.
    const qint64 available = std::max<qint64>(0, f.data.size() - f.position);
    const qint64 n = std::min<qint64>(available, size);
    std::memcpy(buffer, f.data.constData() + f.position, size_t(n));
    f.position += n;
    return tmsize_t(n);
}

tmsize_t WriteProc(thandle_t handle, void *buffer, tmsize_t size)
{
    MemoryFile &f = FileOf(handle);
    // Grows only when a write passes the end, so rewriting earlier bytes, as libtiff does to patch
    // offsets, keeps the rest.
    if (f.position + size > f.data.size())
        f.data.resize(f.position + size);
    std::memcpy(f.data.data() + f.position, buffer, size_t(size));
    f.position += size;
    return size;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile &f = FileOf(handle);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = f.position;
    else if (whence == SEEK_END)
        base = f.data.size();
    // The signed cast turns a wrapped unsigned offset back into a negative step.
    f.position = base + qint64(offset);
    return toff_t(f.position);
}

int CloseProc(thandle_t)
{
    return 0;
}
toff_t SizeProc(thandle_t handle)
{
    return toff_t(FileOf(handle).data.size());
}
int MapProc(thandle_t, void **, toff_t *)
{
    // Zero reports that mapping is unavailable, so libtiff uses ReadProc.
    return 0;
}
void UnmapProc(thandle_t, void *, toff_t) { }

struct TiffCloser {
    void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};

[[noreturn]] void Fail(const char *step)
{
    throw std::runtime_error(std::string("TIFF: ") + step);
}

} // namespace

QByteArray EncodeTiff(const QImage &image, bool bilevel)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // Declared before the handle so that it outlives it: closing during an exception may still
    // write here.
    MemoryFile file;
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpen("picture.tif", "w", &file, ReadProc, WriteProc,
                                                          SeekProc, CloseProc, SizeProc, MapProc, UnmapProc));
    if (!tiff)
        Fail("open");
    TIFF *t = tiff.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(grey.width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(grey.height()));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 200.0f);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 200.0f);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (bilevel) {
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, uint32_t(grey.height()));
    } else {
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
    }

    // The size follows from the tags, so they must be set first: a width of 1000 needs 125 bytes
    // bilevel, 1000 in grey.
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(t)));
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *src = grey.constScanLine(y);
        if (bilevel) {
            // Bits are only ever set below, so the previous row's must be cleared.
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < grey.width(); ++x) {
                // Dark pixels become 1, which MINISWHITE shows as black. The leftmost pixel takes
                // the top bit: x = 10 sets 0x20 in byte 1.
                if (src[x] < 128)
                    row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
            }
        } else {
            // Copies the width only, since QImage may pad its lines.
            std::memcpy(row.data(), src, size_t(grey.width()));
        }
        if (TIFFWriteScanline(t, row.data(), uint32_t(y), 0) < 0)
            Fail("write");
    }
    // TIFFClose returns no status, so write errors are checked here.
    if (!TIFFFlush(t))
        Fail("flush");
    // Closing may still write, so it must come before the data is copied out.
    tiff.reset();
    return file.data;
}

} // namespace CatalogDemo
