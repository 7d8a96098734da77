/*
 * Writes and reads the container of the index: a 32-byte header, then sections that each hold an
 * 8-byte size, the bytes and zeros up to a multiple of 8. The writer streams sections while it
 * sums their words, and fills in the header last. The reader checks the header and the checksum of
 * the whole payload before it hands out sections in file order. On top of this, lists of strings
 * are stored as two sections, the starts and the bytes, and a hash table over such a list keeps
 * strings distinct.
 */
#include "QuickFindIndexFile.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

constexpr char Magic[8] = {'Q', 'F', 'I', 'N', 'D', 'E', 'X', '\x1a'};

// Copied to and from the file as it lies in memory. Its size is a multiple of 8, so the payload
// after it stays aligned for 64-bit words.
struct THeader {
    char Magic[8];
    quint32 Version;
    quint32 Zero;
    quint64 Size;
    quint64 Checksum;
};
static_assert(sizeof(THeader) == 32);

// Part of the file format, like the lanes below: with other constants, files already written would
// fail their checksum.
constexpr quint64 Mix(quint64 h)
{
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

THeader Header(quint32 version, quint64 size, quint64 checksum)
{
    THeader header {};
    std::memcpy(header.Magic, Magic, sizeof Magic);
    header.Version = version;
    header.Size = size;
    header.Checksum = checksum;
    return header;
}

// The outer remainder turns 8 into 0: size 13 gives 3, size 16 gives 0.
std::size_t Padding(std::size_t size)
{
    return (8 - size % 8) % 8;
}

} // namespace

void TQuickFindChecksum::Add(std::span<const quint64> words)
{
    // Four independent lanes, so the multiplications overlap.
    for (const quint64 word : words) {
        // FWords runs on across calls, so the sum does not depend on how the words are split up.
        // The writer can add them piece by piece and the reader all at once.
        quint64 &lane = FLanes[FWords++ % 4];
        lane = std::rotl((lane ^ word) * 0x9E3779B97F4A7C15ull, 27);
    }
}

quint64 TQuickFindChecksum::Value() const
{
    // The number of words goes in first, then the lanes in a fixed order.
    quint64 h = Mix(FWords);
    for (const quint64 lane : FLanes)
        h = Mix(h ^ lane);
    return h;
}

TQuickFindFileWriter::TQuickFindFileWriter(const QString &path, quint32 version)
    : FFile(path), FVersion(version)
{
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(FFile.errorString().toStdString());
    // Holds the place until Finish. A file left unfinished has no valid magic, so the reader
    // refuses it.
    const THeader blank {};
    Write(std::as_bytes(std::span(&blank, 1)));
}

// Neither sums nor counts the bytes; the callers keep FChecksum and FSize in step themselves. A
// short write counts as a failure.
void TQuickFindFileWriter::Write(std::span<const std::byte> bytes)
{
    if (FFile.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()))
        != qint64(bytes.size()))
        throw std::runtime_error(FFile.errorString().toStdString());
}

void TQuickFindFileWriter::Add(std::span<const std::byte> section)
{
    Begin(section.size());
    Append(section);
    End();
}

// Starts a section whose full size must be known beforehand. Append may then be called any number
// of times, and End closes the section. The size word is summed here, but End adds its 8 bytes to
// FSize.
void TQuickFindFileWriter::Begin(quint64 size)
{
    FChecksum.Add(std::span(&size, 1));
    Write(std::as_bytes(std::span(&size, 1)));
    FLeft = size;
    FTail = 0;
    FTailBytes = 0;
}

// Takes pieces of any length and passes on whole words, keeping up to 7 bytes in FTail. After
// pieces of 5 and 6 bytes, the second gives 3 to complete the first word and leaves 3 in FTail.
void TQuickFindFileWriter::Append(std::span<const std::byte> bytes)
{
    if (bytes.size() > FLeft)
        throw std::logic_error("a section of the index is longer than it was begun");
    FLeft -= bytes.size();
    // The bytes that complete the word begun before.
    if (FTailBytes > 0) {
        const std::size_t more = std::min(bytes.size(), 8 - FTailBytes);
        std::memcpy(reinterpret_cast<char *>(&FTail) + FTailBytes, bytes.data(), more);
        FTailBytes += more;
        bytes = bytes.subspan(more);
        if (FTailBytes < 8)
            return;
        FChecksum.Add(std::span(&FTail, 1));
        Write(std::as_bytes(std::span(&FTail, 1)));
        FSize += 8;
        // Cleared so that the unused bytes of a later partial word are the zeros of the padding.
        FTail = 0;
        FTailBytes = 0;
    }
    const std::size_t whole = bytes.size() - bytes.size() % 8;
    // The words, copied where the bytes are not aligned.
    if (reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(quint64) == 0) {
        FChecksum.Add({reinterpret_cast<const quint64 *>(bytes.data()), whole / 8});
    } else {
        for (std::size_t at = 0; at < whole; at += 8) {
            quint64 word;
            std::memcpy(&word, bytes.data() + at, 8);
            FChecksum.Add(std::span(&word, 1));
        }
    }
    Write(bytes.first(whole));
    FSize += whole;
    // An empty piece may have no bytes at all to point to.
    if (whole != bytes.size()) {
        FTailBytes = bytes.size() - whole;
        std::memcpy(&FTail, bytes.data() + whole, FTailBytes);
    }
}

