/*
 * Enciphers bytes in two stages, a position-dependent substitution and a mixing with the key, and
 * undoes them in the opposite order. The substitution tables are built at compile time and shared
 * by both directions. The hexadecimal functions wrap Encrypt and Decrypt, and the exported C
 * functions wrap those, turning null arguments into empty texts and a conversion error into a null
 * result.
 */
#include "CryptoOperation.h"

#include <array>
#include <bit>
#include <cstdint>

namespace {

using Table = std::array<std::uint8_t, 96>;

// The substitution table: a fixed shuffle of 0..95 (Fisher-Yates driven by
// a linear congruential generator), and its inverse.
constexpr Table MakeTable()
{
    Table table {};
    for (int i = 0; i < 96; ++i)
        table[i] = std::uint8_t(i);
    std::uint32_t state = 0x5EED1F2Bu;
    for (int i = 95; i > 0; --i) {
        // Unsigned arithmetic wraps modulo 2^32. Each table entry depends on this exact sequence,
        // so another constant or step order would make texts enciphered earlier unreadable.
        state = state * 1664525u + 1013904223u;
        // The shift drops the low bits, which repeat with short periods in such a generator; the
        // remainder keeps j within 0..i.
        const int j = int((state >> 8) % std::uint32_t(i + 1));
        const std::uint8_t swap = table[i];
        table[i] = table[j];
        table[j] = swap;
    }
    return table;
}

constexpr Table Invert(const Table &table)
{
    Table inverse {};
    for (int i = 0; i < 96; ++i)
        inverse[table[i]] = std::uint8_t(i);
    return inverse;
}

constexpr Table Forward = MakeTable();
constexpr Table Backward = Invert(Forward);

constexpr bool IsPermutation(const Table &table)
{
    std::array<bool, 96> seen {};
    for (const std::uint8_t v : table) {
        if (v >= 96 || seen[v])
            return false;
        seen[v] = true;
    }
    return true;
}
// Invert relies on this: a repeated value would overwrite one slot of the inverse and leave
// another unset.
static_assert(IsPermutation(Forward));

// The walk both substitution directions share: the state advances by the
// enciphered value, so deciphering retraces it. Bytes outside 32..127 are
// left alone and do not advance the state, but still count in r.
template<bool Enciphering> void Substitute(QByteArray &text)
{
    const qsizetype n = text.size();
    // Starting from the length makes the result depend on it, so a piece cut from an enciphered
    // text does not decipher on its own.
    std::uint32_t h = std::uint32_t(n);
    for (qsizetype i = 0; i < n; ++i) {
        const auto r = std::uint32_t(n - i);
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (b < 32 || b > 127)
            continue;
        if (r % 4 != 0)
            h = std::rotl(h, 3);
        h &= ~std::uint32_t(0xE0);
        if constexpr (Enciphering) {
            // The XOR touches only the low five bits, so a value stays within its block of 32
            // (0..31, 32..63 or 64..95) and y + 32 within 32..127. For a one-byte text h starts at
            // 1, r is 1, the rotation gives 8, and the table value is XORed with 8.
            const std::uint32_t y = Forward[b - 32] ^ (h & 31);
            h += r + y;
            text[i] = char(y + 32);
        } else {
            const std::uint32_t y = b - 32u;
            // Here y is the enciphered value itself, so h advances just as it did when
            // enciphering. The XOR is undone first, then the table.
            const std::uint32_t v = y ^ (h & 31);
            h += r + y;
            text[i] = char(Backward[v] + 32);
        }
    }
}

// Its own inverse: every byte is mixed with a running 8-bit register and
// the key, read from its last byte backwards, cyclically.
void MixKey(QByteArray &text, const QByteArray &key)
{
    const qsizetype m = key.size();
    if (text.isEmpty() || m == 0)
        return;
    qsizetype j = m - 1;
    // The register depends only on the key length and the position, not on the text, which is why
    // a second pass restores the bytes. With a one-byte key g starts at 0, becomes 0x01, inverts
    // to 0xFE and rotates to 0x7F for the first byte; the second gets 0x40.
    auto g = std::uint8_t((m - 1) & 0xFF);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if ((g & 0x08) == 0)
            g ^= 0x01;
        g = std::uint8_t(~g);
        g = std::rotr(g, 1);
        text[i] = char(std::uint8_t(text[i]) ^ g ^ std::uint8_t(key[j]));
        if (--j < 0)
            j = m - 1;
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

[[noreturn]] void ThrowNotHex(const QByteArray &pair)
{
    throw CryptoOperation::EConvertError("'" + pair.toStdString() + "' is not a valid integer value");
}

} // namespace

namespace CryptoOperation {

QByteArray Encrypt(const QByteArray &text, const QByteArray &key)
{
    QByteArray result = text;
    Substitute<true>(result);
    MixKey(result, key);
    return result;
}

QByteArray Decrypt(const QByteArray &text, const QByteArray &key)
{
    QByteArray result = text;
    MixKey(result, key);
    Substitute<false>(result);
    return result;
}

QByteArray wEncrypt(const QByteArray &text, const QByteArray &key)
{
    return Encrypt(text, key).toHex().toUpper();
}

QByteArray rDecrypt(const QByteArray &hex, const QByteArray &key)
{
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        // A last digit without a partner is refused before anything is deciphered.
        if (i + 1 >= hex.size())
            ThrowNotHex(hex.mid(i));
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            ThrowNotHex(hex.mid(i, 2));
        // "4A" gives 4 * 16 + 10 = 74.
        bytes.append(char(high * 16 + low));
    }
    return Decrypt(bytes, key);
}

} // namespace CryptoOperation

namespace {

QByteArray FromC(const char *text)
{
    return text ? QByteArray(text) : QByteArray();
}

} // namespace

extern "C" const char *pEncrypt(const char *text, const char *key)
{
    // Keeps the returned pointer valid after the call. The buffer belongs to this function and
    // thread, so pDecrypt does not disturb it.
    thread_local QByteArray result;
    result = CryptoOperation::wEncrypt(FromC(text), FromC(key));
    return result.constData();
}

extern "C" const char *pDecrypt(const char *text, const char *key)
{
    thread_local QByteArray result;
    try {
        result = CryptoOperation::rDecrypt(FromC(text), FromC(key));
    } catch (const CryptoOperation::EConvertError &) {
        return nullptr;
    }
    return result.constData();
}
