/*
 * Turns a decoded picture into opaque grey or RGB32 pixels and paints it at the size asked for.
 * SetPicture normalises the format, so everything after it deals with two pixel layouts. Draw
 * paints the picture unscaled, enlarged by the painter, or through a shrunk copy from Shrunk. A
 * shrink cuts both axes into blocks and passes each row of blocks to a shrinker object, except
 * that averaging in colour is left to Qt. Shrunk copies are looked up by size alone, so they must
 * be dropped whenever the picture changes.
 */
#include "HotSpotViewScaler.h"

#include <QPainter>

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// Smooth copies kept, in KiB.
constexpr qsizetype SmoothCacheBudget = 256 * 1024;

// Width in the upper 32 bits, height in the lower: 300 x 200 gives 300 * 2^32 + 200. The unsigned
// cast keeps the height from sign-extending into the width.
qint64 SizeKey(const QSize &size)
{
    return (qint64(size.width()) << 32) | quint32(size.height());
}

// The __restrict qualifiers promise that acc and row do not overlap; callers must pass separate
// buffers.
void MinBytes(uint8_t *__restrict acc, const uint8_t *__restrict row, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        acc[i] = std::min(acc[i], row[i]);
}

// A 32-bit sum holds 255 times about 16.8 million rows before it overflows.
void AddBytes(uint32_t *__restrict acc, const uint8_t *__restrict row, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        acc[i] += row[i];
}

// Block borders along one axis: source lines starts[i] .. starts[i + 1] - 1
// make target line i; every source line belongs to exactly one block.
struct TBlocks {
    // Ten source lines into four give starts 0, 2, 5, 7, 10, so the lengths are 2, 3, 2, 3 and
    // widest is 3. Taking each border from the full product spreads the remainder instead of
    // piling it up at the end.
    TBlocks(int source, int target) : starts(size_t(target) + 1)
    {
        for (int i = 0; i <= target; ++i) {
            starts[size_t(i)] = int(qint64(i) * source / target);
            if (i > 0)
                widest = std::max(widest, Length(i - 1));
        }
    }
    int Start(int i) const { return starts[size_t(i)]; }
    int Length(int i) const { return std::max(1, starts[size_t(i) + 1] - starts[size_t(i)]); }

    std::vector<int> starts;
    int widest = 1;
};

// Shrinks a picture (already Format_Grayscale8 or Format_RGB32) row of
// blocks by row of blocks: the shrinker is called for every target row with
// the block's first source row and row count.
template<class Shrinker> QImage ShrinkWith(const QImage &source, const QSize &size)
{
    if (source.isNull())
        return {};
    // With the target held between 1 and the source size, no block is empty and TBlocks never
    // divides by zero.
    const int tw = std::clamp(size.width(), 1, source.width());
    const int th = std::clamp(size.height(), 1, source.height());
    QImage out(tw, th, source.format());
    if (out.isNull())
        return {};
    const TBlocks columns(source.width(), tw);
    const TBlocks rows(source.height(), th);
    // The shrinker keeps references to source and columns, so both must outlive it. One shrinker
    // serves all target rows and reuses its buffers.
    Shrinker shrinker(source, columns);
    for (int ty = 0; ty < th; ++ty)
        shrinker(rows.Start(ty), rows.Length(ty), out.scanLine(ty));
    return out;
}

// Down the block's rows first, then along the row through a table of minima
// over 1, 2, 4, ... pixels, so that any block is the smaller of two
// overlapping table entries.
template<int Depth> class TDarkest {
public:
    // One table level per power of two up to the widest block: widest 3 needs two levels (1 and 2
    // pixels), widest 8 needs four. m_rowBytes must stay declared before m_table, whose
    // initialiser reads it.
    TDarkest(const QImage &source, const TBlocks &columns)
        : m_source(source),
          m_columns(columns),
          m_rowBytes(qsizetype(source.width()) * Depth),
          m_table(size_t(std::bit_width(unsigned(columns.widest))), std::vector<uint8_t>(size_t(m_rowBytes)))
    {
    }

    void operator()(int y0, int count, uint8_t *target)
    {
        uint8_t *column = m_table[0].data();
        std::memcpy(column, m_source.constScanLine(y0), size_t(m_rowBytes));
        for (int y = y0 + 1; y < y0 + count; ++y)
            MinBytes(column, m_source.constScanLine(y), m_rowBytes);
        // At each level, the entry at pixel x is the minimum over the 2^level pixels starting at
        // x, made from two neighbouring entries of the level below.
        for (size_t level = 1; level < m_table.size(); ++level) {
            const qsizetype shift = qsizetype(Depth) << (level - 1);
            // Only starts whose whole run fits in the row are filled. For 10 grey pixels at level
            // 2, shift is 2 and used is 10 - 4 + 1 = 7: starts 0 to 6, the last covering pixels 6
            // to 9.
            const qsizetype used = m_rowBytes - 2 * shift + Depth;
            std::memcpy(m_table[level].data(), m_table[level - 1].data(), size_t(used));
            MinBytes(m_table[level].data(), m_table[level - 1].data() + shift, used);
        }
        for (int tx = 0, tw = int(m_columns.starts.size()) - 1; tx < tw; ++tx) {
            const int x0 = m_columns.Start(tx);
            const int width = m_columns.Length(tx);
            // The largest power of two not above the width. A block 5 wide uses level 2: the
            // 4-pixel entries at x0 and x0 + 1 together cover it, and the overlap does not matter
            // to a minimum.
            const int level = std::bit_width(unsigned(width)) - 1;
            const uint8_t *a = &m_table[size_t(level)][size_t(x0) * Depth];
            const uint8_t *b = &m_table[size_t(level)][size_t(x0 + width - (1 << level)) * Depth];
            // Channels are compared separately, so a colour result can mix values of different
            // pixels.
            for (int c = 0; c < Depth; ++c)
                target[qsizetype(tx) * Depth + c] = std::min(a[c], b[c]);
        }
    }

private:
    const QImage &m_source;
    const TBlocks &m_columns;
    qsizetype m_rowBytes;
    std::vector<std::vector<uint8_t>> m_table;
};

