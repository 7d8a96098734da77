// Which basket rows the quick search highlights.
#pragma once

#include <QString>

// Whether text matches mask as a file name matches a file mask: "*" stands
// for any run of characters (none included), "?" for any one character, and
// every other character for itself, letter case included.
bool MatchesMask(QStringView text, QStringView mask);

class TDetailHighlight {
public:
    // The search text as typed; an empty one highlights nothing.
    explicit TDetailHighlight(const QString &searchText);

    bool IsActive() const { return !FPattern.isEmpty(); }
    // The search text in upper case, enclosed in "*" unless it holds one.
    const QString &Pattern() const { return FPattern; }
    // Whether the row of that name and full number is highlighted: its name
    // or its number, in upper case, matches the pattern.
    bool Matches(const QString &name, const QString &fullNumber) const;

private:
    QString FPattern;
};
