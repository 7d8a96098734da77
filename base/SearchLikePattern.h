// The pattern a search text stands for in an SQL "like" over upper-cased
// text.
#pragma once

#include <QString>

// The search text as a like pattern: upper case, wrapped in "*" unless it
// holds one, "*" turned into "%" and "?" into "_". "%" and "_" typed by the
// user stay wildcards. An empty text matches everything.
QString SearchLikePattern(const QString &text);
