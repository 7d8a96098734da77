// How searches read the text columns of both kinds of catalogue: WIN1251
// columns as they stand, columns without a character set through a cast.
#include <DmPartsBaseUnit.h>
#include <FbAccess.h>
#include <FbTestDatabase.h>
#include <KDialogs.h>
#include <SearchColumns.h>
#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(SearchColumns, FoldsEachKindOfCatalogueInItsOwnFormAndLikeWin1251)
{
    TDialogAnswererScope unexpected([](const DialogRequest &request) {
        ADD_FAILURE() << "unexpected dialog: " << request.text.toStdString();
        return int(mrOk);
    });
    // Beside Russian, the letters that the columns' own collation (PXW_CYRL)
    // leaves in lower case.
    const QString name = QStringLiteral("ѓђљњќћџўіґєјѕї ёмкость жёлоб");
    const struct {
        TCatalogTextColumns columns;
        const char *value;
        const char *value2;
        const char *name;
    } cases[] = {
        {TCatalogTextColumns::Win1251, "upper(l.value_ collate win1251)", "upper(l.value2 collate win1251)",
         "upper(name collate win1251)"},
        {TCatalogTextColumns::NoCharacterSet, "upper(cast(l.value_ as varchar(255) character set win1251))",
         "upper(cast(l.value2 as varchar(100) character set win1251))",
         "upper(cast(name as varchar(255) character set win1251))"},
        // once more: every connection reads the declarations anew
        {TCatalogTextColumns::Win1251, "upper(l.value_ collate win1251)", "upper(l.value2 collate win1251)",
         "upper(name collate win1251)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(TextColumnsName(c.columns));
        TFbTestDatabase db(c.columns);
        db.LoadSample();
        db.Exec(QStringLiteral("insert into detail (id_detail, name) values (4, ?)"), {name});
        TDmPartsBase &dm = *DmPartsBase();
        dm.Connect(QString(), db.Path(), QStringLiteral("SYSDBA"), QString());
        TSearchColumns &columns = dm.SearchColumns();
        EXPECT_EQ(columns.Folded(QStringLiteral("dicline"), QStringLiteral("value_"), QStringLiteral("l")),
                  QString::fromUtf8(c.value));
        EXPECT_EQ(columns.Folded(QStringLiteral("DICLINE"), QStringLiteral("value2"), QStringLiteral("l")),
                  QString::fromUtf8(c.value2));
        const QString folded = columns.Folded(QStringLiteral("detail"), QStringLiteral("name"));
        EXPECT_EQ(folded, QString::fromUtf8(c.name));
        // A column the catalogue does not declare is read through the cast.
        EXPECT_EQ(columns.Folded(QStringLiteral("detail"), QStringLiteral("missing")),
                  QStringLiteral("upper(cast(missing as varchar(32765) character set win1251))"));

        TFbQuery query(
            dm.Database(), dm.TrRead(),
            QString(QStringLiteral("select ") + folded + QStringLiteral(" from detail where id_detail = 4")));
        query.Exec();
        EXPECT_EQ(query.Fields(0).AsString(), name.toUpper());
        query.Close();
        dm.Disconnect();
    }
}

TEST(SearchColumns, ColumnWithoutCharacterSetTakesTheDatabaseDefault)
{
    constexpr int None = 0, Octets = 1, Utf8 = 4, Win1251 = 52;
    const struct {
        std::optional<int> column;
        std::optional<int> database;
        bool win1251;
    } cases[] = {
        {Win1251, None, true},
        {None, Win1251, false},
        {Octets, Win1251, false},
        {Utf8, Win1251, false},
        // none recorded, as older engines left it: the database's default
        {std::nullopt, Win1251, true},
        {std::nullopt, None, false},
        {std::nullopt, std::nullopt, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DeclaresWin1251(c.column, c.database), c.win1251)
            << c.column.value_or(-1) << " in " << c.database.value_or(-1);
}

} // namespace
