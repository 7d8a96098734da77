/*
 * Turns a table and column name into the SQL that reads the column in upper case. The first Folded
 * call loads the declarations into FColumns, and later calls only look them up until Reset empties
 * it.
 */
#include "SearchColumns.h"

#include <FbQuery.h>

namespace {

constexpr int CharsetNone = 0;
constexpr int CharsetWin1251 = 52;

QString Key(const QString &table, const QString &column)
{
    return QString(table.toUpper() + u'.' + column.toUpper());
}

} // namespace

bool DeclaresWin1251(std::optional<int> charset, std::optional<int> databaseCharset)
{
    // The column's own id wins over the database default: (none, 52) is true, (0, 52) is false and
    // (none, none) is false.
    return charset.value_or(databaseCharset.value_or(CharsetNone)) == CharsetWin1251;
}

TSearchColumns::TSearchColumns(TFbDatabase &database, TFbTransaction &transaction)
    : FDatabase(database), FTransaction(transaction)
{
}

QString TSearchColumns::Folded(const QString &table, const QString &column, const QString &alias)
{
    if (!FColumns) {
        // The length only of CHAR and VARCHAR columns.
        TFbQuery query(
            FDatabase, FTransaction,
            QStringLiteral(
                "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$character_set_id,"
                " iif(f.rdb$field_type in (14, 37), coalesce(f.rdb$character_length,"
                " f.rdb$field_length), null),"
                " (select cs.rdb$character_set_id from rdb$database d join rdb$character_sets cs"
                "   on cs.rdb$character_set_name = d.rdb$character_set_name)"
                " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
                " where coalesce(rf.rdb$system_flag, 0) = 0"));
        // Keeps a null apart from 0, since 0 is the id of NONE while a null falls back to the
        // database default.
        const auto number = [&query](int index) {
            return query.Fields(index).IsNull() ? std::nullopt
                                                : std::optional(query.Fields(index).AsInteger());
        };
        // Filled aside and moved into FColumns after the last row, so a query that fails midway
        // leaves FColumns empty and the next call reads again.
        QHash<QString, TSearchTextColumn> columns;
        for (query.Exec(); !query.Eof(); query.Next()) {
            TSearchTextColumn &declared =
                columns[Key(query.Fields(0).AsString(), query.Fields(1).AsString())];
            declared.Win1251 = DeclaresWin1251(number(2), number(4));
            declared.Length = number(3).value_or(MaxSearchTextLength);
        }
        FColumns = std::move(columns);
    }
    const QString reference = alias.isEmpty() ? column : QString(alias + u'.' + column);
    // An unknown key yields a default TSearchTextColumn, hence the cast with length 32765.
    return SearchFoldedColumn(reference, FColumns->value(Key(table, column)));
}

void TSearchColumns::Reset()
{
    FColumns.reset();
}
