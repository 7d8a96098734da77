// A small symmetric cipher for short byte strings, with a hexadecimal form
// for carrying the enciphered bytes as plain text.
//
// Enciphering runs a substitution stage over the printable bytes (32..127,
// which stay printable) and then a key stage that mixes every byte with the
// key read from its last byte backwards; deciphering runs the inverse
// stages in reverse order. An empty key switches the key stage off. All
// functions are pure: they may run on any thread at the same time.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <stdexcept>

namespace CryptoOperation {

// Raised when a text that should be hexadecimal is not.
class EConvertError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

QByteArray Encrypt(const QByteArray &text, const QByteArray &key);
QByteArray Decrypt(const QByteArray &text, const QByteArray &key);
// Encrypt, then two upper-case hexadecimal digits per byte.
QByteArray wEncrypt(const QByteArray &text, const QByteArray &key);
// Reads the hexadecimal form (either letter case) back, then Decrypt.
// Raises EConvertError for a pair that is no hexadecimal number and for a
// text of odd length (the last character has no partner); nothing is
// returned then.
QByteArray rDecrypt(const QByteArray &hex, const QByteArray &key);

} // namespace CryptoOperation

// Entry points for callers outside the library, found by name. They take
// NUL-terminated texts (text first, key second) and return a NUL-terminated
// text owned by the library: it stays valid until the same function is
// called again on the same thread. A null argument counts as an empty text.
// pDecrypt returns null for input that is not a hexadecimal form.
extern "C" {
Q_DECL_EXPORT const char *pEncrypt(const char *text, const char *key);
Q_DECL_EXPORT const char *pDecrypt(const char *text, const char *key);
}
