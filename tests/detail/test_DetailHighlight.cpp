// Quick-search highlighting of basket rows: file masks and the pattern the
// search text makes.
#include <DetailHighlight.h>

#include <gtest/gtest.h>

namespace {

// Checks quick-search matching at two levels. MatchesMask is tried directly on pairs of text and
// mask, and is case-sensitive there. TDetailHighlight turns the typed text into an upper-case mask
// once, on construction, and then tests a row's name and number against it. The later tests
// therefore look at Pattern() first and at Matches() after it.
TEST(DetailHighlight, MatchesFileMasks)
{
    struct Case {
        const char *text;
        const char *mask;
        bool matches;
    };
    const Case cases[] = {
        {"", "", true},          {"", "*", true},           {"", "?", false},
        {"БОЛТ", "БОЛТ", true},  {"БОЛТ", "БОЛ", false},    {"БОЛТ", "*", true},
        {"БОЛТ", "Б?ЛТ", true},  {"БОЛТ", "Б?Т", false},    {"БОЛТ", "*ОЛ*", true},
        {"БОЛТ", "*Т", true},    {"БОЛТ", "*Б", false},     {"АААБ", "*А*Б", true},
        {"АБАБАБВ", "*АБВ", true}, {"АБАБАБ", "*АБВ", false}, {"1234-56-78", "*-?" "?-*", true},
        {"Болт", "БОЛТ", false}, {"A.B", "A?B", true},      {"A[B]", "A[B]", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " ~ " + c.mask);
        EXPECT_EQ(MatchesMask(QString::fromUtf8(c.text), QString::fromUtf8(c.mask)), c.matches);
    }
}

TEST(DetailHighlight, APlainWordMatchesAnywhereInNameOrNumber)
{
    const TDetailHighlight highlight(QStringLiteral("болт"));
    EXPECT_EQ(highlight.Pattern(), QStringLiteral("*БОЛТ*"));
    EXPECT_TRUE(highlight.Matches(QStringLiteral("Болт М8"), QStringLiteral("1-2-3")));
    EXPECT_TRUE(highlight.Matches(QStringLiteral("Крепёжный БОЛТ"), QStringLiteral("1-2-3")));
    EXPECT_FALSE(highlight.Matches(QStringLiteral("Гайка"), QStringLiteral("1-2-3")));

    // The number is searched in upper case too: the typed "56-78а" finds "1234-56-78А".
    const TDetailHighlight number(QStringLiteral("56-78а"));
    EXPECT_TRUE(number.Matches(QStringLiteral("Гайка"), QStringLiteral("1234-56-78А")));
    EXPECT_FALSE(number.Matches(QStringLiteral("Гайка"), QStringLiteral("1234-56-79А")));
}

TEST(DetailHighlight, AStarMakesTheTextAWholeMask)
{
    const TDetailHighlight highlight(QStringLiteral("бол*"));
    EXPECT_EQ(highlight.Pattern(), QStringLiteral("БОЛ*"));
    EXPECT_TRUE(highlight.Matches(QStringLiteral("Болт"), QString()));
    EXPECT_FALSE(highlight.Matches(QStringLiteral("Длинный болт"), QString()));

    // A question mark alone does not make a whole mask: stars are still put around it, so "Гайка
    // М8" matches.
    const TDetailHighlight question(QStringLiteral("?айка"));
    EXPECT_EQ(question.Pattern(), QStringLiteral("*?АЙКА*"));
    EXPECT_TRUE(question.Matches(QStringLiteral("Гайка М8"), QString()));
}

TEST(DetailHighlight, AnEmptyTextHighlightsNothing)
{
    // Braces, because with parentheses this line would declare a function.
    const TDetailHighlight highlight {QString()};
    EXPECT_FALSE(highlight.IsActive());
    EXPECT_FALSE(highlight.Matches(QString(), QString()));
    EXPECT_FALSE(highlight.Matches(QStringLiteral("Болт"), QStringLiteral("1")));
}

} // namespace
