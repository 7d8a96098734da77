// The text columns of the connected catalogue as its searches read them.
//
//     TSearchColumns &columns = DmPartsBase()->SearchColumns();
//     const QString name = columns.Folded(QStringLiteral("dicline"), QStringLiteral("value_"),
//                                         QStringLiteral("l"));
//     // "upper(l.value_ collate win1251)", or the cast on an older catalogue
#pragma once

#include "SearchLikePattern.h"

#include <QHash>
#include <QString>

#include <optional>

class TFbDatabase;
class TFbTransaction;

// Whether a column holds WIN1251 text by its declaration: charset is the
// character set id its domain records (Firebird's ids: NONE 0, WIN1251 52);
// none stands for the database's default, databaseCharset, and a database
// without a default is NONE.
bool DeclaresWin1251(std::optional<int> charset, std::optional<int> databaseCharset);

// The declarations of every column of the catalogue's own tables, read from
// its metadata in one query on first use and kept until Reset(). The
// database module resets them on every new connection.
class TSearchColumns {
public:
    TSearchColumns(TFbDatabase &database, TFbTransaction &transaction);

    // The SQL of the column of the table in upper case (SearchFoldedColumn),
    // written as alias.column when an alias is given. Names are the
    // catalogue's, in any letter case. A column the catalogue does not
    // declare is read through the cast. Raises EFbError.
    QString Folded(const QString &table, const QString &column, const QString &alias = {});

    void Reset();

private:
    TFbDatabase &FDatabase;
    TFbTransaction &FTransaction;
    // By "TABLE.COLUMN".
    std::optional<QHash<QString, TSearchTextColumn>> FColumns;
};
