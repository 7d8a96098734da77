// MD5 message digests (RFC 1321) of byte strings and files, and a small
// digest object that can be compared, printed and stored.
//
//     TMD5Bytes digest;
//     if (!DefMD5().EncodeFile(path, digest))
//         ...                     // unreadable: digest is that of no bytes
//     const QByteArray hex = DefMD5().Print(digest);  // 32 upper-case digits
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class QIODevice;
class TMD5Digest;

// A digest in the byte order of RFC 1321's output.
using TMD5Bytes = std::array<std::uint8_t, 16>;

// The state of one digest computation.
class TMD5Context {
public:
    TMD5Context() : FHash(QCryptographicHash::Md5) { }

private:
    friend class TMD5Class;
    QCryptographicHash FHash;
};

class TMD5Class {
public:
    // The three steps of a computation; Final leaves the context wiped and
    // ready for a new one.
    void Init(TMD5Context &context) const;
    void Update(TMD5Context &context, const void *bytes, std::int64_t count) const;
    void Final(TMD5Context &context, TMD5Bytes &digest) const;

    void EncodeString(const QByteArray &text, TMD5Bytes &digest) const;
    // The digest of the whole file, of any size. A file that cannot be read
    // (missing, unreadable, not a regular file) gives the digest of no bytes
    // and false.
    bool EncodeFile(const QString &fileName, TMD5Bytes &digest) const;

    // 32 upper-case hexadecimal digits.
    QByteArray Print(const TMD5Bytes &digest) const;
    bool Match(const TMD5Bytes &a, const TMD5Bytes &b) const;

    std::unique_ptr<TMD5Digest> CreateFromString(const QByteArray &text) const;
    std::unique_ptr<TMD5Digest> CreateFromFile(const QString &fileName) const;
};

// The shared instance.
const TMD5Class &DefMD5();

class TMD5Digest {
public:
    // All bytes zero.
    TMD5Digest() = default;
    explicit TMD5Digest(const TMD5Bytes &digest) : FDigest(digest) { }
    // Exactly 32 upper-case hexadecimal digits; any other text gives zeros.
    explicit TMD5Digest(const QByteArray &hex);

    const TMD5Bytes &Digest() const { return FDigest; }
    void SetDigest(const TMD5Bytes &digest) { FDigest = digest; }

    bool Match(const TMD5Bytes &digest) const { return FDigest == digest; }
    bool Match(const TMD5Digest &other) const { return Match(other.FDigest); }
    QByteArray Print() const;

    // The 16 bytes as they stand; true when all were written or read. A short
    // read leaves the digest unchanged.
    bool SaveToStream(QIODevice *stream) const;
    bool LoadFromStream(QIODevice *stream);

private:
    TMD5Bytes FDigest {};
};
