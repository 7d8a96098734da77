/*
 * Tests a text against a wildcard mask without recursion, and turns a typed search into such a
 * mask, ignoring case by upper-casing both sides.
 */
#include "FastSearchMask.h"

bool MatchesWildcards(QStringView text, QStringView mask)
{
    // Greedy matching with one back-track point: the latest "*" and the
    // text position it was last tried against.
    qsizetype t = 0;
    qsizetype m = 0;
    qsizetype star = -1;
    qsizetype resume = 0;
    while (t < text.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            star = m++;
            resume = t;
        } else if (m < mask.size() && (mask[m] == u'?' || mask[m] == text[t])) {
            ++m;
            ++t;
        } else if (star >= 0) {
            // Lets the latest "*" take one character more and retries: "ABAC" against "*AC"
            // matches A, fails on B, then succeeds from the second A.
            m = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // With the text used up, only further "*" can match nothing.
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

TFastSearchMask::TFastSearchMask(const QString &searchText)
{
    if (searchText.isEmpty())
        return;
    FMask = searchText.toUpper();
    if (!FMask.contains(u'*'))
        FMask = QString(u'*' + FMask + u'*');
}

bool TFastSearchMask::Matches(const QString &text) const
{
    return IsActive() && MatchesWildcards(text.toUpper(), FMask);
}
