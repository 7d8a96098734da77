/*
 * Turns passwords into prefixed text fields and back, with one key file per scope. Protect and
 * Reveal both get their key from NeedKey, which reads the file on first need and caches the bytes
 * in the object until the destructor wipes them. Only Protect lets a missing key be created;
 * Reveal answers with no value instead. Reprotect joins the two to move a field between scopes.
 */
#include "PasswordProtection.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>

namespace {

constexpr auto kKeySize = crypto_secretbox_KEYBYTES;
// The key arrays are declared with a literal 32; this stops the build should the library's key
// size differ.
static_assert(kKeySize == 32);

// The prefix is part of the stored fields: after a change, fields written earlier would no longer
// be recognised and would pass as plain passwords.
QLatin1StringView Prefix(TProtectionScope scope)
{
    return scope == TProtectionScope::User ? QLatin1StringView("{u1}") : QLatin1StringView("{m1}");
}

std::optional<TProtectionScope> ScopeOf(const QString &field)
{
    for (const auto scope : {TProtectionScope::User, TProtectionScope::Machine}) {
        if (field.startsWith(Prefix(scope)))
            return scope;
    }
    return std::nullopt;
}

void InitSodium()
{
    // sodium_init returns 1 when it has already run, so only a negative result is a failure and
    // repeated calls do no harm.
    if (sodium_init() < 0)
        throw EPasswordProtection("the cipher library cannot be initialised");
}

// Reads a key file of exactly kKeySize bytes. False when it does not exist;
// raises when it exists but is no key.
bool ReadKey(const QString &path, std::array<unsigned char, 32> &key)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file counts as no key. Any other failure, such as denied access, raises,
        // so that NeedKey does not go on to create a key where one exists.
        if (errno == ENOENT)
            return false;
        throw EPasswordProtection("the password key cannot be read: " + name.toStdString());
    }
    unsigned char extra = 0;
    const ssize_t got = ::read(fd, key.data(), key.size());
    // Detects a file that is too long: with 33 bytes the first read takes 32 and this one returns
    // 1 instead of 0.
    const ssize_t more = ::read(fd, &extra, 1);
    ::close(fd);
    if (got != static_cast<ssize_t>(key.size()) || more != 0) {
        sodium_memzero(key.data(), key.size());
        throw EPasswordProtection("the password key is damaged: " + name.toStdString());
    }
    return true;
}

// Creates a new random key at path, never replacing one that another process
// wrote meanwhile: the key is written to a private file and linked into
// place. Returns false when a key appeared in between.
bool CreateKey(const QString &path, mode_t mode, std::array<unsigned char, 32> &key)
{
    const QFileInfo info(path);
    const mode_t dirMode = (mode & 0044) ? 0755 : 0700;
    if (!QDir().mkpath(info.absolutePath()))
        throw EPasswordProtection("the folder of the password key cannot be created: "
                                  + QFile::encodeName(info.absolutePath()).toStdString());
    // Mode 0600 shares no bit with 0044, so the user's key folder is closed to others, even if it
    // existed before with wider rights.
    if (dirMode == 0700)
        ::chmod(QFile::encodeName(info.absolutePath()).constData(), dirMode);

    randombytes_buf(key.data(), key.size());
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".new." + QByteArray::number(::getpid());
    ::unlink(temp.constData());
    // O_EXCL makes the open fail if the name exists, so the key goes into a file created here. The
    // umask can narrow the mode given here (0644 becomes 0600 under umask 077), hence the fchmod
    // that follows.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        throw EPasswordProtection("the password key cannot be created: " + target.toStdString());
    ::fchmod(fd, mode);
    // The bytes must be complete and flushed before the file gets its final name, or another
    // process could read a partial key.
    const bool written =
        ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // link fails with EEXIST when the target exists, whereas rename would replace it and make
    // fields sealed with the other key unreadable.
    const bool linked = written && ::link(temp.constData(), target.constData()) == 0;
    // Saved at once, because the unlink below may change errno.
    const int linkError = errno;
    ::unlink(temp.constData());
    if (linked)
        return true;
    sodium_memzero(key.data(), key.size());
    // Without a complete write no link was tried and errno tells nothing about the target, so
    // written is tested as well.
    if (written && linkError == EEXIST)
        return false;
    throw EPasswordProtection("the password key cannot be written: " + target.toStdString());
}

} // namespace

