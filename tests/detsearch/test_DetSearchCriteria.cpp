// The pieces of a full part number as the search fields handle them.
#include <DetSearchCriteria.h>
#include <SearchLikePattern.h>
#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Decodes the literals as UTF-8, so lengths count characters and not bytes: "АБ" is four bytes but
// two characters, which is what the limits below are compared with.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(DetSearchCriteria, CheckValCodeCompletesShortPiecesAndCutsLongOnes)
{
    struct Case {
        const char *value;
        int max;
        const char *expected;
    };
    // An asterisk goes on when a piece is neither empty, full nor already ended by one. With a
    // limit of 5, "21" becomes "21*" and "5320123" is cut to "53201". A question mark counts as
    // one character, so "1?" is full at 2 while "?" still gets its asterisk.
    for (const Case &c :
         {Case {"21", 5, "21*"}, Case {"53201", 5, "53201"}, Case {"2*", 5, "2*"}, Case {"", 5, ""},
          Case {"5320123", 5, "53201"}, Case {"1?", 2, "1?"}, Case {"?", 2, "?*"}, Case {"АБ", 8, "АБ*"}})
        EXPECT_EQ(CheckValCode(S(c.value), c.max), S(c.expected)) << c.value << " max " << c.max;
}

TEST(DetSearchCriteria, FullCodeSplitsIntoTheFourPieces)
{
    struct Case {
        const char *full;
        TDetCodes expected;
    };
    // The third group is cut after two characters: "101" gives "10" and "1". A leading dash leaves
    // the first piece empty rather than shifting the others.
    for (const Case &c :
         {Case {"53201-10020101-101", {S("53201"), S("10020101"), S("10"), S("1")}},
          Case {"5320", {S("5320"), {}, {}, {}}}, Case {"5320-1002", {S("5320"), S("1002"), {}, {}}},
          Case {"740-1601015-", {S("740"), S("1601015"), {}, {}}},
          Case {"740-1601015-0101", {S("740"), S("1601015"), S("01"), S("01")}},
          Case {"-12-3", {QString(), S("12"), S("3"), QString()}}})
        EXPECT_EQ(SplitFullCode(S(c.full)), c.expected) << c.full;
}

TEST(DetSearchCriteria, ComposedFullCodeShowsEmptyPiecesAsAsterisks)
{
    // The last two pieces join without a dash, so both being empty shows as "**".
    EXPECT_EQ(ComposeFullCode({S("21*"), {}, {}, {}}), S("21*-*-**"));
    EXPECT_EQ(ComposeFullCode({S("53201"), S("123*"), {}, {}}), S("53201-123*-**"));
    EXPECT_EQ(ComposeFullCode({S("740"), S("1601015"), S("10"), S("01")}), S("740-1601015-1001"));
}

TEST(DetSearchCriteria, QueryKeepsValuesOutOfTheStatement)
{
    TDetSearchQuery query;
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_EQ(query.Sql(101), S("select first (101) * from detail order by name"));
    query.AddCode(TDetCode::Code1, S("O'B*"));
    query.AddName(S("болт"), S("upper(name)"));
    EXPECT_FALSE(query.IsEmpty());
    const QString sql = query.Sql(5);
    // Looks for the apostrophe a quoted literal would open with. The values are to appear as the
    // parameters :v0 and :v1, numbered in the order they were added.
    EXPECT_FALSE(sql.contains(u'\'' + S("O")));
    EXPECT_FALSE(sql.contains(S("болт"), Qt::CaseInsensitive));
    EXPECT_TRUE(sql.contains(S("code1 like cast(:v0")));
    EXPECT_TRUE(sql.contains(S(" like cast(:v1")));

    // A text longer than anything the database holds matches nothing.
    query.AddName(QString(MaxSearchTextLength + 1, u'я'), S("upper(name)"));
    EXPECT_TRUE(query.Sql(5).contains(S(" and 1 = 0")));
}

} // namespace
