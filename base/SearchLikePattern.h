// The patterns that search texts stand for in an SQL "like".
#pragma once

#include <QString>

#include <optional>

// The hint of a search field that takes wildcards, as its tool tip shows it.
QString WildcardHint();

// Whether a search value holds a wildcard ("*" any run of characters, "?"
// any one character) and so is a like pattern rather than a value compared
// for equality.
bool HasWildcards(const QString &value);

// The value as a like pattern, its case and extent as typed: "*" turned into
// "%" and "?" into "_". "%" and "_" typed by the user stay wildcards.
QString WildcardLikePattern(QString value);

// The search text as a like pattern over upper-cased text: upper case,
// wrapped in "*" unless it holds one, then as WildcardLikePattern. An empty
// text matches everything.
QString SearchLikePattern(const QString &text);

// The longest text a search compares (the longest text the database casts).
inline constexpr qsizetype MaxSearchTextLength = 32765;

// The SQL of a search text's named parameter: the value cast to a text as
// long as it needs (at least 1000 characters), so that a text longer than the
// column it is compared with finds what it can instead of failing with a
// string right truncation. None when the text is longer than any value the
// database holds: then nothing can match.
std::optional<QString> SearchTextParam(const QString &name, const QString &value);
// The length of the text SearchTextParam casts value to.
qsizetype SearchTextLength(const QString &value);

// How a search reads a text column.
struct TSearchTextColumn {
    // Declared WIN1251: the column is read as it stands. Otherwise (no
    // character set, as older catalogues declare their columns while storing
    // Windows-1251 all the same, or any other) it is read as Windows-1251 on
    // the way: upper() folds no Cyrillic (Ё included) on a column that
    // declares no character set.
    bool Win1251 = false;
    // The longest text it holds, in characters.
    int Length = MaxSearchTextLength;
};

// The SQL expression of a text column in upper case, to compare with such a
// pattern. Either way the letters fold as WIN1251's own collation folds them:
// a collation of the column (PXW_CYRL) may fold fewer of them.
QString SearchFoldedColumn(const QString &column, const TSearchTextColumn &declared);
