// PartsQuickFind: one find box for details, catalogue items and
// manufacturers at the right end of the "Вид" tool bar. The plug-in
// registers the box's action, joins the shared values it writes, keeps the
// local search index of the connected catalogue and carries out what the
// user chooses in the box through the other views' shared values and
// actions.
#pragma once

#include "QuickFindBox.h"

#include <PlexaPlugin.h>

#include <QPointer>

#include <memory>

class TEnvInteger;
class TEnvStrings;
class TPlexa;
class TQuickFindDirectSearch;
class TQuickFindIndexer;

class TPartsQuickFindPlugin : public TPlexaPlugin {
public:
    // The most rows "показать все" hands to the detail or catalogue search.
    static constexpr int ShowAllLimit = 1000;
    // How long waiting for the search thread sleeps between repaints.
    static constexpr int WaitStepMs = 20;

    explicit TPartsQuickFindPlugin(TPlexa &app);
    ~TPartsQuickFindPlugin() override;

    // Finds or starts building the index of the connected catalogue.
    void Start() override;
    void Stop() override;

    // What the box shows: rows found in the index when it is ready; before,
    // none, and the rows found in the catalogue database go to the box when
    // they come.
    std::optional<TQuickFindResults> Find(const TQuickFindQuery &query, int limit);
    // A detail: straight to its drawing at its one place, else the detail
    // search with its places; an item: the catalogue tree on it, or its
    // drawing when chosen with Enter and it has one; a manufacturer: the
    // manufacturers view on it; "показать все": every row found in the
    // detail or catalogue search.
    void Choose(const TQuickFindChoice &choice);

    // The box in the tool bar, once made; the indexer while started.
    TQuickFindBox *Box() const { return FBox; }
    TQuickFindIndexer *Indexer() const { return FIndexer.get(); }

private:
    TQuickFindBox *CreateBox(QWidget *parent);
    void ChooseDetail(qint32 idDetail);
    void ChooseItem(qint32 idDicTree, bool open);
    // The rows "показать все" lists; none when the user stopped the search.
    std::optional<TQuickFindGroup> FindAll(TQuickFindKind kind, const QString &text);
    void ShowAll(TQuickFindKind kind, const QString &text);
    void Publish(TEnvInteger &value, qint32 id);
    void Publish(TEnvStrings &value, const QList<qint32> &ids);

    TPlexa &FApp;
    TEnvInteger *FCatItem;
    TEnvInteger *FDetail;
    TEnvInteger *FHotSpot;
    TEnvStrings *FDetailList;
    TEnvStrings *FItemList;
    TEnvStrings *FEntList;
    QPointer<TQuickFindBox> FBox;
    std::unique_ptr<TQuickFindIndexer> FIndexer;
    std::unique_ptr<TQuickFindDirectSearch> FDirectSearch;
};

// The module's plug-in, once registered.
extern TPartsQuickFindPlugin *PartsQuickFindPlugin;

// What loading the module does: the plug-in and its action.
void RegisterPartsQuickFind(TPlexa &app);
