// The quick search of the parts list: which detail rows it marks.
#pragma once

#include <QString>
#include <QStringView>

// Whether text matches mask: "*" stands for any run of characters (none
// included), "?" for any one character, every other character for itself.
bool MatchesWildcards(QStringView text, QStringView mask);

class TFastSearchMask {
public:
    // The search text as typed; an empty one marks nothing.
    explicit TFastSearchMask(const QString &searchText);

    bool IsActive() const { return !FMask.isEmpty(); }
    // The search text in upper case, wrapped in "*" on both sides unless it
    // holds a "*" already.
    const QString &Mask() const { return FMask; }
    // Whether a row of that text is marked: its upper-case form matches.
    bool Matches(const QString &text) const;

private:
    QString FMask;
};
