// Named parameters in SQL text.
#pragma once

#include <QString>
#include <QStringList>

struct TFbParsedSql {
    // The text with every parameter replaced by "?".
    QString sql;
    // The parameter names in order of appearance, one per "?", as written.
    QStringList names;
};

// Rewrites ":name" to "?" outside string literals, quoted identifiers and
// comments ("--" to the end of the line, "/* */"). A name is a letter or
// "_" followed by letters, digits, "_" and "$". "?" already in the text is
// kept as an unnamed parameter (an empty name). In an "execute block" only
// the parameter list of its head takes parameters; its body is PSQL, where
// ":name" is a variable, and is passed unchanged.
TFbParsedSql FbParseNamedParams(const QString &sql);
