// The local index's file and one kind's table in it, built from rows given
// here: what the searches through the catalogue do not reach (matches that
// run across two numbers, names repeated, parents read after their
// children, a damaged file).
#include <QuickFindIndexFile.h>
#include <QuickFindTable.h>
#include <QuickFindText.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Writer and reader must be given the same number. It has no meaning beyond these tests, which
// need only some value to differ from.
constexpr quint32 Version = 7;

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Makes one typed word from each literal. The tests give them in folded form already, in lower
// case as "м1" or "болт".
std::vector<TQuickFindTypedWord> Typed(std::initializer_list<const char *> words)
{
    return {words.begin(), words.end()};
}

struct TRowSpec {
    qint32 id;
    const char *number;
    const char *name;
    // The id of another row, which may come later in the list or not be there at all.
    std::optional<qint32> parent = std::nullopt;
    // False for a row that is never a result itself but can still lend its name to its children.
    bool listed = true;
};

// The rows as one table, written to a file and read back from it.
class TTableFile {
public:
    // Takes the rows the whole way: collected, built into a table, written, read back as bytes and
    // opened. The tests thus search what a file really holds, not the builder's own data.
    explicit TTableFile(const std::vector<TRowSpec> &specs)
    {
        TQuickFindRows rows;
        for (const TRowSpec &spec : specs)
            rows.Add(spec.id, {S(spec.number)}, S(spec.name), spec.parent, spec.listed);
        TQuickFindTableBuilder builder;
        // The builder takes rows one at a time in the order given, and Finish has to come after
        // the last of them and before Write.
        for (std::size_t i = 0; i < rows.Size(); ++i)
            builder.Add(rows[i]);
        builder.Finish();
        {
            // The block around the writer ends its life before the file is opened again for
            // reading.
            TQuickFindFileWriter writer(Path(), Version);
            builder.Write(writer);
            writer.Finish();
        }
        QFile file(Path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        FBytes = file.readAll();
        // Aligned as a mapping is.
        FWords.resize(std::size_t(FBytes.size() + 7) / 8);
        // The number of words is rounded up, so 13 bytes get (13 + 7) / 8 = 2 words, and the copy
        // fits with its tail unused.
        std::memcpy(FWords.data(), FBytes.constData(), std::size_t(FBytes.size()));
        // The reader is gone when the constructor ends, but the table is used long after. The
        // bytes it was read from stay in FWords.
        TQuickFindFileReader reader(Bytes(), Version);
        FTable = std::make_unique<TQuickFindTable>(reader);
    }

    QString Path() const { return FDir.filePath(QStringLiteral("table")); }
    const QByteArray &FileBytes() const { return FBytes; }
    // Cut to the true length of the file. With the padding of the last word included it could look
    // longer than it is, and a file of the wrong length is refused.
    std::span<const std::byte> Bytes() const
    {
        return std::as_bytes(std::span(FWords)).first(std::size_t(FBytes.size()));
    }
    const TQuickFindTable &Table() const { return *FTable; }

    // The searches return ordinals, positions within the table; Hit turns each into its row. The
    // order is kept.
    std::vector<qint32> Ids(const std::vector<quint32> &ordinals) const
    {
        std::vector<qint32> ids;
        for (const quint32 ordinal : ordinals)
            ids.push_back(FTable->Hit(ordinal).Id);
        return ids;
    }

private:
    QTemporaryDir FDir;
    QByteArray FBytes;
    std::vector<quint64> FWords;
    // Declared last and so destroyed first, before the words it was read from.
    std::unique_ptr<TQuickFindTable> FTable;
};

TEST(QuickFindTable, NumbersAreFoundInsideOthersWithinAFieldOrAcrossButNeverAcrossTwo)
{
    // With separators dropped and letters raised the keys are AB12, 345C, X12345, 12345Y, Z12345
    // and 12345. The first two are there because they spell 12345 when put end to end.
    const TTableFile file({{1, "AB12", "n1"},
                           {2, "345C", "n2"},
                           {3, "x-12345", "n3"},
                           {4, "12345-Y", "n4"},
                           {5, "Z12.345", "n5"},
                           {6, "12345", "n6"}});
    const TQuickFindTable &table = file.Table();
    // "12345" would run across the keys of 1 and 2; 4 and 6 begin with it;
    // it stands within a field of 3 and across the "." of 5.
    EXPECT_EQ(file.Ids(table.Inside("12345", true, 10)), std::vector<qint32> {3});
    // The flag chooses between matches within one field and matches that cross a separator. A row
    // is given for one of them only, so 3 is missing here and 5 above.
    EXPECT_EQ(file.Ids(table.Inside("12345", false, 10)), std::vector<qint32> {5});
    EXPECT_EQ(file.Ids(table.Inside("234", false, 10)), std::vector<qint32> {5});
    // "234" stands within a field of 3, 4 and 6; with a limit of one, only the first of them is
    // returned.
    EXPECT_EQ(file.Ids(table.Inside("234", true, 1)), std::vector<qint32> {3});
    // Exact, Prefix and Inside do not overlap: 6 is the whole number and so is not among the
    // beginnings, and neither 4 nor 6 was among the matches inside. A search can join their
    // results without removing repeats.
    EXPECT_EQ(file.Ids(table.Exact("12345", 10)), std::vector<qint32> {6});
    EXPECT_EQ(file.Ids(table.Prefix("12345", 10)), std::vector<qint32> {4});
    // Numbers come back as written, with their separators and letter case.
    for (const char *number : {"x-12345", "12345-Y", "Z12.345", "12345", "345C"}) {
        // The row is looked up by its key, X12345 for example, and must give back "x-12345".
        const TQuickFindHit hit =
            table.Hit(table.Exact(QuickFindNumberKey(S(number)).toStdString(), 1).front());
        EXPECT_EQ(hit.Number, S(number));
    }
    // No key has the pair "QQ".
    EXPECT_TRUE(table.Inside("QQQ", true, 10).empty());
    // This text would need the end of 345C and the beginning of X12345, the keys of two different
    // rows.
    EXPECT_TRUE(table.Inside("45CX", false, 10).empty());
}

TEST(QuickFindTable, EveryWordIsABeginningOfOneOfTheName)
{
    // Rows 1 and 5 share a name under different numbers, 2 differs from the others in letter case,
    // and 6 has a number that begins with that of 2. Row 4, whose name is the shortest, comes
    // first when it matches.
    const TTableFile file({{1, "100", "Болт м10 болт"},
                           {2, "200", "болт М12"},
                           {3, "300", "Гайка м10"},
                           {4, "400", "Болт"},
                           {5, "500", "Болт м10 болт"},
                           {6, "200-1", "Болт м14"}});
    const TQuickFindTable &table = file.Table();
    // The rows of one name by number; each row once although two of its
    // words begin with "м1" and "болт" is there twice.
    EXPECT_EQ(file.Ids(table.Words(Typed({"м1", "болт"}), "", 10)), (std::vector<qint32> {1, 5, 2, 6}));
    // A limit cuts the same order short; it does not choose other rows.
    EXPECT_EQ(file.Ids(table.Words(Typed({"м1", "болт"}), "", 3)), (std::vector<qint32> {1, 5, 2}));
    // Rows whose number begins with the typed text are another rank's.
    EXPECT_EQ(file.Ids(table.Words(Typed({"болт"}), "200", 10)), (std::vector<qint32> {4, 1, 5}));
    // Both words occur in the table, but in no single name.
    EXPECT_TRUE(table.Words(Typed({"болт", "гайк"}), "", 10).empty());
    EXPECT_TRUE(table.Words(Typed({"олт"}), "", 10).empty());

    // Only the whole number counts here, so "200-1", whose key is 2001, is not taken for it.
    const TQuickFindHit hit = table.Hit(table.Exact("200", 1).front());
    EXPECT_EQ(hit.Number, S("200"));
    EXPECT_EQ(hit.Name, S("болт М12"));
    // The hit carries the folded name beside the written one, in the form that typed words are
    // compared with.
    EXPECT_EQ(hit.Folded, S("болт м12"));
}

TEST(QuickFindTable, AnItemsExtraIsItsParentsNameWhereverTheParentCame)
{
    // Row 10 names a parent that comes after it, 30 has a parent that is not listed, and 50 points
    // to an id that no row has. Rows 30 and 40 both lack a number, so a lookup of the empty number
    // must pass over 40 and give 30.
    const TTableFile file({{10, "1", "Гильза", 30},
                           {20, "2", "Без родителя"},
                           {30, "", "Блок цилиндров", 40},
                           {40, "", "Двигатель", std::nullopt, false},
                           {50, "5", "Сирота", 99}});
    const TQuickFindTable &table = file.Table();
    const auto extra = [&table](const char *number) {
        return table.Hit(table.Exact(number, 1).front()).Extra;
    };
    EXPECT_EQ(extra("1"), S("Блок цилиндров"));
    EXPECT_EQ(extra("2"), QString());
    // A parent that is not in the table leaves the text empty instead of failing the build.
    EXPECT_EQ(extra("5"), QString());
    // A row that is no result is a parent all the same.
    EXPECT_EQ(table.Hit(table.Exact("", 1).front()).Extra, S("Двигатель"));
    // The unlisted row lends its name to its child but is not found by that name itself.
    EXPECT_TRUE(table.Words(Typed({"двиг"}), "", 10).empty());
}

TEST(QuickFindIndexFile, ADamagedShortOrForeignFileIsRefused)
{
    const TTableFile file({{1, "12345", "Болт"}, {2, "67890", "Гайка"}});
    const QByteArray whole = file.FileBytes();
    QByteArray changed = whole;
    // An exclusive or with a value other than zero changes the byte whatever it was.
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 0x5a);
    QByteArray otherVersion = whole;
    // Makes the stored version 8 where the reader is told to expect 7.
    otherVersion[8] = char(Version + 1);
    // The shorter and the longer file differ by eight bytes, so their lengths still fit the
    // padding of the sections and only the length itself is wrong.
    const std::pair<const char *, QByteArray> damages[] = {
        {"one byte changed", changed},
        {"cut short", whole.chopped(8)},
        {"longer", whole + QByteArray(8, '\0')},
        {"another version", otherVersion},
        {"a SQLite file", QByteArray("SQLite format 3").leftJustified(4096, '\0')},
        {"empty", QByteArray()},
    };
    for (const auto &[what, bytes] : damages) {
        // Guards the test: a damage that changed nothing would prove nothing.
        ASSERT_NE(bytes, whole) << what;
        std::vector<quint64> words(std::size_t(bytes.size() + 7) / 8);
        std::memcpy(words.data(), bytes.constData(), std::size_t(bytes.size()));
        const auto span = std::as_bytes(std::span(words)).first(std::size_t(bytes.size()));
        // The table is made within the same statement because either step may be the one that
        // refuses the file. Another type of exception would fail the test.
        EXPECT_THROW(
            {
                TQuickFindFileReader reader(span, Version);
                const TQuickFindTable table(reader);
            },
            EQuickFindFormat)
            << what;
    }
}

