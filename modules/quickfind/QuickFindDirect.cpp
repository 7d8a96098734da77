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
    QString sql = QStringLiteral("upper(%1)").arg(number);
    for (const auto &[from, to] : replacements)
        sql = QStringLiteral("replace(%1, '%2', '%3')").arg(sql, from, to);
    return sql;
}

// The name in upper case with "Ё" as "Е": every typed word, in upper case,
// stands somewhere in it when the name matches.
QString FoldedNameSql(const QString &name)
{
    return QStringLiteral("replace(upper(replace(%1, 'ё', 'е')), 'Ё', 'Е')").arg(name);
}

QString Param(const QString &name)
{
    return QuickFindTextSql(QString(u':' + name));
}

} // namespace

TQuickFindDirect::TQuickFindDirect(TFbDatabase &database, TFbTransaction &transaction)
    : FDatabase(database), FTransaction(transaction)
{
}

std::vector<TQuickFindHit> TQuickFindDirect::Candidates(TQuickFindKind kind, TQuickFindRank rank,
                                                        const TQuickFindQuery &query, int wanted)
{
    const TQuickFindKindSql sql = QuickFindKindSql(kind);
    const QString key = NumberKeySql(sql.Number);
    QStringList words;
    QString where;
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
        if (query.Words.isEmpty())
            return {};
        QStringList all;
        for (int i = 0; i < query.Words.size(); ++i) {
            words << QStringLiteral("w%1").arg(i);
            all << QStringLiteral("position(%1 in %2) > 0").arg(Param(words.last()), FoldedNameSql(sql.Name));
        }
        where = all.join(QStringLiteral(" and "));
        break;
    }
    }
    // Whole numbers and beginnings come in the order of their keys, so the
    // first rows read are the first shown.
    const bool byNumber = rank == TQuickFindRank::Exact || rank == TQuickFindRank::Prefix;
    const QString order = byNumber ? QString(QStringLiteral(" order by ") + key) : QString();
    TFbQuery q(FDatabase, FTransaction,
               QString(QStringLiteral("select first ")
                       + QString::number(std::max(wanted, int(CandidateLimit))) + sql.Select().mid(6)
                       + QStringLiteral(" where ") + where + order));
    if (rank != TQuickFindRank::Other)
        q.ParamByName(QStringLiteral("k")).SetString(query.Number);
    for (int i = 0; i < words.size(); ++i)
        q.ParamByName(words[i]).SetString(query.Words[i].toUpper());

    std::vector<TQuickFindHit> hits;
    for (q.Exec(); !q.Eof(); q.Next()) {
        TQuickFindHit hit;
        hit.Id = q.FieldByName(QStringLiteral("id")).AsInteger();
        hit.Number = q.FieldByName(QStringLiteral("num")).AsString();
        hit.Name = q.FieldByName(QStringLiteral("name")).AsString();
        hit.Extra = q.FieldByName(QStringLiteral("extra")).AsString();
        hit.NumberKey = QuickFindNumberKey(hit.Number);
        hit.Folded = QuickFindFoldedName(hit.Name);
        hits.push_back(std::move(hit));
    }
    return hits;
}
