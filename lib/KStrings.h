// Text routines under the library's own text formats: the one-line escaped
// form of log records, the quoted-literal form of message texts, the call form
// of dictionary entries ("name(arg, 'arg', ...)"), hexadecimal conversion,
// leading zeros and thousands grouping.
//
// Every text here is a byte string in the Windows-1251 code page; letters are
// recognised by their byte values in that code page. The formats are read and
// written by other programs, so every byte counts.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>

// True when low <= c <= high, compared as byte values.
bool TestCharRange(char c, char low, char high);
// True when c occurs in list.
bool TestCharList(char c, const QByteArray &list);

// Splits a call form: leading spaces, a name (letters and "_", then also
// digits and "."), and optionally spaces and an argument text in parentheses.
// The arguments end at the first ")" outside quotes; text after it is
// ignored. False for an empty text, a missing name, anything but "(" after
// the name, or a missing ")". A bare name gives empty args and true.
bool ExtractFuncArgs(const QByteArray &text, QByteArray &name, QByteArray &args);
// Appends the pieces of text between commas outside quotes to array, quotes
// and spaces kept, the last piece included even when empty. An empty text
// appends nothing. Always true.
bool ExtractArgs(const QByteArray &text, QByteArrayList &array);

// Writes text as quoted pieces and character codes: 'text'#13#10'more'. An
// apostrophe in the text continues the text in double quotes, a double quote
// in apostrophes again, so no quote is ever doubled.
QByteArray ExpandStr(const QByteArray &text);
// Reads a quoted-literal form back, after any leading spaces. Reading stops
// with true at the first character that starts no piece. False for a text of
// one character or less, only spaces, an unterminated quote or a "#" without
// digits.
bool ExtractStr(const QByteArray &text, QByteArray &result);

// 0..15 for "0".."9" and "A".."F"; -1 for any other character, lower-case
// letters included.
int GetHexN(char c);
// Two upper-case hexadecimal digits, high digit first.
QByteArray ByteToHex(std::uint8_t b);
// True, with b set, when text is exactly two upper-case hexadecimal digits.
bool HexToByte(const QByteArray &text, std::uint8_t &b);
QByteArray DataToHex(const void *buffer, int n);
QByteArray DataToHex(const QByteArray &data);
// False unless text has exactly 2 * n characters; then converts pair after
// pair into buffer and stops with false at the first invalid pair, the bytes
// before it written.
bool HexToData(const QByteArray &text, void *buffer, int n);

// One-line form: escape is doubled; Latin and Cyrillic letters, digits and
// the bytes of allowed stay; every other byte becomes escape and its two
// hexadecimal digits ("a b" with "%" gives "a%20b").
QByteArray StrToLineStr(const QByteArray &text, char escape, const QByteArray &allowed = QByteArray());
// The inverse of StrToLineStr. An escape that is neither doubled nor followed
// by two hexadecimal digits is kept with what follows it.
QByteArray LineStrToStr(const QByteArray &text, char escape);

// The lines of a text whose lines end in CR LF, a lone CR or a lone LF; a
// final line break adds no empty line.
QByteArrayList SplitLines(const QByteArray &data);

// text with "0" put in front up to n characters.
QByteArray LeadingZero(const QByteArray &text, int n);
// The decimal digits in groups of three from the right, separated by one
// space: 1000000 gives "1 000 000", -1000 gives "-1 000".
QByteArray IntToStr_Group3(std::int64_t value);

// Text to and from its Windows-1251 bytes, the one code page of the system's
// files and of the database connection. A character the code page lacks
// becomes "?" (one for a character outside the basic plane); every byte is a
// character (the one unassigned byte 0x98 becomes U+FFFD).
QByteArray ToWin1251(QStringView text);
QString FromWin1251(QByteArrayView bytes);
// Whether every character of text is in the code page.
bool FitsWin1251(QStringView text);

// Whether the whole of text matches mask as a file name matches a file mask:
// "*" stands for any run of characters (none included), "?" for any one
// character, every other character for itself, letter case included.
bool MatchesMask(QStringView text, QStringView mask);
// The same with bracketed sets as well: "[БК]" stands for one character of
// the set, "[А-Г]" for one of the range, "[!0-9]" for one outside the set.
// A "[" without its "]", or with nothing before it, stands for itself.
bool MatchesMaskWithSets(QStringView text, QStringView mask);
