// The text cipher, through both of its units.
#include <CatCryptoOperation.h>
#include <CryptoOperation.h>
#include <TestBytes.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Gives the bytewise difference of two results; b must be at least as long as a. Whatever both
// encryptions mixed in alike cancels out, which leaves only the part that depends on the key
// bytes.
QByteArray Xor(const QByteArray &a, const QByteArray &b)
{
    QByteArray result(a.size(), '\0');
    for (qsizetype i = 0; i < a.size(); ++i)
        result[i] = char(a[i] ^ b[i]);
    return result;
}

// Sixty upper-case hexadecimal digits, the one length besides empty that IsValidKey accepts below.
// Encrypt and Decrypt themselves take keys of other lengths too.
const QByteArray LongKey = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789AB";

TEST(CatCryptoOperation, EmptyTextGivesEmptyResults)
{
    using namespace CatCryptoOperation;
    for (const QByteArray &key : {QByteArray(), QByteArray("k"), LongKey}) {
        EXPECT_TRUE(Encrypt({}, key).isEmpty());
        EXPECT_TRUE(Decrypt({}, key).isEmpty());
        EXPECT_TRUE(wEncrypt({}, key).isEmpty());
        EXPECT_TRUE(rDecrypt({}, key).isEmpty());
    }
}

TEST(CatCryptoOperation, EveryTextAndKeyRoundTrips)
{
    using namespace CatCryptoOperation;
    // The text with zero bytes is given its length, since a plain C string would end at the first
    // zero. The same holds for the two-byte key below.
    const QByteArray texts[] = {
        "a",
        "Hello, world!",
        "\x01\x1F printable \x7F\x80\xFF",
        QByteArray("\0\0x\0", 4),
        AllBytes(),
        QByteArray("\xC3\xE8\xEB\xFC\xE7\xE0 \xF6\xE8\xEB\xE8\xED\xE4\xF0\xE0"), // Cyrillic in Windows-1251
        QByteArray(1000, 'z')};
    for (const QByteArray &key : {QByteArray(), QByteArray("K"), QByteArray("\x00\xFF", 2), LongKey}) {
        for (const QByteArray &text : texts) {
            const QByteArray enciphered = Encrypt(text, key);
            EXPECT_EQ(enciphered.size(), text.size());
            EXPECT_EQ(Decrypt(enciphered, key), text);
            EXPECT_EQ(rDecrypt(wEncrypt(text, key), key), text);
        }
    }
    // An empty key does not mean plain text: the substitution stage still changes printable bytes.
    EXPECT_NE(Encrypt("Hello, world!", {}), QByteArray("Hello, world!"));
}

TEST(CatCryptoOperation, InputIsNeverModified)
{
    const QByteArray text = "unchanged";
    const QByteArray copy = text;
    CatCryptoOperation::Encrypt(text, LongKey);
    CatCryptoOperation::Decrypt(text, LongKey);
    EXPECT_EQ(text, copy);
}

TEST(CatCryptoOperation, SubstitutionKeepsPrintableBytesPrintableAndLeavesOthersAlone)
{
    const QByteArray text = QByteArray("\x05"
                                       "Spare parts"
                                       "\xC8\x1F"
                                       "!");
    // With the empty key only the substitution shows.
    const QByteArray enciphered = CatCryptoOperation::Encrypt(text, {});
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Unsigned, so that 0xC8 compares as 200 and not as a negative number where char is
        // signed.
        const auto in = static_cast<unsigned char>(text[i]);
        const auto out = static_cast<unsigned char>(enciphered[i]);
        if (in < 32 || in > 127)
            EXPECT_EQ(out, in) << i;
        else
            EXPECT_TRUE(out >= 32 && out <= 127) << i;
    }
}

TEST(CatCryptoOperation, BytesOutsideThePrintableRangeDoNotAdvanceTheState)
{
    // Same length, so the same positions: only the non-printable byte differs.
    const QByteArray a = CatCryptoOperation::Encrypt(QByteArray("AB\x01"
                                                                "CD"),
                                                     {});
    // The literal is cut in two because C and D are hexadecimal digits and would otherwise be read
    // as part of the escape before them.
    const QByteArray b = CatCryptoOperation::Encrypt(QByteArray("AB\xF0"
                                                                "CD"),
                                                     {});
    EXPECT_EQ(a.left(2), b.left(2));
    // Skips index 2, the byte that differs, and compares only what follows it.
    EXPECT_EQ(a.mid(3), b.mid(3));
    // A printable byte at that place does advance it.
    const QByteArray c = CatCryptoOperation::Encrypt(QByteArray("AB!CD"), {});
    EXPECT_NE(a.mid(3), c.mid(3));
}

