/*
 * Pins down the byte layout and the edge cases of stream helpers that store counted strings, cut
 * or append data, copy between streams and read or write whole files. The cutting and appending
 * tests run twice, on a memory buffer and on a temporary file, through one fixture that hides the
 * difference. Pipes stand for sequential devices, which cannot seek or tell their size. Many tests
 * move the stream position first, because whether a helper honours, ignores or restores it is part
 * of what is checked. For whole files the rule is that a failed write leaves the former file as it
 * was.
 */
#include "KStream.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <stdexcept>

namespace {

// Takes int values because 0xFF in a list of char would be a narrowing error where char is signed;
// the cast keeps the low eight bits.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int v : values)
        bytes.append(char(v));
    return bytes;
}

QByteArray ReadFile(const QString &fileName)
{
    QFile file(fileName);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A read-only memory stream over bytes.
struct TReader {
    explicit TReader(const QByteArray &bytes) : data(bytes), stream(&data)
    {
        stream.open(QIODevice::ReadOnly);
    }
    // Must stay ahead of the stream, which holds a pointer to it: members are built in this order
    // and destroyed in reverse.
    QByteArray data;
    QBuffer stream;
};

// The read end of a pipe that holds bytes: a sequential device that cannot
// say how much is left.
struct TPipe {
    explicit TPipe(const QByteArray &bytes)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        // Nobody reads yet, so the bytes have to fit in the pipe's own buffer or the write would
        // block. The write end is then closed so that the reader meets an end of data and does not
        // wait for more.
        const bool written = ::write(fds[1], bytes.constData(), bytes.size()) == bytes.size();
        ::close(fds[1]);
        // On success the descriptor passes to the file, which closes it. On failure it is closed
        // here and the file stays unopened, which callers can test with isOpen.
        if (written)
            file.open(fds[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        else
            ::close(fds[0]);
    }
    QFile file;
};

TEST(KStream, SizesAndStringsAreLittleEndianWithACountInFront)
{
    struct Case {
        std::function<bool(QIODevice *)> save;
        QByteArray layout;
    };
    // The count takes four bytes, lowest first: 300 is 0x012C, stored as 2C 01 00 00. An empty
    // string is a count of 0 and nothing more.
    const Case cases[] = {
        {[](QIODevice *s) { return StreamSaveSize(s, 1); }, Bytes({1, 0, 0, 0})},
        {[](QIODevice *s) { return StreamSaveSize(s, 0x01020304); }, Bytes({4, 3, 2, 1})},
        {[](QIODevice *s) { return StreamSaveString(s, ""); }, Bytes({0, 0, 0, 0})},
        {[](QIODevice *s) { return StreamSaveString(s, "ab"); }, Bytes({2, 0, 0, 0, 'a', 'b'})},
        {[](QIODevice *s) { return StreamSaveString(s, QByteArray(300, 'x')); },
         Bytes({0x2C, 1, 0, 0}) + QByteArray(300, 'x')},
    };
    for (const Case &c : cases) {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        EXPECT_TRUE(c.save(&stream));
        EXPECT_EQ(stream.data(), c.layout);
    }

    // Three strings back to back: an empty one, "ab", and one made of a single zero byte, which is
    // data and not a terminator. The fourth load finds the stream used up and fails.
    TReader strings(Bytes({0, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 1, 0, 0, 0, 0}));
    QByteArray s = "stale";
    EXPECT_TRUE(StreamLoadString(&strings.stream, s));
    EXPECT_EQ(s, "");
    EXPECT_TRUE(StreamLoadString(&strings.stream, s));
    EXPECT_EQ(s, "ab");
    EXPECT_TRUE(StreamLoadString(&strings.stream, s));
    EXPECT_EQ(s, QByteArray(1, '\0'));
    EXPECT_FALSE(StreamLoadString(&strings.stream, s));

    TReader size(Bytes({4, 3, 2, 1}));
    std::int32_t n = 0;
    EXPECT_TRUE(StreamLoadSize(&size.stream, n));
    EXPECT_EQ(n, 0x01020304);
}

TEST(KStream, BadSizesAreRejected)
{
    // A rejected size leaves the variable alone, so the 7 must survive the stored -1.
    std::int32_t n = 7;
    TReader negative(Bytes({0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_FALSE(StreamLoadSize(&negative.stream, n));
    EXPECT_EQ(n, 7);
    TReader shortSize(Bytes({1, 0, 0}));
    EXPECT_FALSE(StreamLoadSize(&shortSize.stream, n));

    const QByteArray unchanged = "unchanged";
    const QByteArray badStrings[] = {
        Bytes({0xFF, 0xFF, 0xFF, 0xFF}), // -1
        Bytes({3, 0, 0, 0, 'a', 'b'}), // one byte short
        Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}), // 2 GiB promised, two bytes there
        Bytes({2, 0}),
    };
    // Each input goes through a buffer, which knows how many bytes are left, and a pipe, which
    // does not. Neither may touch the target string on failure.
    for (const QByteArray &bytes : badStrings) {
        QByteArray s = unchanged;
        TReader memory(bytes);
        EXPECT_FALSE(StreamLoadString(&memory.stream, s));
        TPipe pipe(bytes);
        // Fatal, since a pipe that failed to open would make the load fail for the wrong reason.
        ASSERT_TRUE(pipe.file.isOpen());
        ASSERT_TRUE(pipe.file.isSequential());
        EXPECT_FALSE(StreamLoadString(&pipe.file, s));
        EXPECT_EQ(s, unchanged);
    }

    // Shows that a pipe with a complete string is accepted, so the failures above come from the
    // data and not from the device.
    TPipe good(Bytes({2, 0, 0, 0, 'o', 'k'}));
    QByteArray s;
    EXPECT_TRUE(StreamLoadString(&good.file, s));
    EXPECT_EQ(s, "ok");
}

// StreamDelFromBegin on a memory stream and on a file alike.
class DelFromBegin : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The parameter picks the device: true for a file, false for memory.
        if (GetParam()) {
            stream = std::make_unique<QTemporaryFile>();
        } else {
            stream = std::make_unique<QBuffer>();
        }
        ASSERT_TRUE(stream->open(QIODevice::ReadWrite));
    }

    void Fill(const QByteArray &content)
    {
        // Back to the start first, because emptying the stream need not move the position and the
        // new content has to begin at 0.
        ASSERT_TRUE(stream->seek(0));
        // QIODevice has no common way to shorten a stream, so a file is resized and a buffer has
        // its bytes cleared.
        if (auto *file = qobject_cast<QFileDevice *>(stream.get()))
            ASSERT_TRUE(file->resize(0));
        else
            static_cast<QBuffer *>(stream.get())->buffer().clear();
        ASSERT_EQ(stream->write(content), content.size());
    }

    QByteArray Content()
    {
        // The position is put back after reading, so looking at the content does not disturb later
        // checks that depend on it.
        const qint64 pos = stream->pos();
        stream->seek(0);
        const QByteArray all = stream->readAll();
        stream->seek(pos);
        return all;
    }

    std::unique_ptr<QIODevice> stream;
};

TEST_P(DelFromBegin, LeavesExactlyTheTail)
{
    // Cutting 0 or -1 bytes changes nothing and still succeeds. Cutting 6 or 10 from six bytes
    // leaves an empty stream.
    const std::pair<std::int64_t, QByteArray> cases[] = {
        {0, "abcdef"}, {-1, "abcdef"}, {2, "cdef"}, {5, "f"}, {6, ""}, {10, ""},
    };
    for (const auto &[n, tail] : cases) {
        Fill("abcdef");
        EXPECT_TRUE(StreamDelFromBegin(stream.get(), n));
        EXPECT_EQ(Content(), tail) << n;
        EXPECT_EQ(stream->size(), tail.size()) << n;
    }

    // The position stays on its byte, or goes to the start when it is gone.
    Fill("abcdef");
    // Position 4 is on "e". With two bytes gone the same "e" is at 2.
    stream->seek(4);
    EXPECT_TRUE(StreamDelFromBegin(stream.get(), 2));
    EXPECT_EQ(stream->pos(), 2);
    EXPECT_EQ(stream->read(1), "e");
    // The stream now holds "cdef" and position 1 is on "d". Cutting two bytes removes it, so the
    // position falls back to 0, before "ef".
    stream->seek(1);
    EXPECT_TRUE(StreamDelFromBegin(stream.get(), 2));
    EXPECT_EQ(stream->pos(), 0);
    EXPECT_EQ(stream->readAll(), "ef");
}

TEST_P(DelFromBegin, ExtractsFromTheFront)
{
    Fill("hello world");
    // Extraction takes bytes from the front whatever the position, so this seek must have no
    // effect.
    stream->seek(3);
    char buffer[16] = {};
    EXPECT_EQ(StreamExtractBuf(stream.get(), buffer, 5), 5);
    EXPECT_EQ(QByteArray(buffer, 5), "hello");
    EXPECT_EQ(Content(), " world");
    // Asks for 16 bytes with 6 left: the return value is the number delivered, not the number
    // requested.
    EXPECT_EQ(StreamExtractBuf(stream.get(), buffer, sizeof buffer), 6);
    EXPECT_EQ(QByteArray(buffer, 6), " world");
    EXPECT_EQ(stream->size(), 0);

    Fill("queue");
    EXPECT_EQ(StreamExtractString(stream.get()), "queue");
    EXPECT_EQ(stream->size(), 0);
    EXPECT_EQ(StreamExtractString(stream.get()), "");
}

TEST_P(DelFromBegin, AppendsAtTheEnd)
{
    Fill("ab");
    // Placed at the start to show that appending goes to the end and does not overwrite "ab".
    stream->seek(0);
    EXPECT_EQ(StreamAppend(stream.get(), "cd", 2), 2);
    EXPECT_EQ(StreamAppendString(stream.get(), "e"), 1);
    EXPECT_EQ(StreamAppendString(stream.get(), ""), 0);

    TReader source("0123456789");
    // The source, by contrast, is read from its own position: three bytes from 4 are "456".
    source.stream.seek(4);
    EXPECT_EQ(StreamAppendStream(stream.get(), &source.stream, 3), 3);
    // A count of 0 appends nothing here, whereas for StreamExtractToStream it means the whole
    // source.
    EXPECT_EQ(StreamAppendStream(stream.get(), &source.stream, 0), 0);
    EXPECT_EQ(Content(), "abcde456");
}

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, DelFromBegin, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "File" : "Memory"; });