// Sums down the block's rows, then along each block; the mean, rounded.
// One byte per pixel.
class TAverageGrey {
public:
    TAverageGrey(const QImage &source, const TBlocks &columns)
        : m_source(source), m_columns(columns), m_sums(size_t(source.width()))
    {
    }

    void operator()(int y0, int count, uint8_t *target)
    {
        // The sums still hold the previous target row's block.
        std::fill(m_sums.begin(), m_sums.end(), 0);
        for (int y = y0; y < y0 + count; ++y)
            AddBytes(m_sums.data(), m_source.constScanLine(y), qsizetype(m_sums.size()));
        for (int tx = 0, tw = int(m_columns.starts.size()) - 1; tx < tw; ++tx) {
            const int x0 = m_columns.Start(tx);
            const int width = m_columns.Length(tx);
            // Adding up the column sums of a wide block can pass 32 bits, hence the 64-bit start
            // value.
            const uint64_t sum =
                std::accumulate(&m_sums[size_t(x0)], &m_sums[size_t(x0)] + width, uint64_t(0));
            // Adding 0.5 before the cast rounds to nearest: a sum of 43 over 4 pixels is 10.75 and
            // gives 11. The largest mean, 255, becomes 255.5 and still fits the byte.
            target[tx] = uint8_t(double(sum) / (double(width) * count) + 0.5);
        }
    }

private:
    const QImage &m_source;
    const TBlocks &m_columns;
    std::vector<uint32_t> m_sums;
};

// Judged by format and palette, not by pixels: an RGB image that happens to hold only greys counts
// as colour.
bool IsGrey(const QImage &picture)
{
    switch (picture.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return true;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8: {
        // QImage::isGrayscale() wants the identity palette; any grey one will do.
        const QList<QRgb> table = picture.colorTable();
        // A palette with a transparent entry is refused here, so that SetPicture lays the picture
        // over white instead of losing the transparency.
        return !table.isEmpty()
            && std::all_of(table.begin(), table.end(), [](QRgb c) { return qIsGray(c) && qAlpha(c) == 255; });
    }
    default:
        return false;
    }
}

// A grey picture in one byte per pixel. Qt's own conversion of bilevel and
// palette images goes through 32-bit pixels; this one looks bytes up.
QImage ToGrey(const QImage &picture)
{
    const QImage::Format format = picture.format();
    if (format != QImage::Format_Mono && format != QImage::Format_MonoLSB
        && format != QImage::Format_Indexed8)
        return picture.convertToFormat(QImage::Format_Grayscale8);
    QImage out(picture.size(), QImage::Format_Grayscale8);
    if (out.isNull())
        return {};
    // Entries beyond the palette stay 0, so a pixel index without a colour comes out black.
    uint8_t grey[256] = {};
    for (int i = 0; i < picture.colorCount(); ++i)
        grey[i] = uint8_t(qGray(picture.color(i)));
    const int w = picture.width();
    if (format == QImage::Format_Indexed8) {
        for (int y = 0; y < picture.height(); ++y) {
            const uint8_t *in = picture.constScanLine(y);
            uint8_t *row = out.scanLine(y);
            for (int x = 0; x < w; ++x)
                row[x] = grey[in[x]];
        }
        return out;
    }
    // Eight pixels for every byte of bits.
    uint8_t expand[256][8];
    // Format_Mono keeps the leftmost pixel in the highest bit, Format_MonoLSB in the lowest. Byte
    // 0x80 therefore sets pixel 0 in the first and pixel 7 in the second.
    for (int b = 0; b < 256; ++b) {
        for (int k = 0; k < 8; ++k) {
            const int bit = format == QImage::Format_Mono ? (b >> (7 - k)) & 1 : (b >> k) & 1;
            expand[b][k] = grey[bit];
        }
    }
    for (int y = 0; y < picture.height(); ++y) {
        const uint8_t *in = picture.constScanLine(y);
        uint8_t *row = out.scanLine(y);
        int x = 0;
        for (; x + 8 <= w; x += 8)
            std::memcpy(row + x, expand[in[x / 8]], 8);
        // The last byte may be partly used: at width 10 the loop copies 8 pixels and this takes 2
        // more from byte 1. Copying all 8 could run past the end of the row.
        if (x < w)
            std::memcpy(row + x, expand[in[x / 8]], size_t(w - x));
    }
    return out;
}

} // namespace

