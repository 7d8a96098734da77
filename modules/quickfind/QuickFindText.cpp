/*
 * Turns typed text, part numbers and names into comparable forms and ranks a row against a query.
 * Look-alike letters end as Latin capitals in number keys but as small Cyrillic letters in folded
 * names, so a typed word is made into a key again before it is sought in a number. The UTF-8
 * appenders give the same forms as the QString functions and keep what the output already held. A
 * TQuickFindQuery takes both forms once, and QuickFindRankOf then tries the number first and the
 * name only if that fails.
 */
#include "QuickFindText.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

// Cyrillic capitals and the Latin capitals they look like.
constexpr char16_t LookAlikes[][2] = {
    {u'А', u'A'}, {u'В', u'B'}, {u'Е', u'E'}, {u'К', u'K'}, {u'М', u'M'}, {u'Н', u'H'},
    {u'О', u'O'}, {u'Р', u'P'}, {u'С', u'C'}, {u'Т', u'T'}, {u'Х', u'X'},
};

// Lower-case Latin letters and the Cyrillic ones they look like.
constexpr char16_t CyrillicTwins[][2] = {
    {u'a', u'а'}, {u'b', u'в'}, {u'c', u'с'}, {u'e', u'е'}, {u'h', u'н'}, {u'k', u'к'},
    {u'm', u'м'}, {u'o', u'о'}, {u'p', u'р'}, {u't', u'т'}, {u'x', u'х'}, {u'y', u'у'},
};

// The keys of the Latin QWERTY layout and what they give in the Russian
// ЙЦУКЕН one.
constexpr char16_t LatinKeys[] = u"qwertyuiop[]asdfghjkl;'zxcvbnm,.`QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>~";
constexpr char16_t RussianKeys[] = u"йцукенгшщзхъфывапролджэячсмитьбюёЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮЁ";
// A place found in one string is used as an index into the other, so a key added to one needs its
// partner at the same place in the other.
static_assert(std::size(LatinKeys) == std::size(RussianKeys));

bool IsSeparator(QChar c)
{
    return c == u' ' || c == u'-' || c == u'.' || c == u'/';
}

QChar LatinTwin(QChar upper)
{
    for (const auto &pair : LookAlikes)
        if (upper == QChar(pair[0]))
            return QChar(pair[1]);
    return upper;
}

// The Cyrillic twin of a lower-case look-alike, "е" for "ё".
QChar CyrillicTwin(QChar lower)
{
    for (const auto &pair : CyrillicTwins)
        if (lower == QChar(pair[0]))
            return QChar(pair[1]);
    return lower == u'ё' ? QChar(u'е') : lower;
}

} // namespace

// Each character gives one character of the key or, for a separator, none. QuickFindInOneField
// relies on this when it matches the places of a key to those of the number.
QString QuickFindNumberKey(QStringView text)
{
    QString key;
    key.reserve(text.size());
    for (const QChar c : text) {
        if (!IsSeparator(c))
            key += LatinTwin(c.toUpper());
    }
    return key;
}

void QuickFindAppendNumberKeyUtf8(QStringView text, std::string &out)
{
    // Most numbers are ASCII: mapped here byte by byte; any other is
    // mapped whole.
    const std::size_t start = out.size();
    // At the first character outside ASCII the part written so far is cut off and the whole text
    // goes through QuickFindNumberKey. Only text after start is cut, so earlier contents of out
    // survive.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            out.resize(start);
            out.append(QuickFindNumberKey(text).toStdString());
            return;
        }
        if (!IsSeparator(c))
            out.push_back(char(u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u));
    }
}

QStringList QuickFindWords(QStringView text)
{
    // The folded name has single spaces between words; skipping empty parts matters for a text
    // without letters or digits, which must give no words rather than one empty word.
    return QuickFindFoldedName(text).split(u' ', Qt::SkipEmptyParts);
}

namespace {

// Takes one UTF-16 unit that is not a surrogate; callers filter those out. For example "б",
// U+0431, takes the two-byte branch and gives D0 B1.
void AppendUtf8(char16_t u, std::string &out)
{
    if (u < 0x80) {
        out.push_back(char(u));
    } else if (u < 0x800) {
        out.push_back(char(0xC0 | u >> 6));
        out.push_back(char(0x80 | (u & 0x3F)));
    } else {
        out.push_back(char(0xE0 | u >> 12));
        out.push_back(char(0x80 | (u >> 6 & 0x3F)));
        out.push_back(char(0x80 | (u & 0x3F)));
    }
}

// The folded form of a letter or digit, or 0 for any other character:
// ASCII and Russian letters at once, the rest through Qt's tables.
char16_t FoldedChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80) {
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z'))
            return CyrillicTwin(QChar(u)).unicode();
        if (u >= 'A' && u <= 'Z')
            return CyrillicTwin(QChar(char16_t(u + 0x20))).unicode();
        return 0;
    }
    if (u >= u'а' && u <= u'я')
        return u;
    // Capitals lie 0x20 below their small letters: "А" U+0410 gives "а" U+0430. "Ё" and "ё" lie
    // outside both runs and so have a test of their own.
    if (u >= u'А' && u <= u'Я')
        return char16_t(u + 0x20);
    if (u == u'ё' || u == u'Ё')
        return u'е';
    // A character beyond the first 65536 comes as two surrogates, and each of them counts as a
    // break between words.
    if (c.isSurrogate() || !c.isLetterOrNumber())
        return 0;
    return CyrillicTwin(c.toLower()).unicode();
}

} // namespace

