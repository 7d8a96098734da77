/*
 * These tests fix the byte-level text forms of the KStrings functions, mostly with tables of input
 * and expected output that one loop walks through. Forms that have a writer and a reader are
 * checked in both directions: line escapes, quoted pieces with character codes, and Windows-1251.
 * Parsers are also given broken input, to settle what counts as failure and what the output then
 * holds. The last two tests cover wildcard masks, first with stars and question marks, then with
 * bracketed sets as well. The tests share no state, so they can run in any order.
 */
#include "KStrings.h"

#include <TestBytes.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Percent-encodes control and high bytes so that a failure message stays readable. The characters
// in the argument are left as they are, because the tables are full of quotes and number signs.
std::string Printable(const QByteArray &bytes)
{
    return bytes.toPercentEncoding(" '\"#(),.").toStdString();
}

TEST(KStrings, LineStrEscapesEveryByteClass)
{
    // The allowed list goes to the writer only. The reader needs just the escape character, since
    // a character left as it is reads back as itself.
    struct Case {
        QByteArray text;
        char escape;
        QByteArray allowed;
        QByteArray line;
    };
    // Texts with a NUL byte need the explicit length, or the array would end at the NUL. In the
    // row with x as escape, "xy z" becomes xx for the escape itself, y, x20 for the space (0x20),
    // then z.
    const Case cases[] = {
        {"a b", '%', "", "a%20b"},
        {"%", '%', "", "%%"},
        {"100%", '%', "%", "100%%"}, // the escape wins over the allowed list
        {"azAZ09", '%', "", "azAZ09"},
        {"@[`{/:", '%', "", "%40%5B%60%7B%2F%3A"}, // the neighbours of letters and digits
        {QByteArray("\xC0\xDF\xE0\xFF\xA8\xB8", 6), '%', "", QByteArray("\xC0\xDF\xE0\xFF\xA8\xB8", 6)},
        {QByteArray("\xBF\xA7\xB9\x80", 4), '%', "", "%BF%A7%B9%80"}, // high bytes that are no letters
        {QByteArray("\t\n\0\x7F", 4), '%', "", "%09%0A%00%7F"},
        {"a.b,c;d", '%', ".,", "a.b,c%3Bd"},
        {"xy z", 'x', "", "xxyx20z"},
        {"", '%', "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Printable(c.text));
        EXPECT_EQ(StrToLineStr(c.text, c.escape, c.allowed), c.line);
        EXPECT_EQ(LineStrToStr(c.line, c.escape), c.text);
    }
    // The table picks single bytes from each class; this round trip uses another escape character
    // and also leaves spaces alone.
    EXPECT_EQ(LineStrToStr(StrToLineStr(AllBytes(), '\\', " "), '\\'), AllBytes());
}

TEST(KStrings, LineStrReadsMalformedEscapesAsText)
{
    // None of these inputs is an error: what cannot be decoded comes out as it went in. In "%%%"
    // the first two characters give one escape and the third, now alone at the end, stays, so the
    // result is "%%".
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"abc%", "abc%"}, // a lone escape at the end stays
        {"%4", "%4"}, // one character left
        {"%ff", "%ff"}, // lower case is no code
        {"%4G%41", "%4GA"}, // a bad pair is kept, reading goes on after it
        {"%%41", "%41"}, // a doubled escape is one escape, not a code
        {"%%%", "%%"},
    };
    for (const auto &[line, text] : cases) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(LineStrToStr(line, '%'), text);
    }
}

TEST(KStrings, ExpandStrWritesQuotedPiecesAndCodes)
{
    // Pieces and codes follow each other with no separator. For an apostrophe followed by a double
    // quote, the first opens a piece in double quotes; the second cannot stand inside that piece,
    // so it is closed and a new one opens in apostrophes.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"", ""},
        {"\r\n", "#13#10"},
        {"abc", "'abc'"},
        {"a\r\nb", "'a'#13#10'b'"},
        {"it's", "'it'\"'s\""}, // switches to double quotes at the apostrophe
        {"say \"hi\"", "'say \"hi\"'"}, // a double quote inside apostrophes stays
        {"'", "\"'\""}, // a leading apostrophe opens in double quotes
        {"'\"", "\"'\"'\"'"},
        {QByteArray("\x01\x1F ", 3), "#1#31' '"},
        {QByteArray(1, '\0'), "#0"},
        {QByteArray("\xFF#", 2), QByteArray("'\xFF#'", 4)},
    };
    for (const auto &[text, expanded] : cases) {
        SCOPED_TRACE(Printable(text));
        EXPECT_EQ(ExpandStr(text), expanded);
    }
}