void TQuickFindFileWriter::End()
{
    // A short section would make the reader take the bytes that follow for part of it.
    if (FLeft != 0)
        throw std::logic_error("a section of the index is shorter than it was begun");
    // The last word, padded with zeros.
    if (FTailBytes > 0) {
        FChecksum.Add(std::span(&FTail, 1));
        Write(std::as_bytes(std::span(&FTail, 1)));
        FSize += 8;
        FTailBytes = 0;
    }
    // The size word from Begin. A section of 11 bytes thus adds 8 + 8 + 8 = 24 to FSize.
    FSize += 8;
}

void TQuickFindFileWriter::Finish()
{
    // FSize leaves out the header, just as the reader expects.
    const THeader header = Header(FVersion, FSize, FChecksum.Value());
    if (!FFile.seek(0))
        throw std::runtime_error(FFile.errorString().toStdString());
    Write(std::as_bytes(std::span(&header, 1)));
    FFile.close();
    // Looked at after closing, because closing flushes what is still buffered.
    if (FFile.error() != QFileDevice::NoError)
        throw std::runtime_error(FFile.errorString().toStdString());
}

// Writes the header over the first 32 bytes of a file held in memory, computed from the payload
// behind it. The payload should be a multiple of 8 bytes long, or the reader refuses the result.
void QuickFindSealFile(std::span<std::byte> file, quint32 version)
{
    if (file.size() < sizeof(THeader)
        || reinterpret_cast<std::uintptr_t>(file.data()) % alignof(quint64) != 0)
        throw EQuickFindFormat("no room for the header of an index file");
    const std::span<const std::byte> payload = file.subspan(sizeof(THeader));
    TQuickFindChecksum checksum;
    checksum.Add({reinterpret_cast<const quint64 *>(payload.data()), payload.size() / 8});
    const THeader header = Header(version, payload.size(), checksum.Value());
    std::memcpy(file.data(), &header, sizeof header);
}

TQuickFindFileReader::TQuickFindFileReader(std::span<const std::byte> file, quint32 version)
{
    THeader header;
    if (file.size() < sizeof header)
        throw EQuickFindFormat("the index file is too short");
    std::memcpy(&header, file.data(), sizeof header);
    if (std::memcmp(header.Magic, Magic, sizeof Magic) != 0 || header.Version != version)
        throw EQuickFindFormat("the index file is of another kind or version");
    // The subtraction cannot wrap, as the length was checked above. The alignment matters because
    // the payload is read in place as 64-bit words.
    if (header.Size != file.size() - sizeof header || header.Size % 8 != 0
        || reinterpret_cast<std::uintptr_t>(file.data()) % alignof(quint64) != 0)
        throw EQuickFindFormat("the index file is incomplete");
    FRest = file.subspan(sizeof header);
    TQuickFindChecksum checksum;
    checksum.Add({reinterpret_cast<const quint64 *>(FRest.data()), FRest.size() / 8});
    if (checksum.Value() != header.Checksum)
        throw EQuickFindFormat("the index file is damaged");
}

std::span<const std::byte> TQuickFindFileReader::Next()
{
    quint64 size;
    if (FRest.size() < sizeof size)
        throw EQuickFindFormat("the index file ends early");
    std::memcpy(&size, FRest.data(), sizeof size);
    FRest = FRest.subspan(sizeof size);
    // The size is compared alone first, since adding the padding to a huge one could wrap: 2^64 -
    // 1 plus 1 gives 0.
    if (size > FRest.size() || size + Padding(size) > FRest.size())
        throw EQuickFindFormat("a section of the index file is cut off");
    const std::span<const std::byte> section = FRest.first(size);
    // Steps over the padding too, so the next size word is aligned again: a section of 13 bytes
    // moves on by 16.
    FRest = FRest.subspan(size + Padding(size));
    return section;
}