TEST(KStream, DelFromBeginMovesALargeFileTailInPlace)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    QByteArray content;
    // Running numbers make the content differ from place to place, so a block moved to the wrong
    // offset shows up.
    for (int i = 0; content.size() < (3 << 20) + 12345; ++i)
        content.append(QByteArray::number(i)).append(',');
    ASSERT_EQ(file.write(content), content.size());
    // About 1 MiB is cut from about 3 MiB. The tail is longer than the cut, so its old and new
    // places overlap and a careless copy order would damage it.
    const qint64 cut = (1 << 20) + 7;
    ASSERT_TRUE(StreamDelFromBegin(&file, cut));
    EXPECT_EQ(file.size(), content.size() - cut);
    file.seek(0);
    // A plain comparison, because EXPECT_EQ would print megabytes on failure.
    EXPECT_TRUE(file.readAll() == content.mid(cut));
}

TEST(KStream, DelFromBeginRefusesStreamsItCannotCut)
{
    // Three streams are refused: one open only for reading, one that cannot seek, and a null
    // pointer.
    TReader readOnly("abc");
    EXPECT_FALSE(StreamDelFromBegin(&readOnly.stream, 1));
    EXPECT_EQ(readOnly.data, "abc");
    TPipe pipe("abc");
    EXPECT_FALSE(StreamDelFromBegin(&pipe.file, 1));
    EXPECT_FALSE(StreamDelFromBegin(nullptr, 1));
}