TEST(KStrings, ExtractStrReadsBackEveryExpandedText)
{
    // Every text of up to four characters over the characters that matter to
    // the form, and all bytes at once.
    const QByteArray alphabet("a'\"\n# ");
    // The empty text is left out on purpose: ExpandStr turns it into an empty string, which
    // ExtractStr refuses, so it does not survive the round trip.
    std::vector<QByteArray> texts {AllBytes()};
    // Holds the texts of the previous length, starting from the empty one as a seed. Each round
    // appends each of the 6 alphabet characters to each of them, giving 6, 36, 216 and 1296 texts.
    std::vector<QByteArray> level {QByteArray()};
    for (int length = 1; length <= 4; ++length) {
        std::vector<QByteArray> next;
        for (const QByteArray &prefix : level) {
            for (const char c : alphabet)
                next.push_back(prefix + c);
        }
        texts.insert(texts.end(), next.begin(), next.end());
        level = next;
    }
    for (const QByteArray &text : texts) {
        QByteArray back;
        // An ASSERT ends the test at the first text that fails, so one mistake does not print a
        // message for hundreds of texts.
        ASSERT_TRUE(ExtractStr(ExpandStr(text), back)) << Printable(text);
        ASSERT_EQ(back, text) << Printable(ExpandStr(text));
    }
}

