// A drawing read at once on the catalogue's reader, from a catalogue on a
// server through a relay that counts round trips: the picture file arrives
// whole in a few round trips however large it is, and the hot spots with
// their details are those, in the order, that one query per hot spot gives;
// the find-drawing dialog's list of every drawing comes in a few too.
#include "HotSpotDatabaseTest.h"

#include <DemoCatalogueFiles.h>
#include <DmPartsBaseUnit.h>
#include <FbTestRelay.h>
#include <FbTestServer.h>
#include <FrmFindHotSpotUnit.h>
#include <HotSpotDrawingReader.h>
#include <KBusy.h>

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// The tests share one catalogue file on the server, while each has its own relay and connection.
// Relay is a member, so it exists before the constructor connects through it and is destroyed only
// after the destructor has disconnected.
class HotSpotDrawingReaderTest : public THotSpotDatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        // The copy is placed in the server's data directory, because the server opens the file and
        // not this program.
        FFile = new QString(DemoCatalogueCopy(5, 5, TFbTestServer::Instance().DataDir()));
    }
    static void TearDownTestSuite()
    {
        delete FFile;
        FFile = nullptr;
    }

    HotSpotDrawingReaderTest()
    {
        const TFbTestServer &server = TFbTestServer::Instance();
        DmPartsBase()->Connect(Relay.Server(), *FFile, server.User(), server.Password());
    }
    ~HotSpotDrawingReaderTest() override { DmPartsBase()->Disconnect(); }

    // The drawing read on the reader, and the round trips that took.
    std::pair<THotSpotDrawingData, int> Read(int itemId, int picId)
    {
        // Drops the trips counted so far, such as those of connecting. A test's first Read still
        // includes attaching and preparing, so tests that check the count make one reading
        // beforehand and ignore its result.
        Relay.ResetCounts();
        THotSpotDrawingData data;
        TBusyOperation busy;
        EXPECT_TRUE(ReadHotSpotDrawing(busy, itemId, picId, data));
        return {std::move(data), Relay.TakeCounts().roundTrips};
    }

    TFbTestRelay Relay;

private:
    static QString *FFile;
};

QString *HotSpotDrawingReaderTest::FFile = nullptr;

TEST_F(HotSpotDrawingReaderTest, TheLargestPictureArrivesWholeInAFewRoundTrips)
{
    const QList<int> largest =
        Keys(QStringLiteral("select first 1 id_pic from picture order by octet_length(pic_crypt) desc"));
    ASSERT_EQ(largest.size(), 1);
    const QByteArray stored = PictureFile(largest.first());
    // Makes sure the picture is large enough for the limit below to mean something; a small one
    // would need few trips in any case.
    ASSERT_GT(stored.size(), 600'000);
    Read(0, largest.first()); // the reader attaches and prepares its statements

    const auto [data, roundTrips] = Read(0, largest.first());
    ASSERT_TRUE(data.drawing);
    EXPECT_EQ(data.drawing->picture, stored);
    EXPECT_LE(roundTrips, 4);
}

TEST_F(HotSpotDrawingReaderTest, HotSpotsAndTheirDetailsAreThoseOfOneQueryEach)
{
    // Picks three items whose drawings have more than 20 detail rows, so that one query per hot
    // spot would go far beyond the three round trips allowed.
    const QList<int> items = Keys(QStringLiteral(
        "select first 3 dt.id_dictree from dictree dt join picture p on p.id_dicline = dt.id_dicline"
        " where (select count(*) from hot_spot h join det4spot d on d.id_spot = h.id_spot"
        "  where h.id_pic = p.id_pic) > 20 order by dt.id_dictree"));
    ASSERT_EQ(items.size(), 3);
    Read(items.at(0), 0);
    for (const int item : items) {
        const auto [data, roundTrips] = Read(item, 0);
        EXPECT_LE(roundTrips, 3) << item;
        const QList<int> pic =
            Keys(QStringLiteral("select p.id_pic from picture p join dicline d on d.id_dicline = p.id_dicline"
                                " join dictree dt on d.id_dicline = dt.id_dicline where dt.id_dictree = ?"),
                 {item});
        ASSERT_FALSE(pic.isEmpty());
        // Read was given an item and 0 for the picture, so the reader has to find the picture
        // itself; it must be the first one this join gives.
        EXPECT_EQ(data.picId, pic.first());
        QList<int> spots;
        for (const THotSpotRow &row : data.hotSpots)
            spots << row.id;
        EXPECT_EQ(spots,
                  Keys(QStringLiteral("select id_spot from hot_spot where id_pic = ? order by pos_num"),
                       {data.picId}));
        for (const THotSpotRow &row : data.hotSpots) {
            QList<QVariantList> details;
            // The lookup with at() needs an entry for each hot spot, even for one without details.
            for (const THotSpotDetail &detail : data.details.at(row.id))
                details << QVariantList {detail.detail, detail.option, detail.Caption()};
            // The expected caption is the detail's name alone, or the name, a space and the
            // comment when there is a comment.
            EXPECT_EQ(
                details,
                Rows(QStringLiteral(
                         "select d4s.id_detail, d4s.id_option,"
                         " iif(coalesce(d4s.comment, '') = '', det.name, det.name || ' ' || d4s.comment)"
                         " from det4spot d4s join detail det on d4s.id_detail = det.id_detail"
                         " where d4s.id_spot = ?"),
                     {row.id}))
                << row.id;
        }
    }
}

TEST_F(HotSpotDrawingReaderTest, TheWindowsTimersRunWhileASlowNetworkDelaysTheReading)
{
    const QList<int> largest =
        Keys(QStringLiteral("select first 1 id_pic from picture order by octet_length(pic_crypt) desc"));
    // The first reading attaches and prepares before the delay is set, so the timed one below
    // measures only the reading.
    Read(0, largest.first());
    Relay.SetDelay(150ms);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    QElapsedTimer clock;
    clock.start();
    Read(0, largest.first());
    // 300 ms are two delays of 150 ms, which shows that the reading really did wait for the
    // network.
    EXPECT_GE(clock.elapsed(), 300);
    // With the event loop free, a 20 ms timer fires about five times in 100 ms, and one is enough
    // here to allow for a slow machine. A reading of 300 ms needs at least 3 ticks; a blocked loop
    // would give none.
    EXPECT_GE(ticks, clock.elapsed() / 100);
}

TEST_F(HotSpotDrawingReaderTest, TheFindDrawingDialogReadsEveryDrawingInAFewRoundTrips)
{
    // A temporary dialog does the warming up, so that the one measured below starts with an empty
    // list.
    TFrmFindHotSpot(nullptr).Prepare(); // the reader attaches and prepares
    TFrmFindHotSpot dialog;
    Relay.ResetCounts();
    dialog.Prepare();
    EXPECT_LE(Relay.TakeCounts().roundTrips, 3);
    // The joins count a picture once for each place its line has in the tree, just as the dialog
    // lists it.
    const QList<int> count = Keys(QStringLiteral("select count(*) from picture p"
                                                 " join dicline d on d.id_dicline = p.id_dicline"
                                                 " join dictree dt on dt.id_dicline = d.id_dicline"));
    EXPECT_EQ(dialog.Pics().Count(), count.first());
    EXPECT_EQ(dialog.StatusText(), QStringLiteral("Готово"));
}

} // namespace
