/*
 * Turns a kind, a rank and the typed query into one SQL select, runs it in the transaction it was
 * given and collects the rows as hits. The number and name columns are wrapped in nested replace
 * calls so that the server compares folded text, and the rank chooses the condition laid over
 * them. Typed text enters the statement only as named placeholders, which are bound under the same
 * names once the query exists. Between calls the object keeps just its references and the column
 * declarations, its own or the caller's.
 */
#include "QuickFindDirect.h"

#include "QuickFindSql.h"

#include <FbQuery.h>

#include <QStringList>

#include <algorithm>

namespace {

// The number key in SQL: upper case, look-alike Cyrillic letters as Latin,
// the separators dropped (QuickFindNumberKey does the same).
QString NumberKeySql(const QString &number)
{
    static const QList<std::pair<QString, QString>> replacements = {
        {QStringLiteral(" "), QString()},           {QStringLiteral("-"), QString()},
        {QStringLiteral("."), QString()},           {QStringLiteral("/"), QString()},
        {QStringLiteral("А"), QStringLiteral("A")}, {QStringLiteral("В"), QStringLiteral("B")},
        {QStringLiteral("Е"), QStringLiteral("E")}, {QStringLiteral("К"), QStringLiteral("K")},
        {QStringLiteral("М"), QStringLiteral("M")}, {QStringLiteral("Н"), QStringLiteral("H")},
        {QStringLiteral("О"), QStringLiteral("O")}, {QStringLiteral("Р"), QStringLiteral("P")},
        {QStringLiteral("С"), QStringLiteral("C")}, {QStringLiteral("Т"), QStringLiteral("T")},
        {QStringLiteral("Х"), QStringLiteral("X")},
    };
    // upper() goes innermost, so the list above needs capitals only. Cyrillic "ав-12" becomes
    // "АВ-12", then "АВ12", and in the end Latin "AB12".
    QString sql = QStringLiteral("upper(%1)").arg(number);
    // The three-argument arg() fills its places in one pass, so nothing inside the nested sql is
    // mistaken for a place.
    for (const auto &[from, to] : replacements)
        sql = QStringLiteral("replace(%1, '%2', '%3')").arg(sql, from, to);
    return sql;
}

// The name in upper case (folded as declared) with "Ё" as "Е" and Latin
// look-alikes as Cyrillic: every typed word, in upper case, stands
// somewhere in it when the name matches.
QString FoldedNameSql(const QString &folded)
{
    // The letters go the opposite way to the number key, Latin to Cyrillic. A word that may match
    // both therefore needs two parameters in Candidates, one for each form.
    static const std::pair<const char16_t *, const char16_t *> twins[] = {
        {u"Ё", u"Е"}, {u"A", u"А"}, {u"B", u"В"}, {u"C", u"С"}, {u"E", u"Е"}, {u"H", u"Н"}, {u"K", u"К"},
        {u"M", u"М"}, {u"O", u"О"}, {u"P", u"Р"}, {u"T", u"Т"}, {u"X", u"Х"}, {u"Y", u"У"},
    };
    QString sql = folded;
    for (const auto &[from, to] : twins)
        sql = QStringLiteral("replace(%1, '%2', '%3')")
                  .arg(sql, QString::fromUtf16(from), QString::fromUtf16(to));
    return sql;
}

// The colon makes the name a placeholder; Candidates binds it later by the bare name, ":k" here as
// "k" there.
QString Param(const QString &name)
{
    return QuickFindTextSql(QString(u':' + name));
}

} // namespace

// FColumns refers into FOwnColumns, so FOwnColumns has to stay declared before it: members are
// built in the order of declaration.
TQuickFindDirect::TQuickFindDirect(TFbDatabase &database, TFbTransaction &transaction)
    : FDatabase(database),
      FTransaction(transaction),
      FOwnColumns(std::in_place, database, transaction),
      FColumns(*FOwnColumns)
{
}

// FOwnColumns stays empty here; the caller's columns must outlive this object.
TQuickFindDirect::TQuickFindDirect(TFbDatabase &database, TFbTransaction &transaction,
                                   TSearchColumns &columns)
    : FDatabase(database), FTransaction(transaction), FColumns(columns)
{
}

