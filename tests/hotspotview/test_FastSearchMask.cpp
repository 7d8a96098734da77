// The quick search's masks and the wildcard matching under them.
#include <FastSearchMask.h>

#include <gtest/gtest.h>

namespace {

// A mask has to cover the whole text, so AB does not match ABC, and an empty mask fits just the
// empty text.
TEST(FastSearchMask, WildcardsMatchRunsAndSingleCharacters)
{
    // The *AAB row makes the matcher try again: with an empty star, B meets the third A, so the
    // star has to take one A first.
    const struct {
        const char *text;
        const char *mask;
        bool matches;
    } cases[] = {
        {"", "", true},
        {"", "*", true},
        {"A", "", false},
        {"ABC", "ABC", true},
        {"ABC", "AB", false},
        {"ABC", "A?C", true},
        {"AC", "A?C", false},
        {"ABC", "*C", true},
        {"ABCBD", "*B*D", true},
        {"ABCBE", "*B*D", false},
        {"AAAB", "*AAB", true},
        {"ГИЛЬЗА ЦИЛИНДРА", "*ЦИЛИНДР*", true},
        {"ГИЛЬЗА ЦИЛИНДРА", "ЦИЛИНДР*", false},
        {"abc", "ABC", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchesWildcards(QString::fromUtf8(c.text), QString::fromUtf8(c.mask)), c.matches)
            << c.text << " / " << c.mask;
}

TEST(FastSearchMask, TheSearchTextIsWrappedInStarsUnlessItHoldsOne)
{
    // An empty search is inactive and matches nothing, unlike a bare star.
    EXPECT_FALSE(TFastSearchMask(QString()).IsActive());
    EXPECT_FALSE(TFastSearchMask(QString()).Matches(QStringLiteral("что угодно")));
    EXPECT_EQ(TFastSearchMask(QStringLiteral("кольцо")).Mask(), QStringLiteral("*КОЛЬЦО*"));
    EXPECT_EQ(TFastSearchMask(QStringLiteral("кол*")).Mask(), QStringLiteral("КОЛ*"));
    EXPECT_TRUE(TFastSearchMask(QStringLiteral("ЦО")).Matches(QStringLiteral("Кольцо уплотнительное")));
    EXPECT_TRUE(TFastSearchMask(QStringLiteral("к?л*")).Matches(QStringLiteral("Кольцо")));
    // With a star of its own the text stays anchored at the start, where К is in the way.
    EXPECT_FALSE(TFastSearchMask(QStringLiteral("ольцо*")).Matches(QStringLiteral("Кольцо")));
}

} // namespace
