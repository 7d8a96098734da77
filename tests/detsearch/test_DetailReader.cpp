// The details of a detail search with their places, read on the catalogue's
// reader from a catalogue on a server through a relay that counts round
// trips (a catalogue whose place procedure sorts, as other tools make
// them): a search costs the same few round trips whatever its limit, and
// gives the details and places, in the order, that the detail query and
// one place query per detail give.
#include <DemoCatalogueFiles.h>
#include <DetailReader.h>
#include <DmPartsBaseUnit.h>
#include <FbQuery.h>
#include <FbTestRelay.h>
#include <FbTestServer.h>
#include <KBusy.h>
#include <SearchColumns.h>
#include <TestPrinters.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// The places of one detail as the search listed them one query a detail
// (ties in the order of the item and the master broken as the search breaks
// them).
const QString PlacesSql =
    QStringLiteral("select g.id_dictree, l.value_, ml.value_, hs.caption, ds.quan, ds.id_spot, ds.id_option"
                   " from get_items_by_detail(?) g"
                   " join hot_spot hs on hs.id_spot = g.id_spot"
                   " join det4spot ds on ds.id_detail = g.id_detail and ds.id_spot = g.id_spot and "
                   "ds.id_option = g.id_option"
                   " join dicline l on l.id_dicline = g.id_dicline"
                   " join dicline ol on ol.id_dicline = g.id_option"
                   " join dictree m on m.id_dictree = g.id_master"
                   " join dicline ml on ml.id_dicline = m.id_dicline"
                   " order by l.value_, ml.value_, g.id_dictree, ds.id_spot, ds.id_option");

class DetailReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FFile = new QString(DemoCatalogueCopy(5, 5, TFbTestServer::Instance().DataDir(),
                                              {QStringLiteral("--sorted-places")}));
    }
    static void TearDownTestSuite()
    {
        delete FFile;
        FFile = nullptr;
    }

    DetailReaderTest()
    {
        const TFbTestServer &server = TFbTestServer::Instance();
        DmPartsBase()->Connect(Relay.Server(), *FFile, server.User(), server.Password());
    }
    ~DetailReaderTest() override { DmPartsBase()->Disconnect(); }

    static TDetSearchQuery ByName(const QString &name)
    {
        TDetSearchQuery query;
        query.AddName(
            name, DmPartsBase()->SearchColumns().Folded(QStringLiteral("detail"), QStringLiteral("name")));
        return query;
    }

    // The details read, and the round trips that took.
    std::pair<std::vector<TFoundDetail>, int> Read(const TDetSearchQuery &query, qint64 rows)
    {
        Relay.ResetCounts();
        std::vector<TFoundDetail> details;
        TBusyOperation busy;
        EXPECT_TRUE(ReadFoundDetails(busy, query, rows, details));
        return {std::move(details), Relay.TakeCounts().roundTrips};
    }

    TFbTestRelay Relay;

private:
    static QString *FFile;
};

QString *DetailReaderTest::FFile = nullptr;

TEST_F(DetailReaderTest, ASearchCostsAFewRoundTripsWhateverItsLimitAndListsWhatOneQueryADetailLists)
{
    const TDetSearchQuery query = ByName(QStringLiteral("болт"));
    Read(query, 1); // the reader attaches and prepares its block
    for (const int limit : {10, 100}) {
        const auto [details, roundTrips] = Read(query, limit + 1);
        EXPECT_LE(roundTrips, 4) << limit;
        ASSERT_EQ(details.size(), std::size_t(limit + 1));

        TDmPartsBase *dm = DmPartsBase();
        TFbQuery found(dm->Database(), dm->TrRead(), query.Sql(limit + 1));
        query.Bind(found);
        TFbQuery places(dm->Database(), dm->TrRead(), PlacesSql);
        std::size_t at = 0;
        for (found.Exec(); !found.Eof(); found.Next(), ++at) {
            const TFoundDetail &detail = details.at(at);
            ASSERT_EQ(detail.Id, found.FieldByName(QStringLiteral("ID_DETAIL")).AsInteger());
            EXPECT_EQ(detail.Name, found.FieldByName(QStringLiteral("NAME")).AsString());
            QList<QVariantList> expected;
            places.Params(0).SetInteger(detail.Id);
            for (places.Exec(); !places.Eof(); places.Next()) {
                QVariantList row;
                for (int i = 0; i < places.FieldCount(); ++i)
                    row << places.Fields(i).AsVariant();
                expected << row;
            }
            QList<QVariantList> listed;
            for (const TFoundPlace &place : detail.Places)
                listed << QVariantList {place.Item,
                                        place.Value,
                                        place.Master,
                                        place.Caption,
                                        place.Quantity ? QVariant(*place.Quantity) : QVariant(),
                                        place.Spot,
                                        place.Option};
            EXPECT_EQ(listed, expected) << detail.Id;
        }
        EXPECT_EQ(at, details.size());
    }
}

TEST_F(DetailReaderTest, TheWindowsTimersRunWhileASlowNetworkDelaysTheSearch)
{
    const TDetSearchQuery query = ByName(QStringLiteral("болт"));
    Read(query, 1);
    Relay.SetDelay(150ms);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    QElapsedTimer clock;
    clock.start();
    const auto [details, roundTrips] = Read(query, 101);
    EXPECT_EQ(details.size(), 101u);
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_GE(ticks, clock.elapsed() / 100);
}

} // namespace
