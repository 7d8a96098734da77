#include "KStream.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// Bytes moved per step when copying or cutting: large streams never need a
// buffer of their own size.
constexpr std::int64_t ChunkSize = 1 << 20;

bool Rewind(QIODevice *stream)
{
    return stream->isSequential() || stream->seek(0);
}

bool SeekToEnd(QIODevice *stream)
{
    return stream->isSequential() || stream->seek(stream->size());
}

// Copies up to n bytes (all that is left when n is negative) from the
// position of source to the position of target; the count written.
std::int64_t CopyBytes(QIODevice *source, QIODevice *target, std::int64_t n)
{
    std::int64_t copied = 0;
    while (n < 0 || copied < n) {
        const std::int64_t want = n < 0 ? ChunkSize : std::min(ChunkSize, n - copied);
        const QByteArray chunk = source->read(want);
        if (chunk.isEmpty())
            break;
        const std::int64_t written = target->write(chunk);
        if (written > 0)
            copied += written;
        if (written != chunk.size())
            break;
    }
    return copied;
}

// Copies the whole stream, from its start, into target; true when every byte
// arrived.
bool CopyWhole(QIODevice *stream, QIODevice *target)
{
    if (!Rewind(stream))
        return false;
    const std::int64_t expected = stream->isSequential() ? -1 : stream->size();
    const std::int64_t copied = CopyBytes(stream, target, -1);
    return expected < 0 || copied == expected;
}

// Moves the bytes from n to the end of a file to its front, then cuts the
// file, so an interruption never loses the tail.
bool CutFileFront(QFileDevice *file, std::int64_t n, std::int64_t size)
{
    std::int64_t from = n;
    std::int64_t to = 0;
    while (from < size) {
        if (!file->seek(from))
            return false;
        const QByteArray chunk = file->read(std::min(ChunkSize, size - from));
        if (chunk.isEmpty() || !file->seek(to) || file->write(chunk) != chunk.size())
            return false;
        from += chunk.size();
        to += chunk.size();
    }
    return file->flush() && file->resize(size - n);
}

