// The detail search and the drawing paths: a detail search by name with a
// limit of 100, opening the drawing of an assembly with many details, and
// the find-drawing dialog's list of every drawing.
#include "RemotePaths.h"

#include <DetailReader.h>
#include <DmPartsBaseUnit.h>
#include <FbAccess.h>
#include <FrmFindHotSpotUnit.h>
#include <HotSpotDrawingReader.h>
#include <KBusy.h>
#include <SearchColumns.h>

namespace {

// The first assembly with more than 20 details on its drawing.
int Assembly()
{
    TDmPartsBase *dm = DmPartsBase();
    // The subquery counts pairs of hot spot and detail on the picture, so 11 spots with 2 details
    // each (22) qualify. Ordering by id_dictree before taking the first row makes the choice the
    // same on each connection to the same data.
    TFbQuery query(
        dm->Database(), dm->TrRead(),
        QStringLiteral("select first 1 dt.id_dictree from dictree dt"
                       " join picture p on p.id_dicline = dt.id_dicline"
                       " where (select count(*) from hot_spot h join det4spot d on d.id_spot = h.id_spot"
                       "  where h.id_pic = p.id_pic) > 20 order by dt.id_dictree"));
    query.Exec();
    // 0 stands for no such assembly, which AssemblyItem also uses for "not looked up yet".
    return query.Eof() ? 0 : query.FieldByName(QStringLiteral("ID_DICTREE")).AsInteger();
}

// Kept for the whole process, so the three settings open the same drawing. The id holds on the
// server too, because main copies the local file there.
int AssemblyItem = 0;

const TRemotePathRegistrar
    detailSearch({"detail search \"болт\", limit 100",
                  [](TRemoteSession &session) {
                      // The connection comes first, since reading the column needs it. Doing both
                      // here keeps their cost out of the timed part, which asks for the same
                      // column again.
                      session.EnsureConnected();
                      // The folded name column, read once a connection.
                      DmPartsBase()->SearchColumns().Folded(QStringLiteral("detail"), QStringLiteral("name"));
                  },
                  [](TRemoteSession &) -> qint64 {
                      TDetSearchQuery query;
                      query.AddName(QStringLiteral("болт"),
                                    DmPartsBase()->SearchColumns().Folded(QStringLiteral("detail"),
                                                                          QStringLiteral("name")));
                      TBusyOperation busy;
                      std::vector<TFoundDetail> details;
                      // One detail more than the limit of 100, as the detail floor of
                      // bench_PartsSearch.cpp also asks for limit + 1.
                      ReadFoundDetails(busy, query, 101, details);
                      qint64 rows = 0;
                      // A detail counts as one row plus one for each of its places: a detail with
                      // 3 places adds 4.
                      for (const TFoundDetail &detail : details)
                          rows += 1 + qint64(detail.Places.size());
                      return rows;
                  }});

const TRemotePathRegistrar openDrawing({"open a drawing (picture, hot spots, details)",
                                        [](TRemoteSession &session) {
                                            session.EnsureConnected();
                                            // The lookup runs in the untimed step, and only while
                                            // no assembly has been found.
                                            if (!AssemblyItem)
                                                AssemblyItem = Assembly();
                                        },
                                        [](TRemoteSession &) -> qint64 {
                                            THotSpotDrawingData data;
                                            TBusyOperation busy;
                                            ReadHotSpotDrawing(busy, AssemblyItem, 0, data);
                                            // The result is the hot spots plus the details listed
                                            // under them: 25 spots with 2 details each give 75.
                                            qint64 rows = qint64(data.hotSpots.size());
                                            for (const auto &[spot, details] : data.details)
                                                rows += qint64(details.size());
                                            return rows;
                                        }});

const TRemotePathRegistrar drawingList({"find-drawing dialog, every drawing",
                                        [](TRemoteSession &session) { session.EnsureConnected(); },
                                        [](TRemoteSession &) -> qint64 {
                                            // The dialog is a local of the timed function, so
                                            // building and destroying it count in each run, beside
                                            // filling its list.
                                            TFrmFindHotSpot dialog;
                                            dialog.Prepare();
                                            return dialog.Pics().Count();
                                        }});

} // namespace
