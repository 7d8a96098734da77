// The like patterns of search texts: the catalogue search's and the detail
// search's name, and the values with wildcards of the other searches.
#include <SearchLikePattern.h>

#include <gtest/gtest.h>

namespace {

TEST(SearchLikePattern, WrapsPlainTextsAndTurnsWildcards)
{
    const struct {
        const char *text;
        const char *pattern;
    } cases[] = {
        {"гильза", "%ГИЛЬЗА%"}, // upper case, anywhere
        {"1002*", "1002%"}, // as typed once it holds a "*"
        {"*цилиндр?", "%ЦИЛИНДР_"},
        {"к?рт", "%К_РТ%"}, // a "?" alone still wraps
        {"50%", "%50%%"}, // the user's own wildcards stay
        {"", "%%"}, // everything
        {"o'neil", "%O'NEIL%"}, // a quote is just a character
    };
    for (const auto &c : cases)
        EXPECT_EQ(SearchLikePattern(QString::fromUtf8(c.text)), QString::fromUtf8(c.pattern)) << c.text;
}

TEST(SearchLikePattern, ValuesWithWildcardsKeepTheirCaseAndExtent)
{
    EXPECT_FALSE(HasWildcards(QStringLiteral("КамАЗ 50%")));
    EXPECT_TRUE(HasWildcards(QStringLiteral("5320-*")));
    EXPECT_TRUE(HasWildcards(QStringLiteral("к?рт")));
    EXPECT_EQ(WildcardLikePattern(QStringLiteral("Кам*-?")), QStringLiteral("Кам%-_"));
}

} // namespace