TEST(KStream, CopiesLeaveTheSourceWhole)
{
    TReader source("0123456789");
    // Copying starts at the front and not at 7: the first call gives "012", and a count of 0
    // copies all ten bytes.
    source.stream.seek(7);
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    EXPECT_EQ(StreamExtractToStream(&source.stream, &target, 3), 3);
    EXPECT_EQ(StreamExtractToStream(&source.stream, &target, 0), 10);
    EXPECT_EQ(target.data(), "0120123456789");
    EXPECT_EQ(source.data, "0123456789");

    source.stream.seek(5);
    // The caller owns the copy, which starts at 0 and is writable although its source is
    // read-only.
    const std::unique_ptr<QBuffer> copy = StreamExtractStream(&source.stream);
    EXPECT_EQ(copy->pos(), 0);
    EXPECT_EQ(copy->data(), "0123456789");
    EXPECT_TRUE(copy->isWritable());
}

TEST(KStream, StreamToFileAndBack)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("data.bin"));
    TReader source(Bytes({0, 1, 2, 0xFF}));
    // Saving takes the whole stream, so the bytes before position 2 must reach the file too.
    source.stream.seek(2);
    EXPECT_TRUE(SaveToFile(fileName, &source.stream));
    EXPECT_EQ(ReadFile(fileName), Bytes({0, 1, 2, 0xFF}));

    QBuffer target;
    target.open(QIODevice::ReadWrite);
    target.write("XYZ");
    // Loading writes at the target's position: "X" stays, and the four bytes overwrite "YZ" and
    // run past the old end.
    target.seek(1);
    EXPECT_TRUE(LoadFromFile(fileName, &target));
    EXPECT_EQ(target.data(), QByteArray("X") + Bytes({0, 1, 2, 0xFF}));

    EXPECT_FALSE(LoadFromFile(dir.filePath(QStringLiteral("missing")), &target));
    EXPECT_FALSE(SaveToFile(dir.filePath(QStringLiteral("no/such/folder")), &source.stream));
    // The cast picks the stream overload; a bare nullptr would also fit the ones that take a
    // function.
    EXPECT_FALSE(SaveToFile(fileName, static_cast<QIODevice *>(nullptr)));
    EXPECT_FALSE(LoadFromFile(fileName, static_cast<QIODevice *>(nullptr)));
}

