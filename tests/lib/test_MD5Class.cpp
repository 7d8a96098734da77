/*
 * Checks MD5 digests against known values along each way of feeding data: a string at once, a
 * context byte by byte, a file, and hex text or a stream for digest objects. A running digest
 * lives in the caller's TMD5Context, which goes through Init, Update and Final. Failures have
 * fixed results: an unreadable file gives the digest of no bytes together with false, and
 * malformed hex gives a digest of zeros.
 */
#include "MD5Class.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// The test suite of RFC 1321, appendix A.5.
const std::pair<QByteArray, QByteArray> Rfc1321Suite[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
};

// Equality with this value does not tell an empty file from an unreadable one; only the result of
// EncodeFile does.
const QByteArray EmptyDigest = "D41D8CD98F00B204E9800998ECF8427E";

// With a null read the outcome of EncodeFile is dropped and only the digest is returned.
QByteArray DigestOfFile(const QString &fileName, bool *read = nullptr)
{
    TMD5Bytes digest {};
    const bool ok = DefMD5().EncodeFile(fileName, digest);
    if (read)
        *read = ok;
    return DefMD5().Print(digest);
}

TEST(MD5Class, Rfc1321SuiteWholeAndInPieces)
{
    const TMD5Class &md5 = DefMD5();
    TMD5Context context;
    for (const auto &[text, hex] : Rfc1321Suite) {
        TMD5Bytes digest {};
        md5.EncodeString(text, digest);
        EXPECT_EQ(md5.Print(digest), hex) << text.toStdString();

        // Byte by byte through one context, reused after each Final.
        md5.Init(context);
        // Single bytes never fill MD5's 64-byte block at once, so the context has to gather them.
        // The 80-character text crosses a block border, and the 62-character one leaves no room
        // for the padding and length, which need 9 bytes, and so takes a second block.
        for (const char c : text)
            md5.Update(context, &c, 1);
        md5.Final(context, digest);
        EXPECT_EQ(md5.Print(digest), hex) << text.toStdString();
    }

    // Final wipes the context: what follows is a digest of its own.
    TMD5Bytes digest {};
    // No Init here: the context is used just as the last Final of the loop left it. The second
    // Final below follows no Update and so digests zero bytes.
    md5.Update(context, "abc", 3);
    md5.Final(context, digest);
    md5.Final(context, digest);
    EXPECT_EQ(md5.Print(digest), EmptyDigest);
}

TEST(MD5Class, FilesAndUnreadableFiles)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("message digest");
    // Closed so that the buffered bytes are in the file before it is read by name.
    file.close();
    const QString empty = dir.filePath(QStringLiteral("empty"));
    // Opening creates the file, and the temporary QFile closes it at the end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    bool read = false;
    EXPECT_EQ(DigestOfFile(text, &read), "F96B697D7CB7938D525A2F31AAF161D0");
    EXPECT_TRUE(read);
    EXPECT_EQ(DigestOfFile(empty, &read), EmptyDigest);
    EXPECT_TRUE(read);
    // Whatever cannot be read gives the digest of no bytes, and says so; a
    // FIFO without a writer does not block.
    for (const QString &unreadable : {dir.filePath(QStringLiteral("missing")), dir.path(), fifo}) {
        EXPECT_EQ(DigestOfFile(unreadable, &read), EmptyDigest) << unreadable.toStdString();
        EXPECT_FALSE(read) << unreadable.toStdString();
    }

    EXPECT_TRUE(DefMD5().CreateFromFile(text)->Match(*DefMD5().CreateFromString("message digest")));
}

// The length is 4294967299 bytes, 3 more than 32 bits can count. A byte count kept in 32 bits
// would come to 3 and spoil the length that MD5 adds at the end.
TEST(MD5Class, FilesBeyondFourGigabytesAreDigestedWhole)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("big"));
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sparse: four gibibytes of zeros, then three bytes of text.
        ASSERT_TRUE(file.seek(qint64(1) << 32));
        ASSERT_EQ(file.write("abc"), 3);
    }
    bool read = false;
    // As md5sum gives it for the same bytes.
    EXPECT_EQ(DigestOfFile(fileName, &read), "59EB8CC802C86D3EDA7E0D1912F6A9C3");
    EXPECT_TRUE(read);
}

TEST(MD5Class, DigestObjects)
{
    const std::unique_ptr<TMD5Digest> abc = DefMD5().CreateFromString("abc");
    EXPECT_EQ(abc->Print(), "900150983CD24FB0D6963F7D28E17F72");

    const TMD5Digest fromHex(abc->Print());
    EXPECT_TRUE(fromHex.Match(*abc));
    EXPECT_TRUE(fromHex.Match(abc->Digest()));
    EXPECT_TRUE(DefMD5().Match(fromHex.Digest(), abc->Digest()));
    EXPECT_FALSE(fromHex.Match(TMD5Digest()));

    // The constructor cannot return a failure, so bad text shows as a digest of zeros. Accepted is
    // exactly 32 upper-case digits: lower case, 31 digits, 33 digits and empty text each fail.
    const TMD5Bytes zeros {};
    const QByteArray hex = abc->Print();
    for (const QByteArray &bad :
         QByteArrayList {hex.toLower(), hex.left(31), QByteArray(hex + '0'), QByteArray()})
        EXPECT_TRUE(TMD5Digest(bad).Match(zeros)) << bad.toStdString();
    EXPECT_EQ(TMD5Digest().Print(), QByteArray(32, '0'));

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    EXPECT_TRUE(abc->SaveToStream(&stream));
    // The stream receives the 16 raw bytes, not the 32 hex digits.
    EXPECT_EQ(stream.data(), QByteArray::fromHex("900150983CD24FB0D6963F7D28E17F72"));
    // Writing left the position at the end, where there would be nothing to load.
    stream.seek(0);
    TMD5Digest loaded;
    EXPECT_TRUE(loaded.LoadFromStream(&stream));
    EXPECT_TRUE(loaded.Match(*abc));

    // From position 1 only 15 of the 16 bytes remain, so loading fails and the object keeps its
    // zeros instead of taking part of a digest.
    stream.seek(1);
    TMD5Digest untouched;
    EXPECT_FALSE(untouched.LoadFromStream(&stream));
    EXPECT_TRUE(untouched.Match(zeros));
    untouched.SetDigest(abc->Digest());
    EXPECT_TRUE(untouched.Match(*abc));
}

} // namespace