void QuickFindAppendFoldedUtf8(QStringView text, std::string &out)
{
    const std::size_t start = out.size();
    // Set by a break and spent at the next letter or digit, so a run of breaks gives one space and
    // a trailing one gives none. "Болт, М8х1,25" becomes "болт м8х1 25".
    bool apart = false;
    for (const QChar c : text) {
        const char16_t folded = FoldedChar(c);
        if (folded == 0) {
            apart = true;
            continue;
        }
        // Compared with start, not with zero: a leading break adds no space even when out already
        // holds other text.
        if (apart && out.size() > start)
            out.push_back(' ');
        apart = false;
        AppendUtf8(folded, out);
    }
}

void QuickFindAppendUtf8(QStringView text, std::string &out)
{
    // Looked through before anything is written, so the switch to Qt's conversion has nothing to
    // undo.
    for (const QChar c : text) {
        if (c.isSurrogate()) {
            // Pairs and strays as Qt writes them.
            out.append(text.toUtf8().toStdString());
            return;
        }
    }
    for (const QChar c : text)
        AppendUtf8(c.unicode(), out);
}

QString QuickFindFoldedName(QStringView text)
{
    std::string folded;
    QuickFindAppendFoldedUtf8(text, folded);
    return QString::fromUtf8(folded.data(), qsizetype(folded.size()));
}

TQuickFindQuery::TQuickFindQuery(const QString &text)
    : Text(text.trimmed()), Number(QuickFindNumberKey(text)), Words(QuickFindWords(text))
{
}

// With number "43101-1002000" the fields of the key are five 0s and seven 1s: "100" at place 5
// lies in field 1, while "0110" at place 3 runs from field 0 into 1. The text typed must not be
// empty, as its last character is looked up.
bool QuickFindInOneField(const QString &typed, const QString &numberKey, const QString &number)
{
    // Each character of the number but a separator is one of the key.
    std::vector<int> fieldOf;
    fieldOf.reserve(std::size_t(numberKey.size()));
    int field = 0;
    for (const QChar c : number) {
        if (IsSeparator(c))
            ++field;
        else
            fieldOf.push_back(field);
    }
    // The key and the number do not correspond character by character, so fields cannot be told
    // and the match counts as lying in one.
    if (fieldOf.size() != std::size_t(numberKey.size()))
        return true;
    // Stepping by one also tries overlapping places; a later one may lie in one field when the
    // first does not.
    for (qsizetype at = numberKey.indexOf(typed); at >= 0; at = numberKey.indexOf(typed, at + 1)) {
        if (fieldOf[std::size_t(at)] == fieldOf[std::size_t(at + typed.size() - 1)])
            return true;
    }
    return false;
}

std::optional<TQuickFindRank> QuickFindNumberRank(const TQuickFindQuery &query, const QString &numberKey,
                                                  const QString &number)
{
    // An empty key would count as the beginning of every number. The tests below go from best to
    // worst, since an equal key also begins with itself.
    if (query.Number.isEmpty())
        return std::nullopt;
    if (numberKey == query.Number)
        return TQuickFindRank::Exact;
    if (numberKey.startsWith(query.Number))
        return TQuickFindRank::Prefix;
    if (query.MatchesInside() && numberKey.contains(query.Number))
        return QuickFindInOneField(query.Number, numberKey, number) ? TQuickFindRank::Field
                                                                    : TQuickFindRank::Across;
    return std::nullopt;
}

bool QuickFindInNumber(const QStringList &typed, qsizetype i)
{
    const auto hasDigit = [](const QString &word) {
        return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
    };
    // In "заглушка 65115" only the second word qualifies. In "43101 1002000" none does, as every
    // word has a digit.
    return hasDigit(typed[i]) && !std::all_of(typed.begin(), typed.end(), hasDigit);
}

QString QuickFindOtherLayout(const QString &text)
{
    const std::u16string_view latin(LatinKeys), russian(RussianKeys);
    QString other;
    other.reserve(text.size());
    for (const QChar c : text) {
        // The two strings share no character, so the order of the lookups does not matter.
        // Anything in neither, such as a digit or a space, is kept.
        if (const std::size_t at = latin.find(c.unicode()); at != std::u16string_view::npos)
            other += QChar(russian[at]);
        else if (const std::size_t back = russian.find(c.unicode()); back != std::u16string_view::npos)
            other += QChar(latin[back]);
        else
            other += c;
    }
    return other;
}

bool QuickFindWordsMatch(const QStringList &typed, const QStringList &nameWords, const QString &numberKey)
{
    // With no words the loop would refuse nothing and every row would match.
    if (typed.isEmpty())
        return false;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QString &word = typed[i];
        // Several typed words may meet the same name word. For the number the folded word is made
        // into a key, as "м8" must become "M8" to be found there.
        if (std::none_of(nameWords.begin(), nameWords.end(),
                         [&word](const QString &nameWord) { return nameWord.startsWith(word); })
            && !(QuickFindInNumber(typed, i) && numberKey.contains(QuickFindNumberKey(word))))
            return false;
    }
    return true;
}

std::optional<TQuickFindRank> QuickFindRankOf(const TQuickFindQuery &query, const QString &numberKey,
                                              const QString &number, const QString &foldedName)
{
    // The number goes first because each of its ranks is better than Other. The folded name is
    // only split at spaces here, so it must come already folded.
    if (const std::optional<TQuickFindRank> rank = QuickFindNumberRank(query, numberKey, number))
        return rank;
    if (QuickFindWordsMatch(query.Words, foldedName.split(u' ', Qt::SkipEmptyParts), numberKey))
        return TQuickFindRank::Other;
    return std::nullopt;
}
