// Wildcard masks of the find-drawing dialog.
#pragma once

#include <QStringView>

// Whether the whole of text matches mask, where "*" stands for any run of
// characters (none included) and "?" for exactly one; every other
// character stands for itself, letter case included.
bool MatchesMask(QStringView text, QStringView mask);