// A file image of the table whose sections can be changed in place and the
// header made right again, as damage that keeps the checksum right would.
class TCraftedFile {
public:
    // Copies the file into 64-bit words, so that sizes and entries can be changed through aligned
    // references, and notes where each section begins.
    explicit TCraftedFile(const QByteArray &bytes)
        : FWords(std::size_t(bytes.size() + 7) / 8), FSize(bytes.size())
    {
        std::memcpy(FWords.data(), bytes.constData(), std::size_t(bytes.size()));
        // The sections after the 32 bytes of the header: size, bytes, padding.
        for (std::size_t at = 32; at < std::size_t(FSize);) {
            const std::size_t size = std::size_t(Word(at));
            FSections.push_back(at);
            // Steps over the size field and the padded contents. A section of 13 bytes takes 8 +
            // 16 = 24, so one at 32 is followed by one at 56.
            at += 8 + (size + 7) / 8 * 8;
        }
    }

    std::size_t Sections() const { return FSections.size(); }
    // Returned by reference so that a test can falsify it. The offsets were noted beforehand, so
    // the other sections can still be reached afterwards.
    quint64 &SectionSize(std::size_t section) { return Word(FSections.at(section)); }
    // Sections begin on multiples of eight and their contents eight bytes later, so the entries
    // are aligned for this cast.
    quint32 *U32(std::size_t section) { return reinterpret_cast<quint32 *>(Byte(section)); }
    // Counted from the size as it stands now: 20 bytes are five entries. After a change of the
    // size the count changes with it.
    std::size_t U32s(std::size_t section) { return std::size_t(SectionSize(section)) / 4; }
    char *Byte(std::size_t section)
    {
        return reinterpret_cast<char *>(FWords.data()) + FSections.at(section) + 8;
    }

