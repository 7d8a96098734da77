/*
 * Computes MD5 digests of byte strings and regular files, and turns digests into hexadecimal text
 * or raw stream bytes and back. The hashing is done by the QCryptographicHash inside a context;
 * the class that drives it has no state of its own. Strings and files both end in Final, which
 * copies the result out and resets the hash.
 */
#include "MD5Class.h"

#include "KStrings.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>

namespace {

// 1 << 20 is 1048576 bytes: larger files are read piece by piece, so memory use does not grow with
// the file.
constexpr std::size_t ReadChunk = 1 << 20;

// Opens a regular file for reading without blocking on a FIFO or a device
// that happens to carry the name; -1 for anything else.
int OpenRegularFile(const QString &fileName)
{
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info { };
    // The type is checked on the open descriptor, not on the name, so the file tested is the file
    // read even when the name is pointed elsewhere meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Feeds the whole of a regular file to hash; false when it cannot be read to
// its end.
bool DigestFile(const QString &fileName, QCryptographicHash &hash)
{
    const int fd = OpenRegularFile(fileName);
    if (fd < 0)
        return false;
    std::vector<char> buffer(ReadChunk);
    ssize_t count = 0;
    // read gives 0 at the end of the file and -1 on an error, so count is 0 after the loop only
    // when everything was hashed. A read interrupted by a signal is tried again.
    while ((count = ::read(fd, buffer.data(), buffer.size())) != 0) {
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            break;
        hash.addData(QByteArrayView(buffer.data(), count));
    }
    ::close(fd);
    return count == 0;
}

} // namespace

void TMD5Class::Init(TMD5Context &context) const
{
    context.FHash.reset();
}

void TMD5Class::Update(TMD5Context &context, const void *bytes, std::int64_t count) const
{
    // With a count of zero or less the pointer is not used, so it may be null.
    if (count > 0)
        context.FHash.addData(QByteArrayView(static_cast<const char *>(bytes), count));
}

void TMD5Class::Final(TMD5Context &context, TMD5Bytes &digest) const
{
    const QByteArray result = context.FHash.result();
    std::memcpy(digest.data(), result.constData(), std::min<std::size_t>(digest.size(), result.size()));
    context.FHash.reset();
}

void TMD5Class::EncodeString(const QByteArray &text, TMD5Bytes &digest) const
{
    TMD5Context context;
    Update(context, text.constData(), text.size());
    Final(context, digest);
}

bool TMD5Class::EncodeFile(const QString &fileName, TMD5Bytes &digest) const
{
    TMD5Context context;
    const bool read = DigestFile(fileName, context.FHash);
    // A failure midway has already fed some pieces to the hash; without this reset the digest
    // would be that of a partial file.
    if (!read)
        context.FHash.reset();
    Final(context, digest);
    return read;
}

QByteArray TMD5Class::Print(const TMD5Bytes &digest) const
{
    return DataToHex(digest.data(), static_cast<int>(digest.size()));
}

bool TMD5Class::Match(const TMD5Bytes &a, const TMD5Bytes &b) const
{
    return a == b;
}

std::unique_ptr<TMD5Digest> TMD5Class::CreateFromString(const QByteArray &text) const
{
    TMD5Bytes digest;
    EncodeString(text, digest);
    return std::make_unique<TMD5Digest>(digest);
}

std::unique_ptr<TMD5Digest> TMD5Class::CreateFromFile(const QString &fileName) const
{
    TMD5Bytes digest;
    EncodeFile(fileName, digest);
    return std::make_unique<TMD5Digest>(digest);
}

const TMD5Class &DefMD5()
{
    static const TMD5Class instance;
    return instance;
}

TMD5Digest::TMD5Digest(const QByteArray &hex)
{
    TMD5Bytes digest;
    // The digits go to a local array first, so a text that fails to parse leaves the zeros FDigest
    // was initialised with.
    if (HexToData(hex, digest.data(), static_cast<int>(digest.size())))
        FDigest = digest;
}

QByteArray TMD5Digest::Print() const
{
    return DefMD5().Print(FDigest);
}

bool TMD5Digest::SaveToStream(QIODevice *stream) const
{
    const auto size = static_cast<qint64>(FDigest.size());
    return stream && stream->write(reinterpret_cast<const char *>(FDigest.data()), size) == size;
}

bool TMD5Digest::LoadFromStream(QIODevice *stream)
{
    TMD5Bytes digest;
    const auto size = static_cast<qint64>(digest.size());
    if (!stream || stream->read(reinterpret_cast<char *>(digest.data()), size) != size)
        return false;
    FDigest = digest;
    return true;
}
