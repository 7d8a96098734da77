// Named parameters in SQL text and the Windows-1251 boundary.
#include "FbSqlText.h"
#include "FbText.h"

#include <TestBytes.h>

#include <gtest/gtest.h>

namespace {

// Checks the two conversions a statement's text goes through. FbParseNamedParams replaces each
// :name that is a parameter with a question mark and lists the names; FbEncodeText and
// FbDecodeText turn text into Windows-1251 bytes and back. Each ParamCase gives the SQL, the
// expected rewriting and the expected names, and one test body compares them all.
struct ParamCase {
    const char *name;
    const char *sql;
    const char *rewritten;
    QStringList names;
};

class NamedParams : public ::testing::TestWithParam<ParamCase> { };

// The names run parallel to the question marks, so the position in the list tells which mark a
// value belongs to. A repeated :id is therefore listed twice, and a mark already in the SQL holds
// its place with an empty name: "a = ? and b = :b" gives "" and "b".
TEST_P(NamedParams, RewritesOnlyOutsideLiteralsAndComments)
{
    const ParamCase &c = GetParam();
    const TFbParsedSql parsed = FbParseNamedParams(QString::fromUtf8(c.sql));
    EXPECT_EQ(parsed.sql, QString::fromUtf8(c.rewritten));
    EXPECT_EQ(parsed.names, c.names);
}

// In an execute block only the header's :text and :n are parameters. In the body :p is a variable
// of the block, and replacing it would break the statement. A literal that is never closed runs to
// the end of the text, so the :x in it stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedParams,
    ::testing::Values(
        ParamCase {"Plain",
                   "select * from t where a = :a and b=:B_2",
                   "select * from t where a = ? and b=?",
                   {"a", "B_2"}},
        ParamCase {"Repeated", "where x = :id or y = :id", "where x = ? or y = ?", {"id", "id"}},
        ParamCase {"InLiteral", "where s = ':no' and t = :yes", "where s = ':no' and t = ?", {"yes"}},
        ParamCase {"InLiteralWithDoubledQuote",
                   "where s = 'it''s :no' and t = :yes",
                   "where s = 'it''s :no' and t = ?",
                   {"yes"}},
        ParamCase {
            "InQuotedName", "select \":no\" from t where a = :a", "select \":no\" from t where a = ?", {"a"}},
        ParamCase {"InLineComment",
                   "select 1 -- :no\nfrom t where a = :a",
                   "select 1 -- :no\nfrom t where a = ?",
                   {"a"}},
        ParamCase {"InBlockComment",
                   "select /* :no */ 1 from t where a = :a",
                   "select /* :no */ 1 from t where a = ?",
                   {"a"}},
        ParamCase {"QuestionMarkKept", "where a = ? and b = :b", "where a = ? and b = ?", {"", "b"}},
        ParamCase {"CyrillicName", "where v = :значение", "where v = ?", {"значение"}},
        ParamCase {"NoNameAfterColon", "where t = '12:30' and u = :1", "where t = '12:30' and u = :1", {}},
        ParamCase {"UnterminatedLiteral", "select 'unterminated :x", "select 'unterminated :x", {}},
        ParamCase {"ExecuteBlockBodyKeepsVariables",
                   "EXECUTE  block (p varchar(20) = :text, n integer = :n) returns (x integer) as begin"
                   " for select id from t where v = :p into :x do suspend; end",
                   "EXECUTE  block (p varchar(20) = ?, n integer = ?) returns (x integer) as begin"
                   " for select id from t where v = :p into :x do suspend; end",
                   {"text", "n"}},
        ParamCase {"ExecuteBlockWithoutParameters",
                   "execute block returns (x integer) as begin x = :x; end",
                   "execute block returns (x integer) as begin x = :x; end",
                   {}}),
    [](const ::testing::TestParamInfo<ParamCase> &info) { return std::string(info.param.name); });

TEST(Win1251, CyrillicRoundTrip)
{
    const QString text = QStringLiteral("Гильза цилиндра «КамАЗ» №5 ёЁ");
    const QByteArray bytes = FbEncodeText(text);
    // One byte for each character, so column lengths in characters and in bytes agree.
    ASSERT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(0)), 0xC3); // Г
    EXPECT_EQ(FbDecodeText(bytes), text);
}

TEST(Win1251, EveryByteDecodesAndAssignedOnesComeBack)
{
    const QByteArray all = AllBytes();
    const QString text = FbDecodeText(all);
    // Byte 0x98 must still yield a character, or all later ones would move down by one and the
    // index below would be wrong.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x98), QChar(0xFFFD)); // the one unassigned byte
    QByteArray expected = all;
    expected[0x98] = '?';
    EXPECT_EQ(FbEncodeText(text), expected);
}

TEST(Win1251, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // The Chinese character has no place in the code page and becomes one question mark, while the
    // euro sign has one, 0x88. Four characters stay four bytes.
    EXPECT_EQ(FbEncodeText(QStringLiteral("a\u4E2Dz€")), QByteArray("a?z\x88"));
}

} // namespace
