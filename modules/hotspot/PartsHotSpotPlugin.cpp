// ВЕЛТ Каталог: модуль иллюстраций с "горячими" пятнами.
#include "PartsHotSpotPlugin.h"

#include "FrmFindHotSpotUnit.h"
#include "HotSpotViewPicture.h"

#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <FbQuery.h>
#include <PartsBaseUnit.h>
#include <PartsEnvNames.h>
#include <PlexaModule.h>
#include <PlexaUnit.h>

TPartsHotSpotPlugin *PartsHotSpotPlugin = nullptr;

namespace {

const QString PicByDiclineSQL = QStringLiteral("select p.id_pic from picture p\r\n"
                                               "join dicline d on d.id_dicline=p.id_dicline\r\n"
                                               "where d.id_dicline=:id");
const QString PicByItemSQL = QStringLiteral(
    "select p.id_pic from picture p\r\n"
    "join dicline d on d.id_dicline=p.id_dicline join dictree dt on d.id_dicline=dt.id_dicline\r\n"
    "where dt.id_dictree=:id");
const QString ItemByDiclineSQL = QStringLiteral("select dt.id_dictree from dictree dt\r\n"
                                                "where dt.id_dicline=:id");
const QString PictureSQL = QStringLiteral("select PIC_CRYPT from picture where ID_PIC=:id");

// The key in column of the first row the statement gives for key, or 0.
int FirstKey(const QString &sql, int key, const QString &column)
{
    TDmPartsBase *dm = DmPartsBase();
    TFbQuery query(dm->Database(), dm->TrRead(), sql);
    query.ParamByName(QStringLiteral("id")).SetInteger(key);
    query.Exec();
    return query.Eof() ? 0 : query.FieldByName(column).AsInteger();
}

} // namespace

TPartsHotSpotPlugin::TPartsHotSpotPlugin(TPlexa &app)
    : FCatItem(app.Env().Require<TEnvInteger>(PartsEnv::CatItem, this))
{
}

TPartsHotSpotPlugin::~TPartsHotSpotPlugin() = default;

int TPartsHotSpotPlugin::GetPicByItem(int itemId) const
{
    return FirstKey(PicByItemSQL, itemId, QStringLiteral("ID_PIC"));
}

int TPartsHotSpotPlugin::GetPicByDicline(int lineId) const
{
    return FirstKey(PicByDiclineSQL, lineId, QStringLiteral("ID_PIC"));
}

int TPartsHotSpotPlugin::GetItemByDicline(int lineId) const
{
    return FirstKey(ItemByDiclineSQL, lineId, QStringLiteral("ID_DICTREE"));
}

bool TPartsHotSpotPlugin::LoadPicture(QImage &target, int picId) const
{
    QByteArray picture;
    {
        TDmPartsBase *dm = DmPartsBase();
        TFbQuery query(dm->Database(), dm->TrRead(), PictureSQL);
        query.ParamByName(QStringLiteral("id")).SetInteger(picId);
        query.Exec();
        if (query.Eof())
            return false;
        picture = query.FieldByName(QStringLiteral("PIC_CRYPT")).AsBytes();
    }
    return DecodeDrawingPicture(picture, target);
}

bool TPartsHotSpotPlugin::CheckEnvPicture(TPlexa &) const
{
    return FCatItem->Assigned() && GetPicByItem(FCatItem->Value()) != 0;
}

int TPartsHotSpotPlugin::FindHotSpot(QWidget *owner) const
{
    return ::FindHotSpot(owner);
}

static const TPlexaModuleRegistrar registrar(QStringLiteral("PartsHotSpot"), Catalog, [](TPlexa &app) {
    PartsHotSpotPlugin = app.Plugins().AddNew<TPartsHotSpotPlugin>(app);
});