std::vector<TQuickFindHit> TQuickFindDirect::Candidates(TQuickFindKind kind, TQuickFindRank rank,
                                                        const TQuickFindQuery &query, int wanted)
{
    const TQuickFindKindSql sql = QuickFindKindSql(kind);
    const QString key = NumberKeySql(sql.Number);
    QStringList words;
    QList<int> numbers;
    QString where;
    // The number conditions exclude one another: for the key "AB12", "AB12" itself is Exact,
    // "AB123" is Prefix and "XAB12" falls to Field and Across. Those two share one condition, so
    // the caller has to tell them apart.
    switch (rank) {
    case TQuickFindRank::Exact:
        where = QStringLiteral("%1 = %2").arg(key, Param(QStringLiteral("k")));
        break;
    case TQuickFindRank::Prefix:
        where = QStringLiteral("%1 starting with %2 and %1 <> %2").arg(key, Param(QStringLiteral("k")));
        break;
    case TQuickFindRank::Field:
    case TQuickFindRank::Across:
        where = QStringLiteral("position(%2 in %1) > 0 and not %1 starting with %2")
                    .arg(key, Param(QStringLiteral("k")));
        break;
    case TQuickFindRank::Other: {
        // With no words the joined condition would be empty and "where" would stand with nothing
        // after it.
        if (query.Words.isEmpty())
            return {};
        const QString name = FoldedNameSql(FColumns.Folded(sql.NameTable, sql.NameColumn, sql.NameAlias));
        QStringList all;
        for (int i = 0; i < query.Words.size(); ++i) {
            words << QStringLiteral("w%1").arg(i);
            QString match = QStringLiteral("position(%1 in %2) > 0").arg(Param(words.last()), name);
            // A word of the number may stand in the name or in the number key. With three words of
            // which only the second is in the number, the condition is w0 and (w1 or n1) and w2.
            if (query.InNumber(i)) {
                numbers << i;
                match = QStringLiteral("(%1 or position(%2 in %3) > 0)")
                            .arg(match, Param(QStringLiteral("n%1").arg(i)), key);
            }
            all << match;
        }
        where = all.join(QStringLiteral(" and "));
        break;
    }
    }
    // Whole numbers and beginnings come in the order of their keys, so the
    // first rows read are the first shown.
    const bool byNumber = rank == TQuickFindRank::Exact || rank == TQuickFindRank::Prefix;
    const QString order = byNumber ? QString(QStringLiteral(" order by ") + key) : QString();
    // mid(6) cuts the leading "select" so that "first" can follow it. The row limit never drops
    // below CandidateLimit: wanted 20 reads up to 500 rows, wanted 800 up to 800.
    TFbQuery q(FDatabase, FTransaction,
               QString(QStringLiteral("select first ")
                       + QString::number(std::max(wanted, int(CandidateLimit))) + sql.Select().mid(6)
                       + QStringLiteral(" where ") + where + order));
    // Only placeholders that the chosen condition contains are bound: "k" for the number ranks,
    // the "w" and "n" ones for Other.
    if (rank != TQuickFindRank::Other)
        q.ParamByName(QStringLiteral("k")).SetString(query.Number);
    // words[i] was made from query.Words[i], so the two lists run in step.
    for (int i = 0; i < words.size(); ++i)
        q.ParamByName(words[i]).SetString(query.Words[i].toUpper());
    for (const int i : numbers)
        q.ParamByName(QStringLiteral("n%1").arg(i)).SetString(QuickFindNumberKey(query.Words[i]));

    std::vector<TQuickFindHit> hits;
    for (q.Exec(); !q.Eof(); q.Next()) {
        TQuickFindHit hit;
        hit.Id = q.FieldByName(QStringLiteral("id")).AsInteger();
        hit.Number = q.FieldByName(QStringLiteral("num")).AsString();
        hit.Name = q.FieldByName(QStringLiteral("name")).AsString();
        hit.Extra = q.FieldByName(QStringLiteral("extra")).AsString();
        // Both keys are computed here from the text as read, not taken from the SQL expressions.
        hit.NumberKey = QuickFindNumberKey(hit.Number);
        hit.Folded = QuickFindFoldedName(hit.Name);
        hits.push_back(std::move(hit));
    }
    return hits;
}
