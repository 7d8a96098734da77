// How the quick find compares what the user typed with part numbers and
// names.
//
// A number is compared by its key: letters in upper case, the Cyrillic
// letters that look like Latin ones (А В Е К М Н О Р С Т Х) replaced by
// their Latin twins, and the separators " ", "-", "." and "/" dropped, so
// "43101-1002000", "431011002000" and "43101 1002000" have one key. A name
// is compared by its words: runs of letters and digits, in lower case, with
// "ё" as "е" and the Latin letters that look like Cyrillic ones (a b c e h k
// m o p t x y) as their Cyrillic twins, so "Бoлт" with a Latin "o" is
// "болт". A typed word with a digit in it may stand in the number instead
// of the name: "заглушка 65115" finds a "Заглушка" whose number has 65115.
//
// What finds nothing as typed is tried as typed in the other keyboard
// layout (QuickFindOtherLayout: ",jkn" is "болт").
//
//     const TQuickFindQuery query(QStringLiteral("43101 1002000"));
//     query.Number;                                 // "431011002000"
//     QuickFindNumberRank(query, QuickFindNumberKey(QStringLiteral("43101-1002000")));   // Exact
//     QuickFindWordsMatch(TQuickFindQuery(u"болт м8"_s).Words, QuickFindWords(u"Болт М8х1,25"_s));  // true
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

// The number key of a text.
QString QuickFindNumberKey(QStringView text);
// The number key of a text in UTF-8, appended to out.
void QuickFindAppendNumberKeyUtf8(QStringView text, std::string &out);
// The words of a text: lower case, "ё" as "е", Latin look-alikes as
// Cyrillic, split at every character that is neither a letter nor a digit.
QStringList QuickFindWords(QStringView text);
// Whether typed word i may stand in the number instead of the name: it has
// a digit, and some other typed word has none.
bool QuickFindInNumber(const QStringList &typed, qsizetype i);
// The text as the same keys give it in the other layout, Russian ЙЦУКЕН
// for the Latin QWERTY and back; the text itself when no key differs.
QString QuickFindOtherLayout(const QString &text);
// The words joined by single spaces: the form names are sorted and indexed
// in.
QString QuickFindFoldedName(QStringView text);
// The same in UTF-8, appended to out (what the index is built with: the
// letters of the catalogue's texts folded without a lookup).
void QuickFindAppendFoldedUtf8(QStringView text, std::string &out);
// The text in UTF-8, appended to out.
void QuickFindAppendUtf8(QStringView text, std::string &out);

// What the user typed, as a number and as words.
struct TQuickFindQuery {
    explicit TQuickFindQuery(const QString &text);

    // The shortest number key that is also looked for inside numbers; a
    // shorter one matches whole numbers and their beginnings only.
    static constexpr int ContainsMinLength = 3;

    bool IsEmpty() const { return Number.isEmpty() && Words.isEmpty(); }
    bool MatchesInside() const { return Number.size() >= ContainsMinLength; }
    bool InNumber(qsizetype word) const { return QuickFindInNumber(Words, word); }

    QString Text;
    QString Number;
    QStringList Words;
};

// How a result meets the query, best first: the whole number; its
// beginning; (for a long enough query) inside one field of the number as
// shown (the runs between its separators), or running across fields; by
// the words of its name.
enum class TQuickFindRank { Exact = 0, Prefix = 1, Field = 2, Across = 3, Other = 4 };

// Whether typed stands in the number key at a place that lies within one
// field of the number as shown.
bool QuickFindInOneField(const QString &typed, const QString &numberKey, const QString &number);
// The rank of a number for the query by its key and as shown; none when it
// does not match.
std::optional<TQuickFindRank> QuickFindNumberRank(const TQuickFindQuery &query, const QString &numberKey,
                                                  const QString &number);
// Every typed word is the beginning of some word of the name, in any order,
// or (a word with a digit, when some typed word has none) stands in the
// number key. False when nothing was typed.
bool QuickFindWordsMatch(const QStringList &typed, const QStringList &nameWords,
                         const QString &numberKey = {});
// The rank of a row by its number key, its number as shown and its folded
// name (words joined by spaces); none when it does not match.
std::optional<TQuickFindRank> QuickFindRankOf(const TQuickFindQuery &query, const QString &numberKey,
                                              const QString &number, const QString &foldedName);
