// Basket lines: reading, writing, and the rules for adding a detail.
#include <BasketLine.h>
#include <RegStorageUnit.h>

#include <gtest/gtest.h>

namespace {

// The quantity is text, not a number, because parsing keeps it as written, even "abc".
struct ParseCase {
    const char *line;
    const char *name;
    const char *fullNumber;
    const char *quantity;
    qint32 id;
};

// These lines can only be read from the right: the last "=" starts the id, and the two commas
// before it set off the quantity and the number. What is left is the name, so "a=b=c,
// d,X-Y-Z,12=2147483647" gives the name "a=b=c, d". Empty parts and id 0 are accepted.
TEST(BasketLine, ParsesNamesWithCommasAndEquals)
{
    const ParseCase cases[] = {
        {"Болт,1234-56-7890,2=15", "Болт", "1234-56-7890", "2", 15},
        {"Болт М8х20, крепления, крышки,5320-3101-012А,1=7", "Болт М8х20, крепления, крышки",
         "5320-3101-012А", "1", 7},
        {"Шайба d=8,1-2-34,3=9", "Шайба d=8", "1-2-34", "3", 9},
        {"a=b=c, d,X-Y-Z,12=2147483647", "a=b=c, d", "X-Y-Z", "12", 2147483647},
        {",,=0", "", "", "", 0},
        {"Кольцо,1-2-3,abc=4", "Кольцо", "1-2-3", "abc", 4},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<TBasketLine> line = ParseBasketLine(QString::fromUtf8(c.line));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Name, QString::fromUtf8(c.name));
        EXPECT_EQ(line->FullNumber, QString::fromUtf8(c.fullNumber));
        EXPECT_EQ(line->Quantity, QString::fromUtf8(c.quantity));
        EXPECT_EQ(line->IdDetail, c.id);
        // Writing the parsed line must give back the same text, or a stored basket would change
        // just by being loaded.
        EXPECT_EQ(line->Text(), QString::fromUtf8(c.line));
    }
}

