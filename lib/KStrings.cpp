/*
 * Parses and builds small text notations on byte strings, converts between Windows-1251 and
 * UTF-16, and matches text against wildcard masks. ExpandStr and ExtractStr are a pair for quoted
 * strings, StrToLineStr and LineStrToStr one for escaped lines, and both escaping and the hex
 * dumps go through ByteToHex and HexToByte. The argument splitters share one scanner that steps
 * over quoted parts. The code page conversions share a table built on first use and constant
 * afterwards. Parsers report bad input by their bool result, and some of them have already changed
 * their output by then.
 */
#include "KStrings.h"

#include <iconv.h>

#include <QHash>

#include <algorithm>
#include <array>

namespace {

constexpr char Apostrophe = '\'';
constexpr char DoubleQuote = '"';
// Upper case only, in step with GetHexN, which accepts no lower-case digits.
constexpr char HexDigits[] = "0123456789ABCDEF";

bool IsQuote(char c)
{
    return c == Apostrophe || c == DoubleQuote;
}

// Tests fixed byte ranges, so the answer doesn't change with the C locale as isalpha's can.
bool IsLatinLetter(char c)
{
    return TestCharRange(c, 'a', 'z') || TestCharRange(c, 'A', 'Z');
}

bool IsDigit(char c)
{
    return TestCharRange(c, '0', '9');
}

// The Cyrillic letters of Windows-1251: 192..255 and the two forms of "ё".
bool IsCyrillicLetter(char c)
{
    // Where char is signed, the letters from 192 up are negative, so the comparison needs the
    // unsigned value.
    const auto b = static_cast<std::uint8_t>(c);
    return b >= 192 || b == 168 || b == 184;
}

qsizetype SkipSpaces(const QByteArray &text, qsizetype from)
{
    while (from < text.size() && text.at(from) == ' ')
        ++from;
    return from;
}

// Position of the first occurrence of stop at or after from that is not
// inside an apostrophe- or double-quoted part; -1 when there is none.
qsizetype FindUnquoted(const QByteArray &text, qsizetype from, char stop)
{
    // Holds the quote character that opened the current part, 0 outside one. Only the same
    // character closes it, so an apostrophe between double quotes is plain text; a part never
    // closed hides every later stop.
    char quote = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const char c = text.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (IsQuote(c)) {
            quote = c;
        } else if (c == stop) {
            return i;
        }
    }
    return -1;
}

// The upper half of Windows-1251, read once from iconv.
class TWin1251Table {
public:
    TWin1251Table()
    {
        // The byte order is named so that iconv writes no byte order mark, which would use up the
        // two output bytes meant for the character.
        const iconv_t cd = iconv_open("UTF-16LE", "CP1251");
        for (int b = 0; b < 256; ++b) {
            // ASCII maps to itself without iconv, so it still converts when the converter can't be
            // opened; an upper byte starts as the replacement character U+FFFD.
            char16_t unicode = b < 0x80 ? char16_t(b) : char16_t(0xFFFD);
            if (b >= 0x80 && cd != iconv_t(-1)) {
                char in = char(b);
                char16_t out = 0;
                char *inPtr = &in;
                char *outPtr = reinterpret_cast<char *>(&out);
                size_t inLeft = 1;
                size_t outLeft = sizeof out;
                // A byte counts as converted only if it filled exactly one UTF-16 unit. One that
                // fails keeps U+FFFD and gets no reverse entry, so U+FFFD itself is never taken
                // for a Windows-1251 character.
                if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 0) {
                    unicode = out;
                    FFromUnicode.insert(out, char(b));
                }
            }
            FToUnicode[b] = unicode;
        }
        if (cd != iconv_t(-1))
            iconv_close(cd);
    }

    QChar ToUnicode(char b) const { return FToUnicode[static_cast<std::uint8_t>(b)]; }
    char FromUnicode(char16_t c) const { return c < 0x80 ? char(c) : FFromUnicode.value(c, '?'); }
    bool Contains(char16_t c) const { return c < 0x80 || FFromUnicode.contains(c); }

private:
    std::array<char16_t, 256> FToUnicode {};
    QHash<char16_t, char> FFromUnicode;
};

const TWin1251Table &Win1251()
{
    // A function-local static: iconv runs on the first call only, and C++ makes concurrent first
    // calls wait until the table is complete.
    static const TWin1251Table table;
    return table;
}

} // namespace

