/*
 * Answers the quick-find box and turns a chosen hit into navigation. Find and FindAll use the
 * index once it is ready, else the direct search made by Start, else a blocking search on the
 * catalogue's read transaction. Choose publishes ids in shared environment values and then
 * executes the action that shows the matching view, so publishing comes first. The box is made by
 * the tool bar and the two search objects exist from Start to Stop, so either side may be missing
 * when the other is used.
 */
#include "PartsQuickFindPlugin.h"

#include "QuickFindDirectSearch.h"
#include "QuickFindIndexer.h"

#include <CatalogDoubleClick.h>
#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbQuery.h>
#include <KBusy.h>
#include <PartsEnvNames.h>
#include <PlexaAction.h>
#include <PlexaMenuPaths.h>
#include <PlexaUnit.h>

#include <QThread>

#include <exception>
#include <set>
#include <stdexcept>
#include <utility>

TPartsQuickFindPlugin *PartsQuickFindPlugin = nullptr;

TPartsQuickFindPlugin::TPartsQuickFindPlugin(TPlexa &app)
    : FApp(app),
      FCatItem(app.Env().Require(PartsEnv::CatItem, this)),
      FDetail(app.Env().Require(PartsEnv::Detail, this)),
      FHotSpot(app.Env().Require(PartsEnv::HotSpot, this)),
      FDetailList(app.Env().Require(PartsEnv::DetailList, this)),
      FItemList(app.Env().Require(PartsEnv::ItemList, this)),
      FEntList(app.Env().Require(PartsEnv::EntList, this))
{
    TPlexaAction *box = app.Actions().AddNew(QStringLiteral("PartsQuickFind.Box"));
    box->SetToolWidget([this](QWidget *parent) { return CreateBox(parent); });
    box->Paths() << PlexaMenu::ViewToolBar() + QStringLiteral("\\Найти(priority=1000000;align=right)");
}

// Defined here, where the indexer and the direct search are complete types, as deleting them
// through their owning pointers requires.
TPartsQuickFindPlugin::~TPartsQuickFindPlugin() = default;

TQuickFindBox *TPartsQuickFindPlugin::CreateBox(QWidget *parent)
{
    // A second call makes FBox refer to the newer box, which alone then receives progress and
    // results.
    FBox = new TQuickFindBox([this](const TQuickFindQuery &query, int limit) { return Find(query, limit); },
                             [this](const TQuickFindChoice &choice) { Choose(choice); }, parent);
    // A box created in the middle of a build has missed the earlier progress signals, so it is
    // given the current percentage at once.
    if (FIndexer && FIndexer->Building())
        FBox->SetIndexProgress(FIndexer->Progress());
    return FBox;
}

void TPartsQuickFindPlugin::Start()
{
    TDmPartsBase *dm = DmPartsBase();
    FIndexer = std::make_unique<TQuickFindIndexer>(dm->Database(), dm->TrRead());
    // The sender is also the context object, so the connection ends with the indexer. FBox is
    // tested at each signal because the box may not have been created yet.
    QObject::connect(FIndexer.get(), &TQuickFindIndexer::ProgressChanged, FIndexer.get(),
                     [this](int percent) {
                         if (FBox)
                             FBox->SetIndexProgress(percent);
                     });
    // A search typed meanwhile is answered from the index as soon as it is
    // there; the catalogue's query it started is stopped.
    QObject::connect(FIndexer.get(), &TQuickFindIndexer::ReadyChanged, FIndexer.get(), [this] {
        if (FBox && FBox->Pending()) {
            FDirectSearch->Cancel();
            FBox->Search();
        }
    });
    // Must exist before the indexer is started below: the ReadyChanged handler uses FDirectSearch
    // without a null test.
    FDirectSearch = std::make_unique<TQuickFindDirectSearch>(dm->Database());
    QObject::connect(FDirectSearch.get(), &TQuickFindDirectSearch::Found, FDirectSearch.get(),
                     [this](const QString &text, const TQuickFindResults &results) {
                         if (FBox)
                             FBox->ShowResults(text, results);
                     });
    QObject::connect(FDirectSearch.get(), &TQuickFindDirectSearch::Failed, FDirectSearch.get(),
                     [this](const QString &text, const QString &message) {
                         if (FBox)
                             FBox->ShowFailure(text, message);
                     });
    // Without the index the box still finds everything, more slowly.
    FIndexer->Start();
    if (FBox)
        FBox->SetIndexProgress(FIndexer->Progress());
}

// With both pointers null again, Find and FindAll fall back to the blocking search.
void TPartsQuickFindPlugin::Stop()
{
    FDirectSearch.reset();
    FIndexer.reset();
}

std::optional<TQuickFindResults> TPartsQuickFindPlugin::Find(const TQuickFindQuery &query, int limit)
{
    if (FIndexer && FIndexer->Ready())
        return QuickFindAll(FIndexer->Source(), query, limit);
    if (FDirectSearch) {
        // An empty optional tells the box that the answer comes later, through Found or Failed,
        // together with the text it belongs to.
        FDirectSearch->Find(query.Text, limit);
        return std::nullopt;
    }
    TDmPartsBase *dm = DmPartsBase();
    TQuickFindDirect direct(dm->Database(), dm->TrRead(), dm->SearchColumns());
    return QuickFindAll(direct, query, limit);
}

void TPartsQuickFindPlugin::Publish(TEnvInteger &value, qint32 id)
{
    value.Set(id);
}

void TPartsQuickFindPlugin::Publish(TEnvStrings &value, const QList<qint32> &ids)
{
    QStringList lines;
    for (const qint32 id : ids)
        lines << QString::number(id);
    value.Set(lines);
}

