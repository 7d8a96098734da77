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
#include <memory>
#include <vector>

namespace {

constexpr quint32 Version = 7;

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

struct TRowSpec {
    qint32 id;
    const char *number;
    const char *name;
    std::optional<qint32> parent = std::nullopt;
    bool listed = true;
};

// The rows as one table, written to a file and read back from it.
class TTableFile {
public:
    explicit TTableFile(const std::vector<TRowSpec> &specs)
    {
        TQuickFindRows rows;
        for (const TRowSpec &spec : specs)
            rows.Add(spec.id, {S(spec.number)}, S(spec.name), spec.parent, spec.listed);
        TQuickFindTableBuilder builder;
        for (std::size_t i = 0; i < rows.Size(); ++i)
            builder.Add(rows[i]);
        builder.Finish();
        {
            TQuickFindFileWriter writer(Path(), Version);
            builder.Write(writer);
            writer.Finish();
        }
        QFile file(Path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        FBytes = file.readAll();
        // Aligned as a mapping is.
        FWords.resize(std::size_t(FBytes.size() + 7) / 8);
        std::memcpy(FWords.data(), FBytes.constData(), std::size_t(FBytes.size()));
        TQuickFindFileReader reader(Bytes(), Version);
        FTable = std::make_unique<TQuickFindTable>(reader);
    }

    QString Path() const { return FDir.filePath(QStringLiteral("table")); }
    const QByteArray &FileBytes() const { return FBytes; }
    std::span<const std::byte> Bytes() const
    {
        return std::as_bytes(std::span(FWords)).first(std::size_t(FBytes.size()));
    }
    const TQuickFindTable &Table() const { return *FTable; }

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
    std::unique_ptr<TQuickFindTable> FTable;
};

TEST(QuickFindTable, NumbersAreFoundInsideOthersButNeverAcrossTwo)
{
    const TTableFile file({{1, "AB12", "a"},
                           {2, "345C", "b"},
                           {3, "x-12345", "c"},
                           {4, "12345-Y", "d"},
                           {5, "Z12.345", "e"},
                           {6, "12345", "f"}});
    const TQuickFindTable &table = file.Table();
    // "12345" would run across the keys of 1 and 2; 4 and 6 begin with it.
    EXPECT_EQ(file.Ids(table.Inside("12345", 10)), (std::vector<qint32> {3, 5}));
    EXPECT_EQ(file.Ids(table.Inside("12345", 1)), std::vector<qint32> {3});
    EXPECT_EQ(file.Ids(table.Exact("12345", 10)), std::vector<qint32> {6});
    EXPECT_EQ(file.Ids(table.Prefix("12345", 10)), std::vector<qint32> {4});
    // Numbers come back as written, with their separators and letter case.
    for (const char *number : {"x-12345", "12345-Y", "Z12.345", "12345", "345C"}) {
        const TQuickFindHit hit =
            table.Hit(table.Exact(QuickFindNumberKey(S(number)).toStdString(), 1).front());
        EXPECT_EQ(hit.Number, S(number));
    }
    // No key has the pair "QQ".
    EXPECT_TRUE(table.Inside("QQQ", 10).empty());
    EXPECT_TRUE(table.Inside("45CX", 10).empty());
}

TEST(QuickFindTable, EveryWordIsABeginningOfOneOfTheName)
{
    const TTableFile file({{1, "100", "Болт м10 болт"},
                           {2, "200", "болт М12"},
                           {3, "300", "Гайка м10"},
                           {4, "400", "Болт"},
                           {5, "500", "Болт м10 болт"},
                           {6, "200-1", "Болт м14"}});
    const TQuickFindTable &table = file.Table();
    // The rows of one name by number; each row once although two of its
    // words begin with "м1" and "болт" is there twice.
    EXPECT_EQ(file.Ids(table.Words({"м1", "болт"}, "", 10)), (std::vector<qint32> {1, 5, 2, 6}));
    EXPECT_EQ(file.Ids(table.Words({"м1", "болт"}, "", 3)), (std::vector<qint32> {1, 5, 2}));
    // Rows whose number begins with the typed text are another rank's.
    EXPECT_EQ(file.Ids(table.Words({"болт"}, "200", 10)), (std::vector<qint32> {4, 1, 5}));
    EXPECT_TRUE(table.Words({"болт", "гайк"}, "", 10).empty());
    EXPECT_TRUE(table.Words({"олт"}, "", 10).empty());

    const TQuickFindHit hit = table.Hit(table.Exact("200", 1).front());
    EXPECT_EQ(hit.Number, S("200"));
    EXPECT_EQ(hit.Name, S("болт М12"));
    EXPECT_EQ(hit.Folded, S("болт м12"));
}

TEST(QuickFindTable, AnItemsExtraIsItsParentsNameWhereverTheParentCame)
{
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
    EXPECT_EQ(extra("5"), QString());
    // A row that is no result is a parent all the same.
    EXPECT_EQ(table.Hit(table.Exact("", 1).front()).Extra, S("Двигатель"));
    EXPECT_TRUE(table.Words({"двиг"}, "", 10).empty());
}

TEST(QuickFindIndexFile, ADamagedShortOrForeignFileIsRefused)
{
    const TTableFile file({{1, "12345", "Болт"}, {2, "67890", "Гайка"}});
    const QByteArray whole = file.FileBytes();
    QByteArray changed = whole;
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 0x5a);
    QByteArray otherVersion = whole;
    otherVersion[8] = char(Version + 1);
    const std::pair<const char *, QByteArray> damages[] = {
        {"one byte changed", changed},
        {"cut short", whole.chopped(8)},
        {"longer", whole + QByteArray(8, '\0')},
        {"another version", otherVersion},
        {"a SQLite file", QByteArray("SQLite format 3").leftJustified(4096, '\0')},
        {"empty", QByteArray()},
    };
    for (const auto &[what, bytes] : damages) {
        ASSERT_NE(bytes, whole) << what;
        std::vector<quint64> words(std::size_t(bytes.size() + 7) / 8);
        std::memcpy(words.data(), bytes.constData(), std::size_t(bytes.size()));
        const auto span = std::as_bytes(std::span(words)).first(std::size_t(bytes.size()));
        EXPECT_THROW(
            {
                TQuickFindFileReader reader(span, Version);
                const TQuickFindTable table(reader);
            },
            EQuickFindFormat)
            << what;
    }
}

} // namespace
