// Protection of stored passwords.
//
// A password is sealed with a secret key (libsodium secretbox: XSalsa20 and
// Poly1305) and written as a scope prefix followed by base64url of the nonce
// and the sealed bytes, so the field holds no comma or line break and can be
// told from a plain password. The user's key protects the lines of the
// user's own settings; the computer's key protects the installation's list,
// which every user of the computer reads. A key is created on first use.
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <stdexcept>

enum class TProtectionScope { User, Machine };

// A key that could not be read or created, or a failing cipher.
class EPasswordProtection : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TPasswordProtection {
public:
    TPasswordProtection(QString userKeyFile, QString machineKeyFile);
    ~TPasswordProtection();
    TPasswordProtection(const TPasswordProtection &) = delete;
    TPasswordProtection &operator=(const TPasswordProtection &) = delete;

    // The key file of this user, in the user's configuration folder.
    static QString DefaultUserKeyFile();

    static bool IsProtected(const QString &field);

    // The protected form of a password; creates the scope's key when it does
    // not exist. Raises EPasswordProtection when the key cannot be had.
    QString Protect(const QString &password, TProtectionScope scope) const;

    // The password a field stands for: a plain field as it is, a protected
    // one opened with its scope's key; none when it cannot be opened (a key
    // that is missing or other, a damaged field).
    std::optional<QString> Reveal(const QString &field) const;

    // The field protected for scope: a plain password is protected, a field
    // of another scope is opened and protected anew; a field already in the
    // scope stays as it is. None when the field cannot be opened.
    std::optional<QString> Reprotect(const QString &field, TProtectionScope scope) const;

private:
    struct TKey {
        std::array<unsigned char, 32> Bytes {};
        bool Loaded = false;
    };

    const TKey *NeedKey(TProtectionScope scope, bool create) const;
    QString KeyFile(TProtectionScope scope) const;

    QString m_userKeyFile;
    QString m_machineKeyFile;
    mutable TKey m_userKey;
    mutable TKey m_machineKey;
};
