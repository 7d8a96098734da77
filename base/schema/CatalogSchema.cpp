/*
 * Splits the schema script into statements, adapts its text columns and runs the statements one by
 * one to build a catalogue. The overloads build on each other: the one taking a path sets up a
 * connection, the one taking a database creates the file, and CreateCatalogSchema fills it.
 */
#include "CatalogSchema.h"

#include "FbDatabase.h"

#include <QRegularExpression>

namespace {

// The position after the comment that starts at i, or i when none does.
qsizetype SkipComment(const QString &text, qsizetype i)
{
    const QStringView rest = QStringView(text).mid(i);
    const auto through = [&](QStringView close) {
        const qsizetype end = text.indexOf(close, i + 2);
        return end < 0 ? text.size() : end + close.size();
    };
    if (rest.startsWith(u"/*"))
        return through(u"*/");
    if (rest.startsWith(u"--"))
        return through(u"\n");
    return i;
}

// The position after the literal or quoted name that starts at i, or i.
qsizetype SkipQuoted(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c != u'\'' && c != u'"')
        return i;
    // A doubled quote needs no case of its own: 'it''s' is skipped as two literals side by side,
    // ending at the same place.
    const qsizetype end = text.indexOf(c, i + 1);
    return end < 0 ? text.size() : end + 1;
}

} // namespace

QStringList SplitSqlScript(const QString &script)
{
    static const QString setTerm = QStringLiteral("SET TERM");
    QStringList statements;
    QString terminator = QStringLiteral(";");
    // It is -1 between statements, so comments and blanks ahead of a statement are left out;
    // comments inside one stay in its text.
    qsizetype start = -1; // where the current statement's code begins
    qsizetype i = 0;
    const auto finish = [&](qsizetype end) {
        const QString statement = script.mid(start, end - start).trimmed();
        // "SET TERM ^ ;" arrives here as "SET TERM ^", which makes "^" the terminator, so
        // semicolons inside a PSQL body no longer split it.
        if (statement.startsWith(setTerm, Qt::CaseInsensitive))
            terminator = statement.mid(setTerm.size()).trimmed();
        else
            statements.append(statement);
        start = -1;
    };
    while (i < script.size()) {
        if (const qsizetype after = SkipComment(script, i); after != i) {
            i = after;
        } else if (start >= 0 && QStringView(script).mid(i).startsWith(terminator)) {
            finish(i);
            i += terminator.size();
        } else {
            if (start < 0 && !script.at(i).isSpace())
                start = i;
            const qsizetype after = SkipQuoted(script, i);
            i = after != i ? after : i + 1;
        }
    }
    // The last statement counts even without a terminator.
    if (start >= 0)
        finish(script.size());
    return statements;
}

QString CatalogSchemaScript(TCatalogTextColumns columns)
{
    QString script = CatalogSchemaScript();
    if (columns == TCatalogTextColumns::NoCharacterSet) {
        // The collation is removed along with the character set, because PXW_CYRL belongs to
        // WIN1251 and is not valid for NONE.
        static const QRegularExpression win1251(QStringLiteral("character set win1251( collate pxw_cyrl)?"),
                                                QRegularExpression::CaseInsensitiveOption);
        script.replace(win1251, QStringLiteral("character set none"));
    }
    return script;
}

void CreateCatalogSchema(TFbDatabase &database, TCatalogTextColumns columns)
{
    for (const QString &statement : SplitSqlScript(CatalogSchemaScript(columns)))
        database.ExecuteImmediate(statement);
}

void CreateCatalogDatabase(TFbDatabase &database, TCatalogTextColumns columns)
{
    // Stays outside the try: when creation fails, for instance because the file exists, nothing
    // must be dropped.
    database.CreateDatabase();
    try {
        CreateCatalogSchema(database, columns);
    } catch (...) {
        database.DropDatabase();
        throw;
    }
}

void CreateCatalogDatabase(const QString &path, TCatalogTextColumns columns)
{
    TFbDatabase database;
    database.SetDatabaseName(path);
    database.SetUserName(QStringLiteral("SYSDBA"));
    CreateCatalogDatabase(database, columns);
    database.Disconnect();
}
