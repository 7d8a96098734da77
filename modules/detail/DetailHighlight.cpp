/*
 * Upper-cases the search text and the row's fields and matches them with one wildcard routine, so
 * letter case makes no difference and a plain word is found anywhere inside a field.
 */
#include "DetailHighlight.h"

bool MatchesMask(QStringView text, QStringView mask)
{
    // Greedy matching with one step back to the last "*": linear in practice,
    // never exponential.
    qsizetype t = 0;
    qsizetype m = 0;
    qsizetype starMask = -1;
    qsizetype starText = 0;
    while (t < text.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            starMask = m++;
            starText = t;
        } else if (m < mask.size() && (mask[m] == u'?' || mask[m] == text[t])) {
            ++m;
            ++t;
        } else if (starMask >= 0) {
            // The last star takes one more character and matching resumes after it: "aab" against
            // "*ab" fails at position 0, restarts at 1 and succeeds.
            m = starMask + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

TDetailHighlight::TDetailHighlight(const QString &searchText)
{
    if (searchText.isEmpty())
        return;
    FPattern = searchText.toUpper();
    if (!FPattern.contains(u'*'))
        FPattern = QString(u'*' + FPattern + u'*');
}

bool TDetailHighlight::Matches(const QString &name, const QString &fullNumber) const
{
    // An empty mask matches an empty text, so without IsActive a row with a blank name would light
    // up.
    return IsActive() && (MatchesMask(name.toUpper(), FPattern) || MatchesMask(fullNumber.toUpper(), FPattern));
}
