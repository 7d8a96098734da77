#include "QuickFindTestCatalogue.h"

#include <QVariantList>

void QuickFindTestCatalogue::Load(TFbTestDatabase &db)
{
    db.LoadSample();
    const QString insert = QStringLiteral("insert into detail (id_detail, code1, code2, code3, code4, name, "
                                          "spare_part) values (?, ?, ?, ?, ?, ?, 1)");
    db.Exec(
        insert, { ShaftDetail, "43101", "1002000", "", "", QStringLiteral("Вал ведущий коробки передач") });
    db.Exec(insert,
        { BracketDetail, "6520", QStringLiteral("КР1001"), QStringLiteral("А0"), "",
            QStringLiteral("Кронштейн ёлочный опоры") });
    db.Exec(insert, { ExactDetail, "12345", "", "", "", QStringLiteral("Втулка") });
    db.Exec(insert, { PrefixDetail, "12345", "6", "", "", QStringLiteral("Шайба") });
    db.Exec(insert, { InsideDetail, "99123", "45", "", "", QStringLiteral("Болт") });
    db.Exec(insert, { NamedDetail, "777", "", "", "", QStringLiteral("Прокладка 12345-й серии") });
}