bool TestCharRange(char c, char low, char high)
{
    // Compares as unsigned bytes, so ranges reaching above 127 keep their order where char is
    // signed.
    const auto b = static_cast<std::uint8_t>(c);
    return static_cast<std::uint8_t>(low) <= b && b <= static_cast<std::uint8_t>(high);
}

bool TestCharList(char c, const QByteArray &list)
{
    return list.contains(c);
}

// Splits "name(args)": for "f(a, ')')" name is "f" and args is "a, ')'", because a quoted bracket
// doesn't close the list. A name that runs to the end of text is accepted with empty args. Text
// after the closing bracket is ignored.
bool ExtractFuncArgs(const QByteArray &text, QByteArray &name, QByteArray &args)
{
    if (text.isEmpty())
        return false;
    const qsizetype start = SkipSpaces(text, 0);
    qsizetype end = start;
    // A digit or a dot may continue a name but not start it; when nothing is taken here, end stays
    // at start and the call fails.
    if (end < text.size() && (IsLatinLetter(text.at(end)) || text.at(end) == '_')) {
        ++end;
        while (end < text.size()) {
            const char c = text.at(end);
            if (!IsLatinLetter(c) && !IsDigit(c) && c != '_' && c != '.')
                break;
            ++end;
        }
    }
    if (end == start)
        return false;
    // From here on name and args are overwritten even if the bracket check below fails.
    name = text.mid(start, end - start);
    args.clear();
    if (end == text.size())
        return true;

    const qsizetype open = SkipSpaces(text, end);
    if (open >= text.size() || text.at(open) != '(')
        return false;
    const qsizetype close = FindUnquoted(text, open + 1, ')');
    if (close < 0)
        return false;
    args = text.mid(open + 1, close - open - 1);
    return true;
}

// Appends to array without clearing it. Empty text adds nothing, but otherwise there is one entry
// more than there are unquoted commas: "a,,b" gives "a", "" and "b". Spaces and quotes stay in the
// entries.
bool ExtractArgs(const QByteArray &text, QByteArrayList &array)
{
    if (text.isEmpty())
        return true;
    qsizetype from = 0;
    for (;;) {
        const qsizetype comma = FindUnquoted(text, from, ',');
        if (comma < 0)
            break;
        array.append(text.mid(from, comma - from));
        from = comma + 1;
    }
    array.append(text.mid(from));
    return true;
}

// Writes text as quoted parts and #codes: a, carriage return, 5 becomes 'a'#13'5'. Since a code
// closes the open part, a digit that follows lands inside new quotes and can't be read as part of
// the code.
QByteArray ExpandStr(const QByteArray &text)
{
    QByteArray result;
    char quote = 0;
    for (const char c : text) {
        if (static_cast<std::uint8_t>(c) < 32) {
            if (quote)
                result.append(quote);
            result.append('#').append(QByteArray::number(static_cast<int>(c)));
            quote = 0;
        } else if (!quote) {
            // A text that starts with an apostrophe opens in double quotes,
            // so that the apostrophe is read back as text.
            quote = c == Apostrophe ? DoubleQuote : Apostrophe;
            result.append(quote).append(c);
        } else if (c != quote) {
            result.append(c);
        } else {
            // The text contains the current quote character, so the part is closed and a new one
            // opened with the other kind: a'b becomes 'a'"'b".
            result.append(quote);
            quote = quote == Apostrophe ? DoubleQuote : Apostrophe;
            result.append(quote).append(c);
        }
    }
    if (quote)
        result.append(quote);
    return result;
}

// Joins adjacent quoted parts and #codes, the notation ExpandStr writes. The first character that
// starts neither, a space included, ends the reading with success. On an unclosed quote or a "#"
// without digits it fails, with result holding the parts read so far.
bool ExtractStr(const QByteArray &text, QByteArray &result)
{
    if (text.size() <= 1)
        return false;
    qsizetype pos = SkipSpaces(text, 0);
    if (pos == text.size())
        return false;
    result.clear();
    while (pos < text.size()) {
        const char c = text.at(pos);
        if (IsQuote(c)) {
            const qsizetype close = text.indexOf(c, pos + 1);
            if (close < 0)
                return false;
            result.append(text.mid(pos + 1, close - pos - 1));
            pos = close + 1;
        } else if (c == '#') {
            qsizetype end = pos + 1;
            std::uint8_t code = 0;
            while (end < text.size() && IsDigit(text.at(end))) {
                // The cast keeps the code modulo 256, so a long run of digits wraps: #256 gives
                // byte 0.
                code = static_cast<std::uint8_t>(code * 10 + (text.at(end) - '0'));
                ++end;
            }
            if (end == pos + 1)
                return false;
            result.append(static_cast<char>(code));
            pos = end;
        } else {
            break;
        }
    }
    return true;
}

