/*
 * Builds the select statements of the three kinds, with text columns passed through one cast so
 * that numbers and names arrive in the same character set.
 */
#include "QuickFindSql.h"

QString QuickFindTextSql(const QString &expression)
{
    return QStringLiteral("cast(%1 as varchar(1000) character set win1251)").arg(expression);
}

QString TQuickFindKindSql::Select() const
{
    // One arg() call with all five values fills the places in a single pass, so a percent sign
    // inside an expression is not taken for a place.
    return QStringLiteral("select %1 as id, %2 as num, %3 as name, %4 as extra from %5")
        .arg(Id, Number, Name, Extra, From);
}

TQuickFindKindSql QuickFindKindSql(TQuickFindKind kind)
{
    const auto text = [](const char *column) { return QuickFindTextSql(QString::fromLatin1(column)); };
    switch (kind) {
    case TQuickFindKind::Detail:
        // A null in a || chain makes the whole result null, hence a coalesce around each code: 12,
        // null, 34, null gives 12--34.
        return {
            QStringLiteral("detail d"),
            QStringLiteral("d.id_detail"),
            QStringLiteral(
                "coalesce(%1, '') || '-' || coalesce(%2, '') || '-' || coalesce(%3, '') || coalesce(%4, '')")
                .arg(text("d.code1"), text("d.code2"), text("d.code3"), text("d.code4")),
            text("d.name"),
            QStringLiteral("''"),
            QStringLiteral("detail"),
            QStringLiteral("name"),
            QStringLiteral("d")};
    case TQuickFindKind::Item:
        // The inner joins leave out items whose group does not have for_tree = 1; the left joins
        // keep an item without a parent, whose extra text is then empty.
        return {QStringLiteral("dictree t join dicline l on l.id_dicline = t.id_dicline"
                               " join dicgroup g on g.id_dicgroup = l.id_dicgroup and g.for_tree = 1"
                               " left join dictree p on p.id_dictree = t.id_parent"
                               " left join dicline pl on pl.id_dicline = p.id_dicline"),
                QStringLiteral("t.id_dictree"),
                QStringLiteral("coalesce(%1, '')").arg(text("l.value2")),
                text("l.value_"),
                QStringLiteral("coalesce(%1, '')").arg(text("pl.value_")),
                QStringLiteral("dicline"),
                QStringLiteral("value_"),
                QStringLiteral("l")};
    case TQuickFindKind::Ent:
        break;
    }
    return {QStringLiteral("enterprise e"),
            QStringLiteral("e.id_ent"),
            QStringLiteral("coalesce(%1, '')").arg(text("e.ent_num")),
            text("e.name"),
            QStringLiteral("''"),
            QStringLiteral("enterprise"),
            QStringLiteral("name"),
            QStringLiteral("e")};
}
