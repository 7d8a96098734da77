/*
 * Gets both shared values at construction, so Start and Stop can use them directly. Loading and
 * clearing the tree happen only in the plug-in that Owner names; in the others both calls do
 * nothing.
 */
#include "PartsTreeSharingPlugin.h"

#include "EnvPartsTreeUnit.h"
#include "PartsEnvNames.h"

#include <EnvUnit.h>
#include <PlexaUnit.h>

TPartsTreeSharingPlugin::TPartsTreeSharingPlugin(TPlexa &app)
    : FApp(app),
      FPartsTree(app.Env().Require(PartsEnv::PartsTree, this)),
      FCatItem(app.Env().Require(PartsEnv::CatItem, this))
{
}

TPartsTreeSharingPlugin::~TPartsTreeSharingPlugin() = default;

void TPartsTreeSharingPlugin::Start()
{
    if (FPartsTree->Owner() == this)
        FPartsTree->Root().Reload();
}

void TPartsTreeSharingPlugin::Stop()
{
    if (FPartsTree->Owner() == this)
        FPartsTree->Root().Clear();
}