int GetHexN(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (TestCharRange(c, 'A', 'F'))
        return c - 'A' + 10;
    return -1;
}

QByteArray ByteToHex(std::uint8_t b)
{
    const char digits[2] = {HexDigits[b >> 4], HexDigits[b & 0x0F]};
    return QByteArray(digits, 2);
}

// Takes exactly two upper-case digits: "4F" gives 4 * 16 + 15 = 79. On failure b keeps its value.
bool HexToByte(const QByteArray &text, std::uint8_t &b)
{
    if (text.size() != 2)
        return false;
    const int high = GetHexN(text.at(0));
    const int low = GetHexN(text.at(1));
    if (high < 0 || low < 0)
        return false;
    b = static_cast<std::uint8_t>(high << 4 | low);
    return true;
}

QByteArray DataToHex(const void *buffer, int n)
{
    QByteArray result;
    result.reserve(2 * qsizetype(n > 0 ? n : 0));
    const auto *bytes = static_cast<const std::uint8_t *>(buffer);
    for (int i = 0; i < n; ++i)
        result.append(ByteToHex(bytes[i]));
    return result;
}

QByteArray DataToHex(const QByteArray &data)
{
    return DataToHex(data.constData(), static_cast<int>(data.size()));
}

// Needs exactly two digits per byte, the length being computed in qsizetype so that doubling a
// large n can't overflow int. At a bad pair it stops, with the bytes before it already in buffer.
bool HexToData(const QByteArray &text, void *buffer, int n)
{
    if (n < 0 || text.size() != 2 * qsizetype(n))
        return false;
    auto *bytes = static_cast<std::uint8_t *>(buffer);
    for (int i = 0; i < n; ++i) {
        if (!HexToByte(text.mid(2 * qsizetype(i), 2), bytes[i]))
            return false;
    }
    return true;
}

// Keeps letters, digits and the allowed characters, and writes others as escape plus two hex
// digits: with "%" as escape, "a b" becomes "a%20b". The escape is tested first, so it is doubled
// even when allowed lists it.
QByteArray StrToLineStr(const QByteArray &text, char escape, const QByteArray &allowed)
{
    QByteArray result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c == escape)
            result.append(escape).append(escape);
        else if (IsLatinLetter(c) || IsCyrillicLetter(c) || IsDigit(c) || TestCharList(c, allowed))
            result.append(c);
        else
            result.append(escape).append(ByteToHex(static_cast<std::uint8_t>(c)));
    }
    return result;
}

QByteArray LineStrToStr(const QByteArray &text, char escape)
{
    QByteArray result;
    result.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const char c = text.at(pos);
        if (c != escape) {
            result.append(c);
            ++pos;
        } else if (pos + 1 < text.size() && text.at(pos + 1) == escape) {
            result.append(escape);
            pos += 2;
        } else {
            // Near the end of text mid returns fewer than two characters. A code that isn't valid
            // hex is copied unchanged with its escape and not scanned again, so a lone escape at
            // the end survives.
            const QByteArray code = text.mid(pos + 1, 2);
            std::uint8_t b = 0;
            if (HexToByte(code, b))
                result.append(static_cast<char>(b));
            else
                result.append(escape).append(code);
            pos += 1 + code.size();
        }
    }
    return result;
}

