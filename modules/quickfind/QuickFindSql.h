// The catalogue's rows as the quick find reads them, from the database
// straight or to build the index: one select list per kind.
#pragma once

#include "QuickFindSource.h"

#include <QString>

// A text column (or parameter) as WIN1251, whatever its declared character
// set: older catalogues keep cp1251 bytes in CHARACTER SET NONE columns,
// where upper() folds no Cyrillic.
QString QuickFindTextSql(const QString &expression);

// The row source and the expressions of id, shown number, name and extra
// text of one kind.
struct TQuickFindKindSql {
    QString From;
    QString Id;
    QString Number;
    QString Name;
    QString Extra;
    // The name's column: table, column and alias in From.
    QString NameTable;
    QString NameColumn;
    QString NameAlias;

    // "select <id> as id, <number> as num, <name> as name, <extra> as extra
    // from <from>"
    QString Select() const;
};

TQuickFindKindSql QuickFindKindSql(TQuickFindKind kind);
