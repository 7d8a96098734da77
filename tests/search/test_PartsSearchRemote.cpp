// The catalogue search on a server across a network, through a relay that
// counts round trips (a catalogue whose place procedure sorts): the places
// come batched, at most a round trip for every hundred of them, however
// many lines match.
#include <DemoCatalogueFiles.h>
#include <DmPartsBaseUnit.h>
#include <FbTestRelay.h>
#include <FbTestServer.h>
#include <PartsSearchQuery.h>

#include <gtest/gtest.h>

namespace {

TEST(PartsSearchRemoteTest, PlacesComeBatchedAtMostARoundTripAHundred)
{
    TFbTestServer &server = TFbTestServer::Instance();
    const QString file = DemoCatalogueCopy(5, 5, server.DataDir(), {QStringLiteral("--sorted-places")});
    TFbTestRelay relay;
    DmPartsBase()->Connect(relay.Server(), file, server.User(), server.Password());
    for (const QString &text : {QStringLiteral("кронштейн"), QStringLiteral("болт")}) {
        FindCatalogPlaces(*DmPartsBase(), text, std::nullopt); // the statement is prepared
        relay.ResetCounts();
        const std::vector<TPartsSearchPlace> places = FindCatalogPlaces(*DmPartsBase(), text, std::nullopt);
        ASSERT_GT(places.size(), 100u) << text.toStdString();
        EXPECT_LE(relay.TakeCounts().roundTrips, 1 + int(places.size()) / 100) << text.toStdString();
    }
    DmPartsBase()->Disconnect();
}

} // namespace