TEST(KStream, BytesToFileReplaceItWholeOrSayWhyNot)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("report.txt"));
    // An empty string means success, any other text is the error to show.
    EXPECT_EQ(SaveBytesToFile(fileName, "first"), QString());
    EXPECT_EQ(SaveBytesToFile(fileName, "second"), QString());
    EXPECT_EQ(ReadFile(fileName), "second");

    const QString missing = dir.filePath(QStringLiteral("no/such/folder/report.txt"));
    // The message names the full path and ends with a reason, of which only the lead-in is
    // checked.
    const QString error = SaveBytesToFile(missing, "third");
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("Не удалось сохранить файл \"") + missing + QStringLiteral("\": ")))
        << error.toStdString();
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(KStream, WritersAndReadersOfWholeFiles)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("file.txt"));
    const QString neverMade = dir.filePath(QStringLiteral("never.txt"));

    EXPECT_TRUE(SaveToFile(fileName, [](QIODevice *s) { return StreamSaveString(s, "one"); }));
    EXPECT_EQ(ReadFile(fileName), Bytes({3, 0, 0, 0}) + "one");

    // A failing or throwing writer leaves the former file as it was.
    EXPECT_FALSE(SaveToFile(fileName, [](QIODevice *s) { return s->write("partial") < 0; }));
    EXPECT_FALSE(SaveToFile(fileName, [](QIODevice *s) {
        s->write("partial");
        throw std::runtime_error("writer failed");
    }));
    EXPECT_EQ(ReadFile(fileName), Bytes({3, 0, 0, 0}) + "one");

    // An empty function is refused before any file is created, for the form that returns bool and
    // for the one that returns nothing.
    EXPECT_FALSE(SaveToFile(neverMade, TStreamOperation()));
    EXPECT_FALSE(SaveToFile(neverMade, std::function<void(QIODevice *)>()));
    EXPECT_FALSE(QFile::exists(neverMade));

    // A writer without a result counts as successful when it returns without throwing.
    EXPECT_TRUE(SaveToFile(fileName, [](QIODevice *s) { s->write("two"); }));
    EXPECT_EQ(ReadFile(fileName), "two");

    QByteArray read;
    EXPECT_TRUE(LoadFromFile(fileName, [&read](QIODevice *s) { read = s->readAll(); }));
    EXPECT_EQ(read, "two");
    // The file holds the three bytes of "two", fewer than the four a count needs, so the reader's
    // false becomes the result.
    EXPECT_FALSE(LoadFromFile(fileName, [](QIODevice *s) {
        QByteArray text;
        return StreamLoadString(s, text);
    }));
    // An exception from the reader is turned into false and does not reach the caller.
    EXPECT_FALSE(
        LoadFromFile(fileName, [](QIODevice *) -> bool { throw std::runtime_error("reader failed"); }));
    EXPECT_FALSE(LoadFromFile(neverMade, [](QIODevice *) { return true; }));
    EXPECT_FALSE(LoadFromFile(fileName, TStreamOperation()));
}

} // namespace
