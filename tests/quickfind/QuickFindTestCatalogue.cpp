/*
 * Builds a small parts database for the quick-find tests out of the catalogue schema, the shared
 * sample script and ten details of its own. The constructor sets the file and user before it
 * creates the database, then loads the schema, the sample and the details in that order, since
 * each step needs the one before. The data goes through Exec, which commits every statement
 * separately, so other transactions can see the rows as soon as it returns.
 */
#include "QuickFindTestCatalogue.h"

#include <CatalogSchema.h>
#include <FbQuery.h>
#include <FbTestSample.h>
#include <FbTransaction.h>

#include <QRegularExpression>
#include <QVariantList>

namespace QuickFindTestCatalogue {

TCatalogue::TCatalogue(TTextColumns columns)
{
    FDatabase.SetDatabaseName(FDir.filePath(QStringLiteral("catalogue.fdb")));
    FDatabase.SetUserName(QStringLiteral("SYSDBA"));
    if (columns == TTextColumns::Win1251) {
        CreateCatalogDatabase(FDatabase);
    } else {
        FDatabase.CreateDatabase();
        // The collation is matched along with the character set, because PXW_CYRL belongs to
        // WIN1251 and cannot stay on a column of NONE. Both the form with it and the form without
        // it become "character set none".
        static const QRegularExpression win1251(QStringLiteral("character set win1251( collate pxw_cyrl)?"),
                                                QRegularExpression::CaseInsensitiveOption);
        for (const QString &statement :
             SplitSqlScript(CatalogSchemaScript().replace(win1251, QStringLiteral("character set none"))))
            FDatabase.ExecuteImmediate(statement);
    }
    for (const QString &statement : SplitSqlScript(FbTestSample::Script()))
        Exec(statement);

    const QString insert = QStringLiteral("insert into detail (id_detail, code1, code2, code3, code4, name, "
                                          "spare_part) values (?, ?, ?, ?, ?, ?, 1)");
    Exec(insert, {ShaftDetail, "43101", "1002000", "", "", QStringLiteral("Вал ведущий коробки передач")});
    Exec(insert,
         {BracketDetail, "6520", QStringLiteral("КР1001"), QStringLiteral("А0"), "",
          QStringLiteral("Кронштейн ёлочный опоры")});
    Exec(insert, {ExactDetail, "12345", "", "", "", QStringLiteral("Втулка")});
    Exec(insert, {PrefixDetail, "12345", "6", "", "", QStringLiteral("Шайба")});
    Exec(insert, {InsideDetail, "99123", "45", "", "", QStringLiteral("Болт")});
    Exec(insert, {NamedDetail, "777", "", "", "", QStringLiteral("Прокладка 12345-й серии")});
    Exec(insert, {FieldDetail, "5302", "1000014", "02", "", QStringLiteral("Шланг")});
    // Joined, the fields contain "2100001" + "43" = "210000143", so "1000014" is found only across
    // the boundary of two fields.
    Exec(insert, {AcrossDetail, "5303", "2100001", "43", "A1", QStringLiteral("Амортизатор")});
    Exec(insert, {PlugDetail, "5320", "3965115", "10", "", QStringLiteral("Заглушка пробки")});
    Exec(insert, {OtherPlugDetail, "5320", "1000100", "", "", QStringLiteral("Заглушка")});
}

void TCatalogue::Exec(const QString &sql, const QVariantList &params)
{
    TFbTransaction write(FDatabase, TFbTransaction::Mode::Write);
    TFbQuery query(FDatabase, write, sql);
    // Parameters are numbered from 0, in the order of the question marks.
    for (int i = 0; i < params.size(); ++i)
        query.Params(i).SetValue(params[i]);
    query.Exec();
    write.Commit();
}

} // namespace QuickFindTestCatalogue
