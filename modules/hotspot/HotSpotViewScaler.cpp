#include "HotSpotViewScaler.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Smooth copies kept, in KiB.
constexpr qsizetype SmoothCacheBudget = 256 * 1024;

qint64 SizeKey(const QSize &size)
{
    return (qint64(size.width()) << 32) | quint32(size.height());
}

void MinBytes(uint8_t *__restrict acc, const uint8_t *__restrict row, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        acc[i] = std::min(acc[i], row[i]);
}

} // namespace

QImage ShrinkKeepingDarkest(const QImage &picture, const QSize &size)
{
    const QImage source = picture.format() == QImage::Format_RGB32 ? picture
                                                                   : picture.convertToFormat(QImage::Format_RGB32);
    const int sw = source.width();
    const int sh = source.height();
    const int tw = std::clamp(size.width(), 1, sw);
    const int th = std::clamp(size.height(), 1, sh);
    QImage out(tw, th, QImage::Format_RGB32);
    if (out.isNull() || source.isNull())
        return {};

    // Block borders along x: columns xs[i] .. xs[i + 1] - 1 make pixel i.
    std::vector<int> xs(size_t(tw) + 1);
    for (int i = 0; i <= tw; ++i)
        xs[size_t(i)] = int(qint64(i) * sw / tw);

    const qsizetype rowBytes = qsizetype(sw) * 4;
    std::vector<uint8_t> acc(static_cast<size_t>(rowBytes));
    for (int ty = 0; ty < th; ++ty) {
        const int y0 = int(qint64(ty) * sh / th);
        const int y1 = std::max(y0 + 1, int(qint64(ty + 1) * sh / th));
        std::memcpy(acc.data(), source.constScanLine(y0), size_t(rowBytes));
        for (int y = y0 + 1; y < y1; ++y)
            MinBytes(acc.data(), source.constScanLine(y), rowBytes);

        uint8_t *target = out.scanLine(ty);
        for (int tx = 0; tx < tw; ++tx) {
            const int x0 = xs[size_t(tx)];
            const int x1 = std::max(x0 + 1, xs[size_t(tx) + 1]);
            uint8_t pixel[4];
            std::memcpy(pixel, &acc[size_t(x0) * 4], 4);
            for (int x = x0 + 1; x < x1; ++x) {
                const uint8_t *p = &acc[size_t(x) * 4];
                for (int c = 0; c < 4; ++c)
                    pixel[c] = std::min(pixel[c], p[c]);
            }
            std::memcpy(target + qsizetype(tx) * 4, pixel, 4);
        }
    }
    return out;
}

THotSpotScaler::THotSpotScaler() : m_smooth(SmoothCacheBudget)
{
}

void THotSpotScaler::SetPicture(const QImage &picture)
{
    Clear();
    if (picture.isNull())
        return;
    if (!picture.hasAlphaChannel()) {
        m_picture = picture.convertToFormat(QImage::Format_RGB32);
        return;
    }
    m_picture = QImage(picture.size(), QImage::Format_RGB32);
    if (m_picture.isNull())
        return;
    m_picture.fill(Qt::white);
    QPainter painter(&m_picture);
    painter.drawImage(0, 0, picture);
}

void THotSpotScaler::Clear()
{
    m_picture = QImage();
    m_darkest = QImage();
    m_oversized = QImage();
    m_smooth.clear();
}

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
    QImage smooth = m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const qsizetype cost = std::max<qsizetype>(1, smooth.sizeInBytes() / 1024);
    if (cost > m_smooth.maxCost()) {
        // Larger than the whole budget: kept alone until the next one.
        m_oversized = std::move(smooth);
        return m_oversized;
    }
    const qint64 key = SizeKey(size);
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
        painter.drawImage(target.topLeft(), Shrunk(size, fast));
    } else {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !fast);
        painter.drawImage(target, m_picture);
        painter.restore();
    }
}
