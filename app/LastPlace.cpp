/*
 * Carries one item id between the settings and the program's environment. The constructor
 * registers the setting with default 0, which Restore takes as no item. Restore and Remember look
 * the environment variable up on each call and do nothing when it is missing or of another type.
 */
#include "LastPlace.h"

#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbQuery.h>
#include <PartsEnvNames.h>
#include <PlexaUnit.h>
#include <RegStorageUnit.h>

namespace {

bool ItemExists(qint32 id)
{
    TDmPartsBase *dm = DmPartsBase();
    TFbQuery query(dm->Database(), dm->TrRead(),
                   QStringLiteral("select 1 from dictree where id_dictree = :id_dictree"));
    query.SetParam(QStringLiteral("id_dictree"), id);
    query.Exec();
    const bool exists = !query.Eof();
    query.Close();
    return exists;
}

} // namespace

TLastPlace::TLastPlace(TStorage &storage) : FCatItem(storage.Reg(QStringLiteral("LastCatItem"), 0)) { }

void TLastPlace::Restore(TPlexa &app) const
{
    const qint32 id = FCatItem->Value();
    // Without the catalogue's plug-ins nobody uses the value.
    auto *catItem = dynamic_cast<TEnvInteger *>(app.Env().Find(PartsEnv::CatItem.Name));
    // The database is asked last, only for a nonzero id with a variable to receive it.
    if (id == 0 || !catItem || !ItemExists(id))
        return;
    catItem->Set(id);
}

void TLastPlace::Remember(TPlexa &app)
{
    const auto *catItem = dynamic_cast<const TEnvInteger *>(app.Env().Find(PartsEnv::CatItem.Name));
    // An unchanged id is not written to the setting again.
    if (catItem && catItem->Assigned() && catItem->Value() != FCatItem->Value())
        FCatItem->SetValue(catItem->Value());
}
