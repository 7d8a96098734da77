/*
 * Writes an image as a TIFF in memory, with the sample kind, compression and strip or tile layout
 * the caller asks for. EncodeTiff converts the image, opens libtiff on a MemoryFile through the
 * callbacks, sets the fields and then sends the pixels through WriteStrips or WriteTiles. Both
 * take their rows from PackRow and size their buffers by asking libtiff, so the fields must be set
 * before them. The callbacks share the position in MemoryFile, which each read, write and seek
 * moves.
 */
#include "TiffEncoder.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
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

// Reads stop at the end of the data: with 100 bytes and position 90, a request for 20 returns 10.
// A position past the end gives 0, not a negative count.
tmsize_t ReadProc(thandle_t handle, void *buffer, tmsize_t size)
{
    MemoryFile &f = FileOf(handle);
    const qint64 available = std::max<qint64>(0, f.data.size() - f.position);
    const qint64 n = std::min<qint64>(available, size);
    std::memcpy(buffer, f.data.constData() + f.position, size_t(n));
    f.position += n;
    return tmsize_t(n);
}

// Grows the array only when the write passes its end. After a seek back, the bytes are overwritten
// in place, which libtiff needs to fill in offsets it learns later.
tmsize_t WriteProc(thandle_t handle, void *buffer, tmsize_t size)
{
    MemoryFile &f = FileOf(handle);
    if (f.position + size > f.data.size())
        f.data.resize(f.position + size);
    std::memcpy(f.data.data() + f.position, buffer, size_t(size));
    f.position += size;
    return size;
}

// SEEK_SET keeps base 0. toff_t is unsigned, so the cast to qint64 is what turns a wrapped
// negative offset back into a step backwards.
toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile &f = FileOf(handle);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = f.position;
    else if (whence == SEEK_END)
        base = f.data.size();
    f.position = base + qint64(offset);
    return toff_t(f.position);
}