    // Seals the header again before reading. Without that the checksum would refuse each changed
    // file first, and the checks of the entries would not be reached.
    void Read()
    {
        const auto bytes = std::as_writable_bytes(std::span(FWords)).first(std::size_t(FSize));
        QuickFindSealFile(bytes, Version);
        TQuickFindFileReader reader(bytes, Version);
        const TQuickFindTable table(reader);
    }

private:
    // Takes an offset in bytes, which must be a multiple of eight; at() throws if it lies past the
    // end.
    quint64 &Word(std::size_t at) { return FWords.at(at / 8); }

    std::vector<quint64> FWords;
    qsizetype FSize;
    std::vector<std::size_t> FSections;
};

// Every count, offset and order the searches rely on is checked: a file
// with any of them wrong is refused, though its checksum is right.
TEST(QuickFindIndexFile, AFileWithAnEntryOutOfRangeOrOrderIsRefused)
{
    // Small, but with something for each kind of damage: a parent for the extras, three numbers
    // with the key 12345, and "болт" in several names so that one word has a list of folds to put
    // out of order.
    const TTableFile file({{1, "AB12", "Болт м10", 3},
                           {2, "345C", "Гайка"},
                           {3, "12345", "Болт м12"},
                           {4, "12-345", "Шайба"},
                           {5, "12345", "Болт"}});
    // The sections in the order they stand in the file; each name serves as an index into the
    // crafted file, so the order must follow what the builder writes.
    enum : std::size_t {
        Rows,
        Ids,
        KeyStarts,
        KeyBytes,
        FormStarts,
        FormBytes,
        NumberForms,
        TextStarts,
        TextBytes,
        Names,
        Extras,
        FoldTextStarts,
        FoldBytes,
        FoldStarts,
        ByNumber,
        WordTextStarts,
        WordBytes,
        WordStarts,
        WordFolds,
        Pairs,
        SectionCount
    };
    // If a section is added or dropped, the test stops here instead of damaging the wrong ones.
    ASSERT_EQ(TCraftedFile(file.FileBytes()).Sections(), std::size_t(SectionCount));
    // A list of starts closes with the end of its last entry, so raising this value by one already
    // points past the bytes.
    const auto last = [](TCraftedFile &f, std::size_t section) -> quint32 & {
        return f.U32(section)[f.U32s(section) - 1];
    };
    // Most values sit just beyond what is valid: with five rows the ordinals are 0 to 4, so 5 is
    // the first wrong one, and a fold's rows may end at 5 but not at 6. The byte 0xFF is greater
    // than any in UTF-8 text, so it moves the first entry behind the next. Taking one from the
    // size of Rows gives 19 bytes, no whole number of entries, yet the padding still puts the next
    // section in its place.
    const std::pair<const char *, std::function<void(TCraftedFile &)>> damages[] = {
        {"an ordinal's row past the rows", [](TCraftedFile &f) { f.U32(Rows)[0] = 5; }},
        {"a number key starting past its bytes", [](TCraftedFile &f) { f.U32(KeyStarts)[1] = 0x00FFFFFF; }},
        {"number keys overlapping", [](TCraftedFile &f) { f.U32(KeyStarts)[2] = f.U32(KeyStarts)[1]; }},
        {"number key starts falling",
         [&](TCraftedFile &f) { std::swap(f.U32(KeyStarts)[1], f.U32(KeyStarts)[2]); }},
        {"the last number key ending past its bytes", [&](TCraftedFile &f) { ++last(f, KeyStarts); }},
        {"a number key without its end", [](TCraftedFile &f) { *std::strchr(f.Byte(KeyBytes), '\0') = 'X'; }},
        {"a form starting past its bytes", [](TCraftedFile &f) { f.U32(FormStarts)[1] = 0xFFFFFFFF; }},
        {"a row's form past the forms", [](TCraftedFile &f) { f.U32(NumberForms)[0] = 1000; }},
        {"a text ending past its bytes", [&](TCraftedFile &f) { last(f, TextStarts) += 8; }},
        {"a row's name past the texts", [](TCraftedFile &f) { f.U32(Names)[0] = 1000; }},
        {"a row's extra past the texts", [](TCraftedFile &f) { f.U32(Extras)[0] = 1000; }},
        {"a fold starting past its bytes", [](TCraftedFile &f) { f.U32(FoldTextStarts)[1] = 0x7FFFFFFF; }},
        {"folds out of order", [](TCraftedFile &f) { f.Byte(FoldBytes)[0] = char(0xFF); }},
        {"a fold's rows past the rows", [&](TCraftedFile &f) { last(f, FoldStarts) = 6; }},
        {"folds' rows falling", [&](TCraftedFile &f) { f.U32(FoldStarts)[1] = 5; }},
        {"a number ordinal past the rows", [](TCraftedFile &f) { f.U32(ByNumber)[0] = 5; }},
        {"numbers out of order", [&](TCraftedFile &f) { std::swap(f.U32(ByNumber)[0], last(f, ByNumber)); }},
        {"words out of order", [](TCraftedFile &f) { f.Byte(WordBytes)[0] = char(0xFF); }},
        {"a word starting past its bytes", [](TCraftedFile &f) { f.U32(WordTextStarts)[1] = 0x10000; }},
        {"a word's folds past the list", [&](TCraftedFile &f) { ++last(f, WordStarts); }},
        {"a word's fold past the folds", [](TCraftedFile &f) { f.U32(WordFolds)[0] = 1000; }},
        {"a word's folds out of order",
         [&](TCraftedFile &f) {
             // "болт" has two names: swapped.
             const quint32 *starts = f.U32(WordStarts);
             std::size_t word = 0;
             // Looks for the first word with at least two folds. Swapping within a shorter list
             // would reach into the next word's, which is a different damage.
             while (starts[word + 1] - starts[word] < 2)
                 ++word;
             std::swap(f.U32(WordFolds)[starts[word]], f.U32(WordFolds)[starts[word] + 1]);
         }},
        {"a section of part of an entry", [](TCraftedFile &f) { --f.SectionSize(Rows); }},
        {"a section longer than the file", [](TCraftedFile &f) { f.SectionSize(Ids) = quint64(1) << 62; }},
        {"a section longer than the rest", [](TCraftedFile &f) { f.SectionSize(Pairs) += 8; }},
        {"too few pairs", [](TCraftedFile &f) { f.SectionSize(Pairs) -= 8; }},
    };
    for (const auto &[what, damage] : damages) {
        // A fresh copy for each damage, so that they do not add up and each is refused for its own
        // sake.
        TCraftedFile crafted(file.FileBytes());
        damage(crafted);
        EXPECT_THROW(crafted.Read(), EQuickFindFormat) << what;
    }
    // Untouched, the same file reads.
    EXPECT_NO_THROW(TCraftedFile(file.FileBytes()).Read());
}

} // namespace