// Runs a file operation; errors of the platform or of the operation become
// false.
template<class Step> bool Guarded(Step step)
{
    try {
        return step();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

bool StreamSaveSize(QIODevice *stream, std::int32_t n)
{
    char bytes[sizeof n];
    qToLittleEndian(n, bytes);
    return stream && stream->write(bytes, sizeof bytes) == sizeof bytes;
}

bool StreamLoadSize(QIODevice *stream, std::int32_t &n)
{
    char bytes[sizeof n];
    if (!stream || stream->read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    const auto value = qFromLittleEndian<std::int32_t>(bytes);
    if (value < 0)
        return false;
    n = value;
    return true;
}

bool StreamSaveString(QIODevice *stream, const QByteArray &s)
{
    if (s.size() > std::numeric_limits<std::int32_t>::max())
        return false;
    if (!StreamSaveSize(stream, static_cast<std::int32_t>(s.size())))
        return false;
    return s.isEmpty() || stream->write(s) == s.size();
}

bool StreamLoadString(QIODevice *stream, QByteArray &s)
{
    std::int32_t n = 0;
    if (!StreamLoadSize(stream, n))
        return false;
    if (!stream->isSequential() && n > stream->size() - stream->pos())
        return false;
    // A sequential device cannot say how much is left: read in chunks, so a
    // bad size costs no more memory than the bytes that really arrive.
    QByteArray bytes;
    while (bytes.size() < n) {
        const QByteArray chunk = stream->read(std::min<std::int64_t>(ChunkSize, n - bytes.size()));
        if (chunk.isEmpty())
            return false;
        bytes.append(chunk);
    }
    s = bytes;
    return true;
}

std::int64_t StreamExtractBuf(QIODevice *stream, void *buffer, std::int64_t n)
{
    if (!stream || n <= 0 || !Rewind(stream))
        return 0;
    const std::int64_t count = std::max<std::int64_t>(0, stream->read(static_cast<char *>(buffer), n));
    StreamDelFromBegin(stream, count);
    return count;
}

QByteArray StreamExtractString(QIODevice *stream)
{
    if (!stream || !Rewind(stream))
        return {};
    const QByteArray s = stream->readAll();
    StreamDelFromBegin(stream, s.size());
    return s;
}

std::int64_t StreamExtractToStream(QIODevice *source, QIODevice *target, std::int64_t n)
{
    if (!source || !target || n < 0 || !Rewind(source))
        return 0;
    return CopyBytes(source, target, n == 0 ? -1 : n);
}

std::unique_ptr<QBuffer> StreamExtractStream(QIODevice *stream)
{
    auto copy = std::make_unique<QBuffer>();
    copy->open(QIODevice::ReadWrite);
    if (stream && Rewind(stream))
        CopyBytes(stream, copy.get(), -1);
    copy->seek(0);
    return copy;
}

bool StreamDelFromBegin(QIODevice *stream, std::int64_t n)
{
    if (n <= 0)
        return true;
    if (!stream || stream->isSequential() || !stream->isWritable())
        return false;
    const std::int64_t size = stream->size();
    const std::int64_t pos = stream->pos();
    const std::int64_t newPos = pos >= n ? pos - n : 0;

    if (auto *memory = qobject_cast<QBuffer *>(stream)) {
        QByteArray &data = memory->buffer();
        if (n >= size)
            data.clear();
        else
            data.remove(0, n);
        return memory->seek(std::min<std::int64_t>(newPos, data.size()));
    }
    if (auto *file = qobject_cast<QFileDevice *>(stream)) {
        const bool cut = n >= size ? file->resize(0) : CutFileFront(file, n, size);
        return file->seek(std::min<std::int64_t>(newPos, file->size())) && cut;
    }
    return false;
}

std::int64_t StreamAppend(QIODevice *stream, const void *buffer, std::int64_t n)
{
    if (!stream || n <= 0 || !SeekToEnd(stream))
        return 0;
    return std::max<std::int64_t>(0, stream->write(static_cast<const char *>(buffer), n));
}

std::int64_t StreamAppendString(QIODevice *stream, const QByteArray &s)
{
    return StreamAppend(stream, s.constData(), s.size());
}

std::int64_t StreamAppendStream(QIODevice *stream, QIODevice *source, std::int64_t n)
{
    if (!stream || !source || n <= 0 || !SeekToEnd(stream))
        return 0;
    return CopyBytes(source, stream, n);
}

bool SaveToFile(const QString &fileName, QIODevice *stream)
{
    if (!stream)
        return false;
    return SaveToFile(fileName,
                      TStreamOperation([stream](QIODevice *file) { return CopyWhole(stream, file); }));
}

bool LoadFromFile(const QString &fileName, QIODevice *stream)
{
    if (!stream)
        return false;
    return LoadFromFile(fileName,
                        TStreamOperation([stream](QIODevice *file) { return CopyWhole(file, stream); }));
}

QString SaveBytesToFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size()
        && file.commit())
        return QString();
    const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                : QStringLiteral("файл записан не полностью");
    return QStringLiteral("Не удалось сохранить файл \"%1\": %2").arg(fileName, reason);
}

bool SaveToFile(const QString &fileName, const TStreamOperation &writer)
{
    if (!writer)
        return false;
    return Guarded([&] {
        QSaveFile file(fileName);
        // In a folder that takes no new files an existing file is written
        // in place, as a plain file stream would.
        file.setDirectWriteFallback(true);
        return file.open(QIODevice::WriteOnly) && writer(&file) && file.commit();
    });
}

bool LoadFromFile(const QString &fileName, const TStreamOperation &reader)
{
    if (!reader)
        return false;
    return Guarded([&] {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) && reader(&file);
    });
}