int CloseProc(thandle_t)
{
    // Nothing to release: the MemoryFile belongs to EncodeTiff, which still reads it after the
    // close.
    return 0;
}
toff_t SizeProc(thandle_t handle)
{
    return toff_t(FileOf(handle).data.size());
}
int MapProc(thandle_t, void **, toff_t *)
{
    // 0 tells libtiff that the file can't be mapped, so it uses the read callback instead.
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

uint16_t CompressionTag(TiffCompression compression)
{
    switch (compression) {
    case TiffCompression::None:
        return COMPRESSION_NONE;
    case TiffCompression::Lzw:
        return COMPRESSION_LZW;
    case TiffCompression::Deflate:
        return COMPRESSION_ADOBE_DEFLATE;
    case TiffCompression::Jpeg:
        return COMPRESSION_JPEG;
    case TiffCompression::PackBits:
        return COMPRESSION_PACKBITS;
    case TiffCompression::CcittG3:
        return COMPRESSION_CCITTFAX3;
    case TiffCompression::CcittG4:
        return COMPRESSION_CCITTFAX4;
    }
    Fail("unknown compression");
}

// The image in the format whose scan lines hold the file's samples; the
// bilevel rows are packed from grey.
QImage SourceOf(const QImage &image, TiffSamples samples)
{
    switch (samples) {
    case TiffSamples::Bilevel:
    case TiffSamples::Grey:
        return image.convertToFormat(QImage::Format_Grayscale8);
    case TiffSamples::Rgb:
        return image.convertToFormat(QImage::Format_RGB888);
    case TiffSamples::Rgba:
        return image.convertToFormat(QImage::Format_RGBA8888);
    case TiffSamples::RgbaPremultiplied:
        return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    case TiffSamples::Palette:
        if (image.format() != QImage::Format_Indexed8)
            Fail("a palette file needs an indexed image");
        return image;
    }
    Fail("unknown samples");
}

// Must run before any pixel is written and before a row or strip size is asked for, since libtiff
// computes those from these fields.
void SetSampleFields(TIFF *t, const QImage &source, TiffSamples samples)
{
    const auto set = [t](uint16_t perPixel, uint16_t bits, uint16_t photometric) {
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, perPixel);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    };
    switch (samples) {
    case TiffSamples::Bilevel:
        set(1, 1, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(t, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
        break;
    case TiffSamples::Grey:
        set(1, 8, PHOTOMETRIC_MINISBLACK);
        break;
    case TiffSamples::Rgb:
        set(3, 8, PHOTOMETRIC_RGB);
        break;
    case TiffSamples::Rgba:
    case TiffSamples::RgbaPremultiplied: {
        set(4, 8, PHOTOMETRIC_RGB);
        // Three samples are colour, so the fourth has to be declared as an extra one. The tag
        // tells readers whether the colours are already multiplied by alpha.
        const uint16_t alpha = samples == TiffSamples::Rgba ? uint16_t(EXTRASAMPLE_UNASSALPHA)
                                                            : uint16_t(EXTRASAMPLE_ASSOCALPHA);
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, uint16_t(1), &alpha);
        break;
    }
    case TiffSamples::Palette: {
        set(1, 8, PHOTOMETRIC_PALETTE);
        // libtiff reads 256 entries from each array at 8 bits per sample, however short the colour
        // table is; the unused ones stay 0.
        std::vector<uint16_t> red(256), green(256), blue(256);
        const QList<QRgb> table = source.colorTable();
        for (qsizetype i = 0; i < std::min<qsizetype>(table.size(), 256); ++i) {
            // TIFF colour maps are 16-bit. The factor 257 spreads 0 to 255 over the full range:
            // 255 becomes 65535 and 128 becomes 32896.
            red[size_t(i)] = uint16_t(qRed(table[i]) * 257);
            green[size_t(i)] = uint16_t(qGreen(table[i]) * 257);
            blue[size_t(i)] = uint16_t(qBlue(table[i]) * 257);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        break;
    }
    }
}

// Row y of the source as the file stores it, padded with zeros to the size
// of the row buffer.
void PackRow(const QImage &source, TiffSamples samples, int y, std::vector<uint8_t> &row)
{
    std::fill(row.begin(), row.end(), 0);
    const uchar *src = source.constScanLine(y);
    if (samples == TiffSamples::Bilevel) {
        for (int x = 0; x < source.width(); ++x) {
            // The leftmost pixel is the highest bit, matching the fill order set above. Pixel 10
            // goes to byte 1 as 0x80 >> 2 = 0x20. Grey 127 counts as black, 128 as white.
            if (src[x] < 128)
                row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
    } else {
        // Copies only the pixel bytes, as QImage pads its scan lines to 4 bytes: 5 RGB pixels are
        // 15 bytes in a 16-byte line.
        std::memcpy(row.data(), src, std::min(row.size(), size_t(source.width() * source.depth() / 8)));
    }
}

void WriteStrips(TIFF *t, const QImage &source, TiffSamples samples)
{
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(t)));
    for (int y = 0; y < source.height(); ++y) {
        PackRow(source, samples, y, row);
        if (TIFFWriteScanline(t, row.data(), uint32_t(y), 0) < 0)
            Fail("write");
    }
}

// Each band of tile rows packed once, then cut into its tiles; the parts of
// the edge tiles beyond the image stay zero.
void WriteTiles(TIFF *t, const QImage &source, TiffSamples samples, int side)
{
    const size_t rowBytes = size_t(TIFFScanlineSize(t));
    const size_t tileRowBytes = size_t(TIFFTileRowSize(t));
    // The bilevel source is still 8-bit grey, but its packed rows hold one bit per pixel, so
    // source.depth() would give wrong offsets.
    const int bitsPerPixel = samples == TiffSamples::Bilevel ? 1 : source.depth();
    std::vector<std::vector<uint8_t>> band(static_cast<size_t>(side), std::vector<uint8_t>(rowBytes));
    std::vector<uint8_t> tile(size_t(TIFFTileSize(t)));
    for (int ty = 0; ty < source.height(); ty += side) {
        for (int r = 0; r < side; ++r) {
            // The band is reused, so rows below the image must be cleared or they would repeat the
            // band above. With height 100 and side 64, the second band has 36 image rows and 28
            // cleared ones.
            if (ty + r < source.height())
                PackRow(source, samples, ty + r, band[size_t(r)]);
            else
                std::fill(band[size_t(r)].begin(), band[size_t(r)].end(), 0);
        }
        for (int tx = 0; tx < source.width(); tx += side) {
            // A side that is a multiple of 16 makes this a whole byte even at one bit per pixel:
            // tx 16 gives offset 2.
            const size_t offset = size_t(tx) * size_t(bitsPerPixel) / 8;
            // Keeps the copy inside the row at the right edge. For 100 RGB pixels and side 64, a
            // row has 300 bytes and a tile row 192, so the second tile copies 108.
            const size_t count = std::min(tileRowBytes, rowBytes - offset);
            std::fill(tile.begin(), tile.end(), 0);
            for (int r = 0; r < side; ++r)
                std::memcpy(tile.data() + size_t(r) * tileRowBytes, band[size_t(r)].data() + offset, count);
            if (TIFFWriteTile(t, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0) < 0)
                Fail("write tile");
        }
    }
}

} // namespace

QByteArray EncodeTiff(const QImage &image, const TiffLayout &layout)
{
    const QImage source = SourceOf(image, layout.samples);
    // Declared before the TIFF pointer so that it outlives it: closing may still write through the
    // callbacks, also when an exception unwinds.
    MemoryFile file;
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpen("picture.tif", "w", &file, ReadProc, WriteProc,
                                                          SeekProc, CloseProc, SizeProc, MapProc, UnmapProc));
    if (!tiff)
        Fail("open");
    TIFF *t = tiff.get();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(source.width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(source.height()));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 200.0f);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 200.0f);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    SetSampleFields(t, source, layout.samples);
    if (!TIFFSetField(t, TIFFTAG_COMPRESSION, CompressionTag(layout.compression)))
        Fail("compression");
    // libtiff knows the quality tag only once the JPEG codec is selected, so this has to follow
    // the compression field.
    if (layout.compression == TiffCompression::Jpeg)
        TIFFSetField(t, TIFFTAG_JPEGQUALITY, 95); // close to the source, for pixel comparisons

    if (layout.tileSize > 0) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, uint32_t(layout.tileSize));
        TIFFSetField(t, TIFFTAG_TILELENGTH, uint32_t(layout.tileSize));
        WriteTiles(t, source, layout.samples, layout.tileSize);
    } else {
        const uint32_t rows =
            layout.rowsPerStrip > 0 ? uint32_t(layout.rowsPerStrip) : TIFFDefaultStripSize(t, 0);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rows);
        WriteStrips(t, source, layout.samples);
    }
    // TIFFClose returns no result, so the pending data and directory are flushed here, where a
    // failure can still be reported.
    if (!TIFFFlush(t))
        Fail("flush");
    // Closes the file before its bytes are returned, so that nothing is written to them
    // afterwards.
    tiff.reset();
    return file.data;
}

} // namespace CatalogDemo
