// The catalogue search's reading over the sample catalogue (FbTestSample.h):
//   1 КамАЗ-5320 (5320)
//     2 Двигатель (1000): 3 Блок цилиндров (1002) > 4 Гильза цилиндра (1002010),
//                         5 Головка цилиндров (1003) > 8 Гильза цилиндра (the same line)
//     6 Сцепление (1600): 7 Картер сцепления (1601, group 12)
// plus the lines of group 10 (not a tree group).
#include "SearchTestSupport.h"

#include <DmPartsBaseUnit.h>
#include <FbAccess.h>
#include <FbTestSample.h>
#include <PartsSearchQuery.h>
#include <SearchLikePattern.h>

#include <optional>

using namespace FbTestSample;

namespace {

class PartsSearchQueryTest : public TPartsSearchTest {
protected:
    using TPartsSearchTest::TPartsSearchTest;

    // "id_dictree group" per place, in the order found.
    static QStringList Find(const QString &text, const std::optional<QList<qint32>> &groups = std::nullopt)
    {
        QStringList places;
        for (const TPartsSearchPlace &place : FindCatalogPlaces(*DmPartsBase(), text, groups))
            places << QString(QString::number(place.IdDicTree) + u' ' + place.Group);
        return places;
    }
};

// Catalogues of older tools declare their text columns with no character
// set; their letters fold all the same.
class PartsSearchQueryTextsTest : public PartsSearchQueryTest,
                                  public ::testing::WithParamInterface<TCatalogTextColumns> {
protected:
    PartsSearchQueryTextsTest() : PartsSearchQueryTest(GetParam()) { }
};

TEST_P(PartsSearchQueryTextsTest, FindsPlacesByNameOrNumber)
{
    Change(QStringLiteral(
               "insert into dicline (id_dicline, id_dicgroup, value_, value2) values (8, 4, ?, '1602')"),
           {QStringLiteral("Ёмкость бачка")});
    Change(QStringLiteral("insert into dictree (id_dictree, id_dicline, id_parent) values (9, 8, ?)"),
           {ClutchItem});
    const struct {
        const char *text;
        QStringList places;
    } cases[] = {
        // a plain word anywhere in the name, any letter case; places by master name
        {"гильза", {"4 Блок цилиндров", "8 Головка цилиндров"}},
        {"ЦИЛИНДРОВ", {"3 Двигатель", "5 Двигатель"}},
        // a number anywhere, or as typed when it holds a "*"
        {"600", {"6 КамАЗ-5320"}},
        {"1002*", {"3 Двигатель", "4 Блок цилиндров", "8 Головка цилиндров"}},
        {"*002", {"3 Двигатель"}},
        // "?" is one character
        {"*цилиндр?", {"4 Блок цилиндров", "8 Головка цилиндров"}},
        {"картер?сцепления", {"7 Сцепление"}},
        // the root has no master item; lines outside tree groups never show
        {"КамАЗ", {}},
        {"исполнение", {}},
        {"нет такого узла", {}},
        // quotes are searched as they are
        {"гильза' or ''='", {}},
        // Ё folds like every other letter
        {"ёмкость", {"9 Сцепление"}},
        {"*БАЧКА", {"9 Сцепление"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Find(QString::fromUtf8(c.text)), c.places) << c.text;

    // Texts longer than the compared columns: what fits is found, the rest
    // simply finds nothing.
    const struct {
        QString text;
        QStringList places;
    } longTexts[] = {
        {QString(QStringLiteral("гильза") + QString(93, u'*')), {"4 Блок цилиндров", "8 Головка цилиндров"}},
        {QString(99, u'я'), {}},
        {QString(300, u'я'), {}},
        {QString(MaxSearchTextLength + 1, u'я'), {}},
    };
    for (const auto &c : longTexts)
        EXPECT_EQ(Find(c.text), c.places) << c.text.size();
}

INSTANTIATE_TEST_SUITE_P(TextColumns, PartsSearchQueryTextsTest, ::testing::ValuesIn(BothTextColumns),
                         TTextColumnsName());

TEST_F(PartsSearchQueryTest, EmptyTextFindsEveryPlaceOfEveryTreeLine)
{
    EXPECT_EQ(Find(QString()),
              (QStringList {"3 Двигатель", "4 Блок цилиндров", "8 Головка цилиндров", "5 Двигатель",
                            "2 КамАЗ-5320", "7 Сцепление", "6 КамАЗ-5320"}));
    // "%" typed by the user is a wildcard too
    EXPECT_EQ(Find(QStringLiteral("%")).size(), ItemCount - 1);
}

TEST_F(PartsSearchQueryTest, LineAtThreePlacesGivesThreeRows)
{
    Change(QStringLiteral("insert into dictree (id_dictree, id_dicline, id_parent) values (9, ?, ?)"),
           {LinerLine, ClutchItem});
    const std::vector<TPartsSearchPlace> places =
        FindCatalogPlaces(*DmPartsBase(), QStringLiteral("Гильза"), std::nullopt);
    ASSERT_EQ(places.size(), 3u);
    QStringList groups;
    for (const TPartsSearchPlace &place : places) {
        EXPECT_EQ(place.Name, QStringLiteral("Гильза цилиндра"));
        EXPECT_EQ(place.Extra, QStringLiteral("1002010"));
        EXPECT_EQ(place.Category, QStringLiteral("Подгруппа"));
        EXPECT_EQ(place.IdDicGroup, 4);
        groups << place.Group;
    }
    EXPECT_EQ(groups, (QStringList {"Блок цилиндров", "Головка цилиндров", "Сцепление"}));
}

TEST_F(PartsSearchQueryTest, ChosenCategoriesOnly)
{
    EXPECT_EQ(Find(QString(), QList<qint32> {3}), (QStringList {"3 Двигатель", "5 Двигатель"}));
    EXPECT_EQ(Find(QStringLiteral("1*"), QList<qint32> {2, 12}),
              (QStringList {"2 КамАЗ-5320", "7 Сцепление", "6 КамАЗ-5320"}));
    EXPECT_EQ(Find(QString(), QList<qint32> {}), QStringList());
    // a group that is not a tree group stays out even when chosen
    EXPECT_EQ(Find(QString(), QList<qint32> {10}), QStringList());
}

// The demo catalogue, with its own place procedures and with ones that sort
// their rows: the search gives the rows, in the order, of the line query and
// one place query per line.
class PartsSearchQueryDemoTest : public TPartsSearchTest, public ::testing::WithParamInterface<bool> {
protected:
    PartsSearchQueryDemoTest() : TPartsSearchTest(GetParam() ? SortedDemoCatalogue() : DemoCatalogue()) { }

    static QString Text(const TPartsSearchPlace &place)
    {
        return QStringList {place.Name,
                            place.Extra,
                            place.Group,
                            place.Category,
                            QString::number(place.IdDicGroup),
                            QString::number(place.IdDicTree)}
            .join(u'|');
    }

    // The places as the line query and a place query per line find them.
    static QStringList LineByLine(const QString &text)
    {
        TDmPartsBase *dm = DmPartsBase();
        TFbQuery lines(dm->Database(), dm->TrRead(),
                       QStringLiteral("select l.*, g.name as group_name from dicline l"
                                      " join dicgroup g on g.id_dicgroup = l.id_dicgroup"
                                      " where g.for_tree = 1"
                                      " and (upper(l.value_) like :pattern or upper(l.value2) like :pattern)"
                                      " order by l.value_"));
        TFbQuery places(dm->Database(), dm->TrRead(),
                        QStringLiteral("select p.id_dictree, ml.value_ as master_name"
                                       " from get_items_by_dicline(:id_dicline) p"
                                       " join dictree m on m.id_dictree = p.id_master"
                                       " join dicline ml on ml.id_dicline = m.id_dicline"
                                       " order by ml.value_"));
        lines.ParamByName(QStringLiteral("pattern")).SetString(SearchLikePattern(text));
        QStringList found;
        for (lines.Exec(); !lines.Eof(); lines.Next()) {
            TPartsSearchPlace place;
            place.Name = lines.FieldByName(QStringLiteral("value_")).AsString();
            place.Extra = lines.FieldByName(QStringLiteral("value2")).AsString();
            place.Category = lines.FieldByName(QStringLiteral("group_name")).AsString();
            place.IdDicGroup = lines.FieldByName(QStringLiteral("id_dicgroup")).AsInteger();
            places.SetParam(QStringLiteral("id_dicline"),
                            lines.FieldByName(QStringLiteral("id_dicline")).AsInteger());
            for (places.Exec(); !places.Eof(); places.Next()) {
                place.Group = places.FieldByName(QStringLiteral("master_name")).AsString();
                place.IdDicTree = places.FieldByName(QStringLiteral("id_dictree")).AsInteger();
                found << Text(place);
            }
            places.Close();
        }
        return found;
    }
};

TEST_P(PartsSearchQueryDemoTest, SameRowsInTheSameOrderAsOneQueryPerLine)
{
    for (const QString &text :
         {QString(), QStringLiteral("насос"), QStringLiteral("1*"), QStringLiteral("болт")}) {
        const QStringList expected = LineByLine(text);
        QStringList found;
        for (const TPartsSearchPlace &place : FindCatalogPlaces(*DmPartsBase(), text, std::nullopt))
            found << Text(place);
        EXPECT_GT(expected.size(), 2) << text.toStdString();
        EXPECT_EQ(found, expected) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(PlaceProcedures, PartsSearchQueryDemoTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Sorting" : "Plain");
                         });

} // namespace