TQuickFindStrings TQuickFindStrings::Read(TQuickFindFileReader &reader)
{
    // Braces evaluate from left to right, so the starts are read before the bytes.
    TQuickFindStrings strings {reader.Next<quint32>(), reader.Next<char>()};
    const auto &starts = strings.Starts;
    // Every start within the bytes (rising from 0 to their end) before any
    // byte is looked at through one.
    if (starts.empty() || starts.front() != 0 || starts.back() != strings.Bytes.size()
        || std::adjacent_find(starts.begin(), starts.end(), std::greater_equal<>()) != starts.end())
        throw EQuickFindFormat("a list of strings of the index is damaged");
    // Each string ends with a zero byte that belongs to its length. "ab" and "" have the starts 0,
    // 3, 4, and bytes 2 and 3 must be zero.
    for (std::size_t i = 1; i < starts.size(); ++i) {
        if (strings.Bytes[starts[i] - 1] != 0)
            throw EQuickFindFormat("a list of strings of the index is damaged");
    }
    return strings;
}

// Finds the last start not above byte. With starts 0, 3, 4, byte 2 belongs to string 0 and byte 3
// to string 1. The byte must lie within Bytes.
std::size_t TQuickFindStrings::StringAt(std::size_t byte) const
{
    return std::size_t(std::upper_bound(Starts.begin(), Starts.end(), quint32(byte)) - Starts.begin()) - 1;
}

quint32 TQuickFindStringsBuilder::Add(std::string_view text)
{
    // Starts are stored in 32 bits, so the end of the new string, with its zero, must fit.
    if (FBytes.size() + text.size() + 1 > 0xFFFFFFFFu)
        throw std::runtime_error("the search index outgrows its file format");
    FBytes.append(text);
    FBytes.push_back('\0');
    FStarts.push_back(quint32(FBytes.size()));
    // FStarts holds one entry more than there are strings, so the string just added has the number
    // size - 2.
    return quint32(FStarts.size() - 2);
}

void TQuickFindStringsBuilder::Write(TQuickFindFileWriter &writer) const
{
    writer.Add(FStarts);
    writer.Add(std::as_bytes(std::span(FBytes)));
}

// Writes the strings in the given order with starts counted anew. For "ab" and "" in the order 1,
// 0 they are 0, 1, 4. The last start is the size of the byte section, which is then streamed
// without a second copy.
void TQuickFindStringsBuilder::Write(TQuickFindFileWriter &writer, const std::vector<quint32> &order) const
{
    std::vector<quint32> starts;
    starts.reserve(order.size() + 1);
    starts.push_back(0);
    for (const quint32 string : order)
        starts.push_back(starts.back() + (FStarts[string + 1] - FStarts[string]));
    writer.Add(starts);
    writer.Begin(starts.back());
    for (const quint32 string : order)
        writer.Append(
            std::as_bytes(std::span(FBytes).subspan(FStarts[string], FStarts[string + 1] - FStarts[string])));
    writer.End();
}

quint32 TQuickFindDistinctStrings::Add(std::string_view text, bool *added)
{
    // Keeps at least half the slots free, so that probing always meets an empty one. The size
    // doubles from 1024 and stays a power of two, as the mask requires: with 512 strings stored,
    // the next call grows it to 2048.
    if ((FStrings.Size() + 1) * 2 > FSlots.size()) {
        FSlots.assign(std::max<std::size_t>(1024, FSlots.size() * 2), 0);
        for (std::size_t string = 0; string < FStrings.Size(); ++string)
            Place(quint32(string));
    }
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>()(text) & mask;; slot = (slot + 1) & mask) {
        // A slot holds the string's number plus one; 0 marks it free.
        if (FSlots[slot] == 0) {
            const quint32 string = FStrings.Add(text);
            FSlots[slot] = string + 1;
            if (added)
                *added = true;
            return string;
        }
        if (FStrings.At(FSlots[slot] - 1) == text) {
            if (added)
                *added = false;
            return FSlots[slot] - 1;
        }
    }
}

// Compares nothing, because the strings placed again are already distinct; it needs a free slot to
// end.
void TQuickFindDistinctStrings::Place(quint32 string)
{
    const std::size_t mask = FSlots.size() - 1;
    std::size_t slot = std::hash<std::string_view>()(FStrings.At(string)) & mask;
    while (FSlots[slot] != 0)
        slot = (slot + 1) & mask;
    FSlots[slot] = string + 1;
}