TEST(KStrings, ExtractStrTable)
{
    // The result column counts only where ok is true. An empty quoted piece is a valid empty text,
    // while an input with no piece at all is a failure.
    struct Case {
        QByteArray text;
        bool ok;
        QByteArray result;
    };
    // A code keeps its low 8 bits: 300 is 256 + 44, and 44 is the comma. In the row with x, the
    // digits 65 give A, then x is tried as the start of a piece, fits none, and reading ends with
    // success.
    const Case cases[] = {
        {"  'ab'", true, "ab"},
        {"#65#66", true, "AB"},
        {"'a'#13#10\"b\"", true, "a\r\nb"},
        {"#300", true, ","}, // the low byte of 300
        {"#65x'ignored'", true, "A"}, // the first non-digit starts the next piece
        {"'a' + 'b'", true, "a"}, // reading stops at a character that starts no piece
        {"''", true, ""},
        {"'ab", false, ""}, // unterminated
        {"'a'#", false, ""}, // a code without digits at the end
        {"##1", false, ""},
        {"#", false, ""}, // one character
        {"x", false, ""},
        {"   ", false, ""},
        {"", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The starting text makes the row for '' meaningful: success must replace the old content
        // even when the new text is empty. After a failure the content is not checked.
        QByteArray result = "unchanged";
        EXPECT_EQ(ExtractStr(c.text, result), c.ok);
        if (c.ok) {
            EXPECT_EQ(result, c.result);
        }
    }
}

TEST(KStrings, ExtractFuncArgsTable)
{
    // A name may come without parentheses and then has empty arguments, but an opened parenthesis
    // must be closed outside quotes. Spaces before the name and before the parenthesis are
    // skipped, and text after the closing one is ignored.
    struct Case {
        QByteArray text;
        bool ok;
        QByteArray name;
        QByteArray args;
    };
    const Case cases[] = {
        {"info", true, "info", ""},
        {"error('a)b', 2)", true, "error", "'a)b', 2"},
        {"f(\"a)\") tail", true, "f", "\"a)\""},
        {"f('a\"b)')", true, "f", "'a\"b)'"}, // a double quote inside apostrophes is text
        {"f((a),b)", true, "f", "(a"}, // parentheses are not counted
        {"  _a.b1 (x)", true, "_a.b1", "x"},
        {"f()", true, "f", ""},
        {"f(", false, "", ""},
        {"f('a)", false, "", ""},
        {"f x", false, "", ""},
        {"1f(x)", false, "", ""},
        {".f", false, "", ""},
        {"   ", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QByteArray name;
        // Starts with text so that the rows "info" and "f()" prove that the arguments are emptied
        // on success, not just left alone.
        QByteArray args = "stale";
        EXPECT_EQ(ExtractFuncArgs(c.text, name, args), c.ok);
        if (c.ok) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(args, c.args);
        }
    }
}

TEST(KStrings, ExtractArgsCutsAtUnquotedCommasAndAppends)
{
    QByteArrayList array;
    EXPECT_TRUE(ExtractArgs("a,'b,c',d", array));
    EXPECT_EQ(array, (QByteArrayList {"a", "'b,c'", "d"}));

    // The array is not cleared first, so the new pieces must land behind the three from the call
    // above. A comma at the end opens one more piece, which is empty.
    EXPECT_TRUE(ExtractArgs("a,", array));
    EXPECT_EQ(array, (QByteArrayList {"a", "'b,c'", "d", "a", ""}));

    array.clear();
    // An empty text gives no piece at all, unlike "a,", where the comma produces an empty one.
    EXPECT_TRUE(ExtractArgs("", array));
    EXPECT_TRUE(array.isEmpty());
    // Pieces keep their spaces and quotes. The three commas outside quotes cut the text into four
    // pieces, the last two empty; the apostrophe inside the double quotes is plain text and opens
    // nothing.
    EXPECT_TRUE(ExtractArgs(" x , \"y,'z\" ,,", array));
    EXPECT_EQ(array, (QByteArrayList {" x ", " \"y,'z\" ", "", ""}));
}

TEST(KStrings, HexDigitsAreUpperCaseOnly)
{
    // Besides valid digits and lower case, the table has the characters just outside the ranges
    // 0-9 and A-F, where a wrong comparison would show first.
    const std::pair<char, int> digits[] = {{'0', 0},  {'9', 9},  {'A', 10}, {'F', 15}, {'a', -1}, {'f', -1},
                                           {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {' ', -1}};
    for (const auto &[c, value] : digits)
        EXPECT_EQ(GetHexN(c), value) << c;

    std::uint8_t b = 0;
    EXPECT_TRUE(HexToByte("FF", b));
    EXPECT_EQ(b, 0xFF);
    EXPECT_TRUE(HexToByte("0A", b));
    EXPECT_EQ(b, 0x0A);
    for (const QByteArray bad : {"ff", "F", "FFF", "G0", "", " F"}) {
        // Set again for each input, so that the check after the call shows that a refused text
        // leaves the output byte alone.
        b = 7;
        EXPECT_FALSE(HexToByte(bad, b)) << bad.toStdString();
        EXPECT_EQ(b, 7);
    }

    EXPECT_EQ(ByteToHex(0x00), "00");
    EXPECT_EQ(ByteToHex(0xAB), "AB");
    EXPECT_EQ(DataToHex(QByteArray("\x00\x7F\x80\xFF", 4)), "007F80FF");
    EXPECT_EQ(DataToHex(QByteArray()), "");
}

TEST(KStrings, HexToDataNeedsExactLengthAndStopsAtTheFirstBadPair)
{
    std::uint8_t buffer[3] = {9, 9, 9};
    EXPECT_TRUE(HexToData("01FE7F", buffer, 3));
    EXPECT_EQ(buffer[0], 0x01);
    EXPECT_EQ(buffer[1], 0xFE);
    EXPECT_EQ(buffer[2], 0x7F);

    std::uint8_t partial[3] = {9, 9, 9};
    // The pairs are read from the left: 02 is stored, zz ends the reading, and 03 is never
    // reached. A caller must therefore treat the buffer as partly overwritten after a failure.
    EXPECT_FALSE(HexToData("02zz03", partial, 3));
    EXPECT_EQ(partial[0], 0x02); // written before the bad pair
    EXPECT_EQ(partial[1], 9);
    EXPECT_EQ(partial[2], 9);

    std::uint8_t untouched[2] = {9, 9};
    // The size counts bytes, so the text must have exactly twice as many digits. Four digits for
    // one byte and three for two bytes are both refused before the first byte is written.
    EXPECT_FALSE(HexToData("0102", untouched, 1));
    EXPECT_FALSE(HexToData("010", untouched, 2));
    EXPECT_EQ(untouched[0], 9);
    EXPECT_TRUE(HexToData("", untouched, 0));
}

TEST(KStrings, LeadingZeroAndGroupsOfThree)
{
    // The second argument is a minimum width: shorter texts are filled from the left, longer ones
    // are never cut.
    EXPECT_EQ(LeadingZero("7", 3), "007");
    EXPECT_EQ(LeadingZero("", 2), "00");
    EXPECT_EQ(LeadingZero("12", 2), "12");
    EXPECT_EQ(LeadingZero("1234", 3), "1234");

    // The sign does not count as a digit, so -100 gets no space after the minus. The smallest
    // 64-bit value is listed because its magnitude does not fit the signed type, so simply
    // negating it would overflow.
    const std::pair<std::int64_t, QByteArray> groups[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1 000"},
        {1000000, "1 000 000"},
        {12345678, "12 345 678"},
        {-100, "-100"},
        {-1000, "-1 000"},
        {std::numeric_limits<std::int64_t>::max(), "9 223 372 036 854 775 807"},
        {std::numeric_limits<std::int64_t>::min(), "-9 223 372 036 854 775 808"},
    };
    for (const auto &[value, text] : groups)
        EXPECT_EQ(IntToStr_Group3(value), text) << value;
}

TEST(KStrings, Win1251Conversion)
{
    const QString text = QStringLiteral("Привет, Ёё №€");
    const QByteArray bytes("\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xB8 \xB9\x88");
    EXPECT_EQ(ToWin1251(text), bytes);
    EXPECT_EQ(FromWin1251(bytes), text);
    // One question mark stands for each character, not for each UTF-16 unit: the last character is
    // a surrogate pair, yet the three characters give three marks.
    EXPECT_EQ(ToWin1251(QStringLiteral("日本\U0001F600")), "???");
    EXPECT_TRUE(FitsWin1251(text));
    EXPECT_FALSE(FitsWin1251(QStringLiteral("a\U0001F600")));
    EXPECT_FALSE(FitsWin1251(QStringLiteral("日")));
    for (const char b : AllBytes()) {
        const QString c = FromWin1251(QByteArray(1, b));
        if (c != QChar(QChar::ReplacementCharacter)) { // 0x98 is no character
            EXPECT_EQ(ToWin1251(c), QByteArray(1, b)) << int(std::uint8_t(b));
        }
    }
}

} // namespace

TEST(KStringsMasks, StarsAndQuestionMarks)
{
    const struct {
        const char *text;
        const char *mask;
        bool matches;
    } cases[] = {
        {"", "", true},
        {"", "*", true},
        {"", "?", false},
        {"БОЛТ", "БОЛТ", true},
        {"БОЛТ", "БОЛ", false},
        {"БОЛТ", "*", true},
        {"БОЛТ", "Б?ЛТ", true},
        {"БОЛТ", "Б?Т", false},
        {"БОЛТ", "*ОЛ*", true},
        {"БОЛТ", "*Т", true},
        {"БОЛТ", "*Б", false},
        {"АААБ", "*А*Б", true},
        {"АБАБАБВ", "*АБВ", true},
        {"АБАБАБ", "*АБВ", false},
        {"1234-56-78",
         "*-?"
         "?-*",
         true},
        {"Болт", "БОЛТ", false},
        {"A.B", "A?B", true},
        {"A[B]", "A[B]", true},
        {"ABC", "B*", false},
        {"AC", "A?C", false},
        {"ABC", "***", true},
        {"ABCBD", "A*B?", true},
        {"ABCBD", "A*BC", false},
        {"X*Y", "X*Y", true},
        {"AAAAAAAAAAAAAAAAAAAB", "*A*A*A*A*C", false},
        {"ГИЛЬЗА ЦИЛИНДРА", "*Ц?ЛИНДР*", true},
        {"ГИЛЬЗА ЦИЛИНДРА", "ЦИЛИНДР*", false},
        {"A", "", false},
        {"ABCBD", "*B*D", true},
        {"ABCBE", "*B*D", false},
        {"AAAB", "*AAB", true},
    };
    // Both strings are converted from UTF-8 first, so that a question mark stands for one letter;
    // a Cyrillic letter takes two bytes in the source text.
    for (const auto &c : cases)
        EXPECT_EQ(MatchesMask(QString::fromUtf8(c.text), QString::fromUtf8(c.mask)), c.matches)
            << c.text << " ~ " << c.mask;
}

TEST(KStringsMasks, BracketedSets)
{
    // A leading exclamation mark negates a set, and a dash with nothing after it is an ordinary
    // member. Brackets that form no set match themselves: "[" and "[Б" are never closed, and "[]"
    // is empty. In "[!]" nothing is left to negate, so the mark itself is the member.
    const struct {
        const char *text;
        const char *mask;
        bool matches;
    } cases[] = {
        {"БОЛТ", "[БК]*", true}, {"ГАЙКА", "[БК]*", false},    {"Б", "[А-В]", true},
        {"Г", "[А-В]", false},   {"Г", "[!А-В]", true},        {"-", "[А-]", true},
        {"АББВ", "*[Б]В", true}, {"АББГ", "*[БВ][БВ]?", true}, {"АБГ", "*[!Б]", true},
        {"[", "[", true},        {"[]", "[]", true},           {"[Б", "[Б", true},
        {"!", "[!]", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchesMaskWithSets(QString::fromUtf8(c.text), QString::fromUtf8(c.mask)), c.matches)
            << c.text << " ~ " << c.mask;
    // Without sets a bracket is only itself.
    EXPECT_FALSE(MatchesMask(QStringLiteral("БОЛТ"), QStringLiteral("[БК]*")));
}
