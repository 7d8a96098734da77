// The quick search of the catalogue's lists: the rows whose texts match the
// search box are drawn in red while the box holds text.
#pragma once

#include <QString>

class TQuickSearchMask {
public:
    // The search text as typed; an empty one marks nothing.
    explicit TQuickSearchMask(const QString &searchText);

    bool IsActive() const { return !FMask.isEmpty(); }
    // The search text in upper case, wrapped in "*" on both sides unless it
    // holds a "*" already.
    const QString &Mask() const { return FMask; }
    // Whether text, in upper case, matches the mask by file-mask rules: "*",
    // "?" and bracketed sets ("[БК]*" matches "Болт").
    bool Matches(const QString &text) const;

private:
    QString FMask;
};