void TPartsQuickFindPlugin::Choose(const TQuickFindChoice &choice)
{
    // A show-all choice is carried out by Kind and Text, so it leaves before the switch, which
    // works with Id.
    if (choice.ShowAll()) {
        ShowAll(choice.Kind, choice.Text);
        return;
    }
    switch (choice.Kind) {
    case TQuickFindKind::Detail:
        ChooseDetail(choice.Id);
        break;
    case TQuickFindKind::Item:
        ChooseItem(choice.Id, choice.ByKeyboard);
        break;
    case TQuickFindKind::Ent:
        Publish(*FEntList, {choice.Id});
        FApp.Actions().Execute(QStringLiteral("PartsDetEnt.Show"), FBox);
        break;
    }
}

void TPartsQuickFindPlugin::ChooseDetail(qint32 idDetail)
{
    TDmPartsBase *dm = DmPartsBase();
    TFbQuery places(dm->Database(), dm->TrRead(),
                    QString(QStringLiteral("select id_dictree, id_spot from get_items_by_detail(")
                            + QString::number(idDetail) + u')'));
    // A detail stands at one place when all its rows (one per option) name
    // the same item and hot spot.
    std::set<std::pair<qint32, qint32>> distinct;
    // Reading stops at the second distinct pair, since two already rule out a single place. Rows
    // (10,3), (10,3) leave one pair and open the drawing; (10,3), (10,4) leave two and open the
    // detail list, as does a query without rows.
    for (places.Exec(); !places.Eof() && distinct.size() < 2; places.Next())
        distinct.emplace(places.FieldByName(QStringLiteral("id_dictree")).AsInteger(),
                         places.FieldByName(QStringLiteral("id_spot")).AsInteger());
    Publish(*FDetail, idDetail);
    if (distinct.size() == 1) {
        Publish(*FCatItem, distinct.begin()->first);
        Publish(*FHotSpot, distinct.begin()->second);
        FApp.Actions().Execute(QStringLiteral("PartsHotSpot.Show"), FBox);
        return;
    }
    Publish(*FDetailList, {idDetail});
    FApp.Actions().Execute(QStringLiteral("PartsDetSearch.Show"), FBox);
}

void TPartsQuickFindPlugin::ChooseItem(qint32 idDicTree, bool open)
{
    Publish(*FCatItem, idDicTree);
    // When the double-click route is not wanted or reports false, the item is shown in the tree
    // instead.
    if (open && RunCatalogDoubleClick(FApp, FBox))
        return;
    FApp.Actions().Execute(QStringLiteral("PartsTree.Show"), FBox);
}

// Returns an empty optional only when the user stopped the wait; a failed search throws, whichever
// route ran it.
std::optional<TQuickFindGroup> TPartsQuickFindPlugin::FindAll(TQuickFindKind kind, const QString &text)
{
    if (FIndexer && FIndexer->Ready())
        return QuickFind(FIndexer->Source(), kind, TQuickFindQuery(text), ShowAllLimit);
    TBusyOperation busy;
    if (!FDirectSearch) {
        TDmPartsBase *dm = DmPartsBase();
        TQuickFindDirect direct(dm->Database(), dm->TrRead(), dm->SearchColumns());
        return QuickFind(direct, kind, TQuickFindQuery(text), ShowAllLimit);
    }
    // The catalogue's own queries may take seconds: they run on the search
    // thread while this one repaints, until they answer or Esc drops them.
    std::optional<TQuickFindGroup> group;
    std::exception_ptr failure;
    bool answered = false;
    // The callback writes to locals by reference, so it must not run after this function returns:
    // the loop waits for the answer, and the stopped path cancels the search before leaving.
    FDirectSearch->FindGroup(kind, text, ShowAllLimit,
                             [&](const TQuickFindGroup &found, const std::exception_ptr &error) {
                                 group = found;
                                 failure = error;
                                 answered = true;
                             });
    while (!answered && !busy.Stopped()) {
        busy.Refresh();
        // Refresh may have let the answer in, so the flag is tested again to avoid one more sleep.
        if (!answered)
            QThread::msleep(WaitStepMs);
    }
    // Tested before the answer, so a stop wins even when the result arrived in the same pass.
    if (busy.Stopped()) {
        FDirectSearch->Cancel();
        return std::nullopt;
    }
    // The error is kept by the callback and thrown here, so callers meet it just as they would
    // from the blocking search.
    if (failure)
        std::rethrow_exception(failure);
    return group;
}

void TPartsQuickFindPlugin::ShowAll(TQuickFindKind kind, const QString &text)
{
    const std::optional<TQuickFindGroup> group = FindAll(kind, text);
    // After a stop the shared values and the current view stay as they were. A group without hits
    // does go on and publishes an empty list.
    if (!group)
        return;
    QList<qint32> ids;
    for (const TQuickFindHit &hit : group->Hits)
        ids << hit.Id;
    if (kind == TQuickFindKind::Detail) {
        Publish(*FDetailList, ids);
        FApp.Actions().Execute(QStringLiteral("PartsDetSearch.Show"), FBox);
    } else {
        Publish(*FItemList, ids);
        FApp.Actions().Execute(QStringLiteral("PartsSearch.Show"), FBox);
    }
}

void RegisterPartsQuickFind(TPlexa &app)
{
    // The global is set only after AddNew returns, so it stays null when the constructor throws.
    PartsQuickFindPlugin = app.Plugins().AddNew<TPartsQuickFindPlugin>(app);
}
