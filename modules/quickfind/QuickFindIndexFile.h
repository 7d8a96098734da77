// The file of the local search index: a header, then sections one after
// the other, read in the order they were written.
//
//     header   8 bytes "QFINDEX\x1a", u32 version, u32 zero,
//              u64 size of the payload, u64 checksum of the payload
//     payload  sections: u64 size in bytes, the bytes, zeros up to a
//              multiple of 8 (so every section is aligned for its arrays)
//
// Numbers are little-endian. The reader takes the file only when magic,
// version, size and checksum are right, and checks every section's size
// against what is left, so a torn, truncated or older file is refused
// rather than read.
#pragma once

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <bit>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the index file is read in place");

// Raised for a file that is not a complete index of this version.
class EQuickFindFormat : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A 64-bit checksum of 8-byte words, fed in pieces of whole words.
class TQuickFindChecksum {
public:
    void Add(std::span<const quint64> words);
    quint64 Value() const;

private:
    quint64 FLanes[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                         0x082EFA98EC4E6C89ull};
    quint64 FWords = 0;
};

// Writes the file; raises std::runtime_error when it cannot.
class TQuickFindFileWriter {
public:
    TQuickFindFileWriter(const QString &path, quint32 version);

    void Add(std::span<const std::byte> section);
    template<class T> void Add(const std::vector<T> &array) { Add(std::as_bytes(std::span(array))); }
    // A section of size bytes written in pieces: Begin, Append until size
    // bytes are given, End.
    void Begin(quint64 size);
    void Append(std::span<const std::byte> bytes);
    void End();
    // Writes the header and closes the file.
    void Finish();

private:
    void Write(std::span<const std::byte> bytes);

    QFile FFile;
    quint32 FVersion;
    quint64 FSize = 0;
    TQuickFindChecksum FChecksum;
    // Of the section being written: its bytes still to come, and those
    // given that do not yet make a whole word.
    quint64 FLeft = 0;
    quint64 FTail = 0;
    std::size_t FTailBytes = 0;
};

// Puts the header in front of a file's payload laid out in file after the
// header's place: what the writer does at its end, for whoever makes a file
// of their own (damaged ones, to try the reader). Raises EQuickFindFormat
// when file cannot hold a header.
void QuickFindSealFile(std::span<std::byte> file, quint32 version);

// Hands out the sections of a file in memory (mapped); raises
// EQuickFindFormat.
class TQuickFindFileReader {
public:
    TQuickFindFileReader(std::span<const std::byte> file, quint32 version);

    std::span<const std::byte> Next();
    template<class T> std::span<const T> Next()
    {
        const std::span<const std::byte> bytes = Next();
        if (bytes.size() % sizeof(T) != 0)
            throw EQuickFindFormat("a section of the index has a wrong size");
        return {reinterpret_cast<const T *>(bytes.data()), bytes.size() / sizeof(T)};
    }
    bool AtEnd() const { return FRest.empty(); }

private:
    std::span<const std::byte> FRest;
};

// A list of strings (UTF-8) as two sections: where each begins (one more
// entry than strings, the last the end) and the bytes, each string ended by
// a zero byte.
struct TQuickFindStrings {
    std::span<const quint32> Starts;
    std::span<const char> Bytes;

    // Reads and checks the two sections.
    static TQuickFindStrings Read(TQuickFindFileReader &reader);

    std::size_t Size() const { return Starts.size() - 1; }
    std::string_view At(std::size_t i) const
    {
        return {Bytes.data() + Starts[i], std::size_t(Starts[i + 1] - Starts[i] - 1)};
    }
    // Byte i of the strings' bytes belongs to this string.
    std::size_t StringAt(std::size_t byte) const;
};

// Collects strings to write as a TQuickFindStrings.
class TQuickFindStringsBuilder {
public:
    TQuickFindStringsBuilder() { FStarts.push_back(0); }

    // The new string's number.
    quint32 Add(std::string_view text);
    void Reserve(std::size_t strings, std::size_t bytes)
    {
        FStarts.reserve(strings + 1);
        FBytes.reserve(bytes);
    }
    std::size_t Size() const { return FStarts.size() - 1; }
    std::size_t ByteSize() const { return FBytes.size(); }
    std::string_view At(std::size_t i) const
    {
        return std::string_view(FBytes).substr(FStarts[i], FStarts[i + 1] - FStarts[i] - 1);
    }
    void Write(TQuickFindFileWriter &writer) const;
    // Writes the strings in the order given (every string once).
    void Write(TQuickFindFileWriter &writer, const std::vector<quint32> &order) const;

private:
    std::vector<quint32> FStarts;
    std::string FBytes;
};

// Strings kept once each, looked up by their bytes.
class TQuickFindDistinctStrings {
public:
    // The number of the string equal to text, added now (added set) when
    // there was none.
    quint32 Add(std::string_view text, bool *added = nullptr);
    const TQuickFindStringsBuilder &Strings() const { return FStrings; }
    std::size_t Size() const { return FStrings.Size(); }
    std::string_view At(std::size_t i) const { return FStrings.At(i); }

private:
    void Place(quint32 string);

    TQuickFindStringsBuilder FStrings;
    // Open addressing: a string's number + 1, 0 where none is.
    std::vector<quint32> FSlots;
};
