// The quick search's mask: the pattern the search text makes and the rows it
// marks.
#include <QuickSearchMask.h>

#include <gtest/gtest.h>

namespace {

TEST(QuickSearchMask, APlainWordMatchesAnywhereInTheText)
{
    const TQuickSearchMask mask(QStringLiteral("болт"));
    // Without a star the text is upper-cased and wrapped in stars. The compared text is folded as
    // well, so case does not matter on either side.
    EXPECT_EQ(mask.Mask(), QStringLiteral("*БОЛТ*"));
    EXPECT_TRUE(mask.Matches(QStringLiteral("Болт М8")));
    EXPECT_TRUE(mask.Matches(QStringLiteral("Крепёжный БОЛТ")));
    EXPECT_FALSE(mask.Matches(QStringLiteral("Гайка")));

    const TQuickSearchMask number(QStringLiteral("56-78а"));
    EXPECT_TRUE(number.Matches(QStringLiteral("1234-56-78А")));
    EXPECT_FALSE(number.Matches(QStringLiteral("1234-56-79А")));
}

TEST(QuickSearchMask, AStarMakesTheTextAWholeMask)
{
    // One star anywhere turns the wrapping off, and the mask must then cover the text from its
    // first character: "Длинный болт" fails because it does not begin with БОЛ. A "?" alone does
    // not have this effect.
    const TQuickSearchMask mask(QStringLiteral("бол*"));
    EXPECT_EQ(mask.Mask(), QStringLiteral("БОЛ*"));
    EXPECT_TRUE(mask.Matches(QStringLiteral("Болт")));
    EXPECT_FALSE(mask.Matches(QStringLiteral("Длинный болт")));

    const TQuickSearchMask question(QStringLiteral("?айка"));
    EXPECT_EQ(question.Mask(), QStringLiteral("*?АЙКА*"));
    EXPECT_TRUE(question.Matches(QStringLiteral("Гайка М8")));

    EXPECT_TRUE(TQuickSearchMask(QStringLiteral("к?л*")).Matches(QStringLiteral("Кольцо")));
    EXPECT_FALSE(TQuickSearchMask(QStringLiteral("ольцо*")).Matches(QStringLiteral("Кольцо")));
}

TEST(QuickSearchMask, ABracketedSetIsOneCharacterOfTheSet)
{
    // The wrapping applies to sets too: "[!Г]айка" becomes "*[!Г]АЙКА*", and in "Гайка" the only
    // character before АЙКА is the excluded Г, so nothing matches.
    const struct {
        const char *search, *text;
        bool matches;
    } cases[] = {
        {"[БК]*", "Болт", true},
        {"[бк]*", "Кольцо", true},
        {"[БК]*", "Гайка", false},
        {"[А-Г]айка", "Гайка", true},
        {"[!Г]айка", "Гайка", false},
        {"[!Г]айка", "Шайка", true},
        // without a set of its own a bracket is itself
        {"[", "Кронштейн [левый]", true},
        {"[]", "Болт []", true},
        {"*[Л*", "Кронштейн [Левый", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TQuickSearchMask(QString::fromUtf8(c.search)).Matches(QString::fromUtf8(c.text)), c.matches)
            << c.search << " ~ " << c.text;
}

TEST(QuickSearchMask, AnEmptyTextMarksNothing)
{
    // Wrapped like other texts, an empty one would give "**" and mark every row, so it is inactive
    // instead. The braces keep the line from being read as a function declaration.
    const TQuickSearchMask mask {QString()};
    EXPECT_FALSE(mask.IsActive());
    EXPECT_FALSE(mask.Matches(QString()));
    EXPECT_FALSE(mask.Matches(QStringLiteral("Болт")));
}

} // namespace