QImage ShrinkKeepingDarkest(const QImage &picture, const QSize &size)
{
    if (picture.format() == QImage::Format_Grayscale8)
        return ShrinkWith<TDarkest<1>>(picture, size);
    return ShrinkWith<TDarkest<4>>(picture.convertToFormat(QImage::Format_RGB32), size);
}

QImage ShrinkAveraging(const QImage &picture, const QSize &size)
{
    if (picture.format() == QImage::Format_Grayscale8)
        return ShrinkWith<TAverageGrey>(picture, size);
    // Qt's smooth scaling averages 32-bit pixels the same way, on all cores.
    const QSize bounded = size.boundedTo(picture.size()).expandedTo(QSize(1, 1));
    return picture.convertToFormat(QImage::Format_RGB32)
        .scaled(bounded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

THotSpotScaler::THotSpotScaler() : m_smooth(SmoothCacheBudget) { }

void THotSpotScaler::SetPicture(const QImage &picture)
{
    // Kept copies carry only their size, so one of the old picture would otherwise be served for
    // the new one.
    Clear();
    if (picture.isNull())
        return;
    if (IsGrey(picture)) {
        m_picture = ToGrey(picture);
    } else if (!picture.hasAlphaChannel()) {
        m_picture = picture.convertToFormat(QImage::Format_RGB32);
    } else {
        m_picture = QImage(picture.size(), QImage::Format_RGB32);
        // When memory for the copy runs out the picture stays null, and Draw then paints nothing.
        if (m_picture.isNull())
            return;
        m_picture.fill(Qt::white);
        QPainter painter(&m_picture);
        painter.drawImage(0, 0, picture);
    }
}

void THotSpotScaler::Clear()
{
    m_picture = QImage();
    m_darkest = QImage();
    m_oversized = QImage();
    m_smooth.clear();
}

// The reference points into a member or the cache and may die with the next call, SetPicture or
// Clear. Smooth copies are looked for first, even when fast is set; only one fast copy is held at
// a time.
const QImage &THotSpotScaler::Shrunk(const QSize &size, bool fast)
{
    if (const QImage *smooth = m_smooth.object(SizeKey(size)))
        return *smooth;
    if (m_oversized.size() == size)
        return m_oversized;
    if (fast) {
        if (m_darkest.size() != size)
            m_darkest = ShrinkKeepingDarkest(m_picture, size);
        return m_darkest;
    }
    QImage smooth = ShrinkAveraging(m_picture, size);
    // Cost in KiB, the unit of the budget: 2000 x 1000 in RGB32 is 8,000,000 bytes and costs 7812.
    // Tiny copies count as 1 so that none is free.
    const qsizetype cost = std::max<qsizetype>(1, smooth.sizeInBytes() / 1024);
    // QCache deletes at once an object costing more than its limit, and the lookup at the end
    // would then return null.
    if (cost > m_smooth.maxCost()) {
        // Larger than the whole budget: kept alone until the next one.
        m_oversized = std::move(smooth);
        return m_oversized;
    }
    const qint64 key = SizeKey(size);
    // The cache owns the copy from here on and may drop less recently used ones to make room.
    m_smooth.insert(key, new QImage(std::move(smooth)), cost);
    return *m_smooth.object(key);
}

void THotSpotScaler::Draw(QPainter &painter, const QRect &target, bool fast)
{
    if (m_picture.isNull() || target.width() <= 0 || target.height() <= 0)
        return;
    const QSize size = target.size();
    if (size == m_picture.size()) {
        painter.drawImage(target.topLeft(), m_picture);
    } else if (size.width() <= m_picture.width() && size.height() <= m_picture.height()) {
        // Taken only when neither side grows; if just one side exceeds the picture, the painter
        // scales it below.
        painter.drawImage(target.topLeft(), Shrunk(size, fast));
    } else {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !fast);
        painter.drawImage(target, m_picture);
        painter.restore();
    }
}