// Each byte is combined by exclusive or with the register and the key byte, here 0x41: 0x01 ^ 0x7F
// ^ 0x41 gives 0x3F, and 0x01 ^ 0x40 ^ 0x41 gives 0x00.
TEST(CatCryptoOperation, KeyStageMixesARunningRegisterAndTheKey)
{
    // One-byte key: register 0 -> flip bit 0 -> invert -> rotate right =
    // 0x7F, then (bit 3 set) invert -> rotate = 0x40. Bytes below 32 pass
    // the substitution unchanged, so only the key stage shows.
    EXPECT_EQ(CatCryptoOperation::Encrypt(QByteArray("\x01\x01", 2), "A"), QByteArray("\x3F\x00", 2));
}

TEST(CatCryptoOperation, KeyIsReadFromItsLastByteBackwardsAndCyclically)
{
    const QByteArray text = "Catalogue";
    // Keys of the same length run the same register, so the difference of
    // two results is the difference of the key bytes used at each place.
    const QByteArray diff =
        Xor(CatCryptoOperation::Encrypt(text, "abc"), CatCryptoOperation::Encrypt(text, "xyz"));
    // The first text byte uses the last key bytes, 'c' and 'z', the next 'b' and 'y', then 'a' and
    // 'x', and the fourth starts again at 'c' and 'z'. The nine letters of the text go round the
    // key three times.
    const char expected[] = {'c' ^ 'z', 'b' ^ 'y', 'a' ^ 'x'};
    for (qsizetype i = 0; i < text.size(); ++i)
        EXPECT_EQ(diff[i], expected[i % 3]) << i;
    // A one-byte key mixes every byte with that byte.
    const QByteArray one =
        Xor(CatCryptoOperation::Encrypt(text, "k"), CatCryptoOperation::Encrypt(text, "j"));
    EXPECT_EQ(one, QByteArray(text.size(), char('k' ^ 'j')));
}

TEST(CatCryptoOperation, HexadecimalFormIsTwiceAsLongAndUpperCase)
{
    const QByteArray hex = CatCryptoOperation::wEncrypt(AllBytes(), LongKey);
    ASSERT_EQ(hex.size(), 512);
    for (const char c : hex)
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << c;
    // Writing gives upper case, but reading takes lower case as well.
    EXPECT_EQ(CatCryptoOperation::rDecrypt(hex.toLower(), LongKey), AllBytes());
}

TEST(CatCryptoOperation, NonHexadecimalInputIsAConversionError)
{
    // Each input breaks one rule: a letter beyond F, a blank, an odd number of digits (three and
    // one), and a sign.
    for (const QByteArray &bad :
         {QByteArray("4G"), QByteArray("41 2"), QByteArray("414"), QByteArray("A"), QByteArray("-1")}) {
        EXPECT_THROW(CatCryptoOperation::rDecrypt(bad, "key"), CryptoOperation::EConvertError)
            << bad.constData();
    }
}

TEST(CryptoOperation, CEntryPointsMatchTheHexadecimalForm)
{
    const char *hex = pEncrypt("Деталь", "key");
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(QByteArray(hex), CryptoOperation::wEncrypt("Деталь", "key"));
    // A copy of the bytes, while hex still points at the memory pEncrypt returned. Comparing the
    // two after pDecrypt shows whether the second call overwrote the first result.
    const QByteArray kept = hex;
    const char *text = pDecrypt(kept.constData(), "key");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(QByteArray(text), QByteArray("Деталь"));
    EXPECT_EQ(QByteArray(hex), kept); // the first result is still valid
    // Input that makes rDecrypt throw gives a null pointer here, so callers must check the result
    // before using it.
    EXPECT_EQ(pDecrypt("XYZ", "key"), nullptr);
    EXPECT_EQ(QByteArray(pEncrypt(nullptr, nullptr)), QByteArray());
}

TEST(CatCryptoOperation, KeyIsSixtyUpperCaseHexDigitsOrNone)
{
    EXPECT_TRUE(CatCryptoOperation::IsValidKey(LongKey));
    EXPECT_TRUE(CatCryptoOperation::IsValidKey({}));
    EXPECT_FALSE(CatCryptoOperation::IsValidKey(LongKey.toLower()));
    // 58 digits are still upper case and even in number, so only the length can be the reason for
    // the refusal.
    EXPECT_FALSE(CatCryptoOperation::IsValidKey(LongKey.left(58)));
    EXPECT_THROW(CatCryptoOperation::SetKey("12"), std::invalid_argument);
    // The key is kept outside the test and is not put back afterwards. The tests above pass their
    // keys explicitly and do not depend on it.
    CatCryptoOperation::SetKey(LongKey);
    EXPECT_EQ(CatCryptoOperation::Key(), LongKey);
    const QByteArray text = "secret";
    EXPECT_EQ(CatCryptoOperation::Decrypt(CatCryptoOperation::Encrypt(text, CatCryptoOperation::Key()),
                                          CatCryptoOperation::Key()),
              text);
}

} // namespace
