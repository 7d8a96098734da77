/*
 * Upper-cases both the mask and the text, so case is ignored; an empty mask stays inactive and
 * matches nothing.
 */
#include "QuickSearchMask.h"

#include <KStrings.h>

TQuickSearchMask::TQuickSearchMask(const QString &searchText)
{
    if (searchText.isEmpty())
        return;
    FMask = searchText.toUpper();
    // "бол" becomes "*БОЛ*", found anywhere; "бол*" stays anchored at the start.
    if (!FMask.contains(u'*'))
        FMask = QString(u'*' + FMask + u'*');
}

bool TQuickSearchMask::Matches(const QString &text) const
{
    return IsActive() && MatchesMaskWithSets(text.toUpper(), FMask);
}