// Here the text written back differs from the text read, as the blanks at the end of the name are
// gone for good.
TEST(BasketLine, ANameStoredWithASpaceAfterItLoadsWithoutIt)
{
    const std::optional<TBasketLine> line = ParseBasketLine(QStringLiteral("Форсунка  ,1-2-3,4=5"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Name, QStringLiteral("Форсунка"));
    EXPECT_EQ(line->FullNumber, QStringLiteral("1-2-3"));
    EXPECT_EQ(line->Text(), QStringLiteral("Форсунка,1-2-3,4=5"));
}

TEST(BasketLine, RejectsLinesNotInTheForm)
{
    // A line needs two commas and an id of digits only that fits 32 bits. "Болт,1=5" has one comma
    // too few, "1= 5" has a blank before the id and 99999999999 is too large.
    for (const char *text : {"", "Болт,1-2-3,1", "Болт,1-2-3,1=", "Болт,1-2-3,1=x", "Болт,1-2-3,1=12x",
                             "Болт 1-2-3,1=5", "Болт,1-2-3,1= 5", "Болт,1-2-3,1=99999999999", "Болт,1=5"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseBasketLine(QString::fromUtf8(text)));
    }
}

TEST(BasketLine, BuiltLinesStayOneLine)
{
    // The carriage return and the line feed each become a blank, hence two blanks in the result.
    // Left in, they would make JoinLines and SplitLines turn one detail into two lines.
    const QString line = BuildBasketLine(QStringLiteral("Болт\r\nдлинный"), QStringLiteral("1-2-3"), 4, 10);
    EXPECT_EQ(line, QStringLiteral("Болт  длинный,1-2-3,4=10"));
    EXPECT_EQ(TStorageItem_Strings::SplitLines(TStorageItem_Strings::JoinLines({line})), QStringList {line});
}

TEST(BasketLine, QuantityIsAPositiveInteger)
{
    EXPECT_EQ(BasketQuantity(QStringLiteral("1")), 1);
    EXPECT_EQ(BasketQuantity(QStringLiteral("250")), 250);
    // Signs, blanks, fractions and trailing words are refused rather than skipped, and so are zero
    // and a number too large for 32 bits.
    for (const char *text : {"", "0", "-3", "+3", " 3", "3 шт", "1.5", "abc", "99999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(BasketQuantity(QString::fromUtf8(text)));
    }
}

TEST(BasketLine, AddingANewDetailAppendsQuantityOne)
{
    QStringList lines {QStringLiteral("Гайка,1-1-1,3=1")};
    EXPECT_EQ(AddDetailToBasket(lines, 2, QStringLiteral("Болт, М8"), QStringLiteral("2-2-2А")), 1);
    EXPECT_EQ(lines,
              (QStringList {QStringLiteral("Гайка,1-1-1,3=1"), QStringLiteral("Болт, М8,2-2-2А,1=2")}));
}

TEST(BasketLine, AddingAPresentDetailMovesItToTheEndWithOneMore)
{
    QStringList lines;
    AddDetailToBasket(lines, 5, QStringLiteral("Болт"), QStringLiteral("5-5-5"));
    AddDetailToBasket(lines, 6, QStringLiteral("Гайка"), QStringLiteral("6-6-6"));
    // The result is the new quantity, not the position: the detail now has quantity 2 and stands
    // at index 1.
    EXPECT_EQ(AddDetailToBasket(lines, 5, QStringLiteral("Болт"), QStringLiteral("5-5-5")), 2);
    EXPECT_EQ(lines, (QStringList {QStringLiteral("Гайка,6-6-6,1=6"), QStringLiteral("Болт,5-5-5,2=5")}));
}

TEST(BasketLine, LooksUpByIdAndTakesNameAndNumberFromTheAddedRow)
{
    // The name of detail 8 ends like the id of detail 9 would if the line
    // were split at its first "=".
    QStringList lines {QStringLiteral("Шайба d=8,1-2-3,4=9"), QStringLiteral("Шайба,7-7-7,2=8")};
    // The line with id 8 goes from quantity 2 to 3, and its old name and number give way to those
    // passed in. The line with id 9 keeps its place.
    EXPECT_EQ(AddDetailToBasket(lines, 8, QStringLiteral("Шайба плоская"), QStringLiteral("7-7-7Б")), 3);
    EXPECT_EQ(
        lines,
        (QStringList {QStringLiteral("Шайба d=8,1-2-3,4=9"), QStringLiteral("Шайба плоская,7-7-7Б,3=8")}));
}

// A stored quantity that is not a positive integer counts as nothing, so "-2" becomes 1 and not
// -1.
TEST(BasketLine, ANonNumericQuantityRestartsAtOne)
{
    for (const char *quantity : {"много", "", "0", "-2"}) {
        SCOPED_TRACE(quantity);
        QStringList lines {
            QString(QStringLiteral("Болт,1-2-3,") % QString::fromUtf8(quantity) % QStringLiteral("=3"))};
        EXPECT_EQ(AddDetailToBasket(lines, 3, QStringLiteral("Болт"), QStringLiteral("1-2-3")), 1);
        EXPECT_EQ(lines, QStringList {QStringLiteral("Болт,1-2-3,1=3")});
    }
}

TEST(BasketLine, LinesThatDoNotParseAreKeptAndSkipped)
{
    // This text ends in "=3" like a line of detail 3 but has no commas, so the search must pass
    // over it and find index 1. It also stays in the list untouched.
    const QString broken = QStringLiteral("ручная запись=3");
    QStringList lines {broken, QStringLiteral("Болт,1-2-3,1=3")};
    EXPECT_EQ(FindBasketLine(lines, 3), 1);
    EXPECT_EQ(AddDetailToBasket(lines, 3, QStringLiteral("Болт"), QStringLiteral("1-2-3")), 2);
    EXPECT_EQ(AddDetailToBasket(lines, 4, QStringLiteral("Гайка"), QStringLiteral("4-4-4")), 1);
    EXPECT_EQ(lines,
              (QStringList {broken, QStringLiteral("Болт,1-2-3,2=3"), QStringLiteral("Гайка,4-4-4,1=4")}));
}

// One more than 2147483647 would overflow a signed 32-bit integer, so the quantity stays where it
// is.
TEST(BasketLine, TheLargestQuantityStays)
{
    QStringList lines {QStringLiteral("Болт,1-2-3,2147483647=3")};
    EXPECT_EQ(AddDetailToBasket(lines, 3, QStringLiteral("Болт"), QStringLiteral("1-2-3")), 2147483647);
}

TEST(BasketLine, EveryModuleSharesOneSetting)
{
    TStorage storage;
    storage.SetSaveOnDestroy(false);
    TStorageItem_Strings *basket = RegBasket(storage);
    // The name is looked up without regard to case: "DETAILS" finds the item registered as
    // "Details", which keeps its own spelling.
    EXPECT_EQ(storage.Reg(QStringLiteral("DETAILS"), QStringList()), basket);
    EXPECT_EQ(RegBasket(storage), basket);
    EXPECT_EQ(basket->Name(), QStringLiteral("Details"));
    EXPECT_TRUE(basket->Value().isEmpty());
}

} // namespace