// Accepts CR, LF and CR LF as line ends, even mixed. A break ends a line rather than starting one,
// so "a\r\n\nb" gives "a", "" and "b", a final break adds no empty line, and empty data gives no
// lines.
QByteArrayList SplitLines(const QByteArray &data)
{
    QByteArrayList lines;
    const qsizetype size = data.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        lines.append(data.mid(start, end - start));
        if (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

QByteArray LeadingZero(const QByteArray &text, int n)
{
    if (text.size() >= n)
        return text;
    return QByteArray(n - text.size(), '0').append(text);
}

QByteArray IntToStr_Group3(std::int64_t value)
{
    QByteArray digits = QByteArray::number(static_cast<qlonglong>(value));
    QByteArray result;
    // The sign is set aside so that it doesn't count as a digit when the groups are sized.
    if (digits.startsWith('-')) {
        result.append('-');
        digits.remove(0, 1);
    }
    // The first group takes the remainder, or three digits when the length divides evenly, so no
    // space leads the number: 1234567 has 7 % 3 = 1 and becomes "1 234 567".
    const qsizetype first = digits.size() % 3 ? digits.size() % 3 : 3;
    result.append(digits.left(first));
    for (qsizetype pos = first; pos < digits.size(); pos += 3)
        result.append(' ').append(digits.mid(pos, 3));
    return result;
}

QByteArray ToWin1251(QStringView text)
{
    const TWin1251Table &table = Win1251();
    QByteArray result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane is one "?", not two.
        if (text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())
            continue;
        // A high surrogate isn't in the table and yields the "?" for its whole pair; a low one
        // without its partner gets a "?" of its own.
        result.append(table.FromUnicode(text.at(i).unicode()));
    }
    return result;
}

QString FromWin1251(QByteArrayView bytes)
{
    const TWin1251Table &table = Win1251();
    // May start uninitialised because each byte yields exactly one UTF-16 unit, so the loop fills
    // it all.
    QString result(bytes.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (const char b : bytes)
        *out++ = table.ToUnicode(b);
    return result;
}

// True when ToWin1251 would replace nothing with "?"; empty text fits.
bool FitsWin1251(QStringView text)
{
    const TWin1251Table &table = Win1251();
    return std::all_of(text.begin(), text.end(), [&table](QChar c) { return table.Contains(c.unicode()); });
}

namespace {

struct TMaskElement {
    qsizetype length; // in mask characters
    bool matches;
};

// The mask element at m (not a "*") tried against c.
TMaskElement MatchMaskElement(QStringView mask, qsizetype m, QChar c, bool sets)
{
    if (mask[m] == u'?')
        return {1, true};
    // The search starts two past the "[", so a "]" directly after it is a member: "[]a]" matches
    // "]" or "a". With no closing bracket the "[" stands for itself.
    const qsizetype close = sets && mask[m] == u'[' ? mask.indexOf(u']', m + 2) : -1;
    if (close < 0)
        return {1, mask[m] == c};
    qsizetype i = m + 1;
    // The "!" negates only if a member follows it; "[!]" matches "!" itself.
    const bool negated = mask[i] == u'!' && close > i + 1;
    if (negated)
        ++i;
    bool inSet = false;
    for (; i < close; ++i) {
        // A "-" makes a range only between two members. In "[a-]" the upper end would be the
        // closing bracket, so "a" and "-" are single members.
        if (i + 2 < close && mask[i + 1] == u'-') {
            inSet = inSet || (c >= mask[i] && c <= mask[i + 2]);
            i += 2;
        } else {
            inSet = inSet || c == mask[i];
        }
    }
    return {close - m + 1, inSet != negated};
}

bool MatchMask(QStringView text, QStringView mask, bool sets)
{
    // Greedy matching with one back-track point, the latest "*" and the text
    // position it was last tried against: never worse than text length times
    // mask length.
    qsizetype t = 0;
    qsizetype m = 0;
    qsizetype star = -1;
    qsizetype resume = 0;
    while (t < text.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            // First lets the "*" stand for nothing, remembering where to come back to.
            star = m++;
            resume = t;
            continue;
        }
        if (m < mask.size()) {
            const TMaskElement element = MatchMaskElement(mask, m, text[t], sets);
            if (element.matches) {
                m += element.length;
                ++t;
                continue;
            }
        }
        if (star < 0)
            return false;
        // On a mismatch, or when the mask is used up before the text, the latest "*" takes one
        // more character and the mask restarts behind it. For "abcbd" against "a*bd", the "b" at 1
        // fails on "c", then the "b" at 3 leads to a match. Earlier stars needn't be retried, as
        // the latest can absorb whatever they could.
        m = star + 1;
        t = ++resume;
    }
    // With the text used up, only stars may remain, each standing for nothing.
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

} // namespace

// Only "*" and "?" are special here; a "[" is an ordinary character. The mask must cover the whole
// text, and case matters.
bool MatchesMask(QStringView text, QStringView mask)
{
    return MatchMask(text, mask, false);
}

bool MatchesMaskWithSets(QStringView text, QStringView mask)
{
    return MatchMask(text, mask, true);
}