TPasswordProtection::TPasswordProtection(QString userKeyFile, QString machineKeyFile)
    : m_userKeyFile(std::move(userKeyFile)), m_machineKeyFile(std::move(machineKeyFile))
{
}

TPasswordProtection::~TPasswordProtection()
{
    sodium_memzero(m_userKey.Bytes.data(), m_userKey.Bytes.size());
    sodium_memzero(m_machineKey.Bytes.data(), m_machineKey.Bytes.size());
}

QString TPasswordProtection::DefaultUserKeyFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/VELT_Catalog_3/password.key");
}

bool TPasswordProtection::IsProtected(const QString &field)
{
    return ScopeOf(field).has_value();
}

QString TPasswordProtection::KeyFile(TProtectionScope scope) const
{
    return scope == TProtectionScope::User ? m_userKeyFile : m_machineKeyFile;
}

// Returns a pointer into this object, valid as long as the object lives. Null means that the file
// does not exist and create was false; other failures raise. Loaded is set only on success, so a
// later call tries again after a failure.
const TPasswordProtection::TKey *TPasswordProtection::NeedKey(TProtectionScope scope, bool create) const
{
    TKey &key = scope == TProtectionScope::User ? m_userKey : m_machineKey;
    if (key.Loaded)
        return &key;
    InitSodium();
    const QString path = KeyFile(scope);
    if (path.isEmpty())
        throw EPasswordProtection("no place for the password key is known");
    bool have = ReadKey(path, key.Bytes);
    if (!have && create) {
        const mode_t mode = scope == TProtectionScope::User ? 0600 : 0644;
        // When CreateKey reports that another process was first, that process's key is read, so
        // both use the same one.
        have = CreateKey(path, mode, key.Bytes) || ReadKey(path, key.Bytes);
    }
    if (!have)
        return nullptr;
    key.Loaded = true;
    return &key;
}

QString TPasswordProtection::Protect(const QString &password, TProtectionScope scope) const
{
    const TKey *key = NeedKey(scope, true);
    if (!key)
        throw EPasswordProtection("the password key cannot be created");
    QByteArray plain = password.toUtf8();
    // The layout is nonce (24 bytes), authentication tag (16), then ciphertext as long as the
    // UTF-8 text. A password of 8 bytes gives 48 bytes, 64 base64 characters and, with the prefix,
    // a field of 68.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    // A fresh nonce for each call: one must not be used twice with the same key. Protecting the
    // same password again therefore gives a different field.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), out, key->Bytes.data());
    sodium_memzero(plain.data(), plain.size());
    return Prefix(scope)
        + QString::fromLatin1(
               sealed.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<QString> TPasswordProtection::Reveal(const QString &field) const
{
    const auto scope = ScopeOf(field);
    if (!scope)
        return field;
    const auto decoded =
        QByteArray::fromBase64Encoding(field.mid(Prefix(*scope).size()).toLatin1(),
                                       QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals
                                           | QByteArray::AbortOnBase64DecodingErrors);
    constexpr auto overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Anything under 40 bytes cannot hold nonce and tag, and would make the size of plain below
    // negative. Exactly 40 bytes is a sealed empty password.
    if (!decoded || decoded.decoded.size() < static_cast<qsizetype>(overhead))
        return std::nullopt;
    const TKey *key = nullptr;
    try {
        // Nothing is created here, since a new random key could not open a field sealed with
        // another one.
        key = NeedKey(*scope, false);
    } catch (const EPasswordProtection &) {
        return std::nullopt;
    }
    if (!key)
        return std::nullopt;
    const auto *in = reinterpret_cast<const unsigned char *>(decoded.decoded.constData());
    QByteArray plain(decoded.decoded.size() - static_cast<qsizetype>(overhead), '\0');
    // Checks the tag before decrypting; a changed field or another key gives a nonzero result, not
    // a garbled password.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char *>(plain.data()), in + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(decoded.decoded.size()) - crypto_secretbox_NONCEBYTES, in,
            key->Bytes.data())
        != 0)
        return std::nullopt;
    QString result = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), plain.size());
    return result;
}

std::optional<QString> TPasswordProtection::Reprotect(const QString &field, TProtectionScope scope) const
{
    // A plain field has no scope and so never equals one; it goes on to be protected.
    if (ScopeOf(field) == scope)
        return field;
    const auto password = Reveal(field);
    if (!password)
        return std::nullopt;
    // May raise when the key cannot be had, unlike the failed opening above, which gives no value.
    return Protect(*password, scope);
}
