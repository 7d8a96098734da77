/*
 * Runs the drawing view for tests against a catalogue file, on the application's own global
 * modules and a test controller. Both forms of Open connect the database module and end in Opened,
 * which resets what an earlier test may have left in the plug-ins and loads the trees; ShowItem
 * then sets the current item and has the controller show the view. The remaining helpers click and
 * read that view as a user would. Close takes everything down again and has to run while the
 * database file still exists.
 */
#include "HotSpotViewTestSupport.h"

#include <BasketLine.h>
#include <DetailPropList.h>
#include <DmPartsBaseUnit.h>
#include <EnvPartsTreeUnit.h>
#include <EnvUnit.h>
#include <FbTestRelay.h>
#include <FbTestSample.h>
#include <FbTestServer.h>
#include <FrmPartsHotSpotUnit.h>
#include <HotSpotTestData.h>
#include <HotSpotViewUnit.h>
#include <PartsBaseUnit.h>
#include <PartsHotSpotViewUnit.h>
#include <PartsTreeFramePlugin.h>
#include <RegStorageUnit.h>

#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <stdexcept>

using namespace FbTestSample;
using namespace HotSpotViewSample;

THotSpotViewFixture::THotSpotViewFixture()
{
    // Dialogs reach this function through FAnswerer, which looks up Answer at each request, so a
    // test can replace it at any time.
    Answer = [](const DialogRequest &request) {
        ADD_FAILURE() << "unexpected dialog: " << request.text.toStdString();
        return static_cast<int>(mrCancel);
    };
}

THotSpotViewFixture::~THotSpotViewFixture()
{
    Close();
}

void THotSpotViewFixture::Open(const QString &databasePath)
{
    DmPartsBase()->Connect(QString(), databasePath, QStringLiteral("SYSDBA"), QString());
    Opened();
}

void THotSpotViewFixture::Open(const TFbTestRelay &relay, const QString &databasePath)
{
    const TFbTestServer &server = TFbTestServer::Instance();
    // The address is the relay's but the user and password are the server's, so the traffic passes
    // through the relay, which can count it.
    DmPartsBase()->Connect(relay.Server(), databasePath, server.User(), server.Password());
    Opened();
}

void THotSpotViewFixture::Opened()
{
    TPartsHotSpotViewPlugin &plugin = *PartsHotSpotViewPlugin;
    // The plug-in outlives a single test, so its values are cleared and marked as not assigned
    // before the next one reads them.
    for (TEnvInteger *value : {&plugin.CatItem(), &plugin.Detail(), &plugin.HotSpot()}) {
        value->SetValue(0);
        value->SetAssigned(false);
    }
    plugin.Details().SetValue({});
    PartsTreeFramePlugin->PartsTree().Root().Reload();
    Catalog->Actions().MakeTree();
    Catalog->SetViewController(&Controller);
}

void THotSpotViewFixture::Close()
{
    // The view goes while its controller is still attached, and the connection goes last, after
    // the views and the tree that were filled from it. Destructors of both fixture classes call
    // this, so it must bear being run twice.
    Controller.CloseView();
    Catalog->SetViewController(nullptr);
    Catalog->Views().Clear();
    PartsTreeFramePlugin->PartsTree().Root().Clear();
    DmPartsBase()->Disconnect();
}

THotSpotViewTest::THotSpotViewTest()
{
    // The rows are all written before Open, so the tree and the view read the finished catalogue.
    // Parent rows come before the rows that refer to them: picture, hot spot, then details.
    Db.LoadSample();
    Db.Exec(QStringLiteral("update picture set pic_crypt = ? where id_pic = 1"),
            {EncodePicture(MakeDrawing(QSize(200, 100)), PictureFormat::Gif)});
    Db.Exec(QStringLiteral("insert into picture (id_pic, id_dicline, pic_crypt, descr) values (?, ?, ?, ?)"),
            {HeadPicture, HeadLine, EncodePicture(MakeDrawing(QSize(160, 120), 2), PictureFormat::Jpeg),
             QStringLiteral("Головка цилиндров\r\nв сборе")});
    Db.Exec(QStringLiteral("insert into hot_spot (id_spot, id_pic, x1, y1, x2, y2, caption, pos_num)"
                           " values (?, ?, 40, 40, 70, 60, '7', 1)"),
            {HeadCallout, HeadPicture});
    Db.Exec(QStringLiteral("insert into det4spot (id_spot, id_detail, id_option, quan) values (?, ?, ?, 3)"),
            {HeadCallout, RingDetail, OptionBase});
    Db.Exec(QStringLiteral("insert into det4spot (id_spot, id_detail, id_option, quan) values (?, ?, ?, 1)"),
            {LinerCallout, HousingDetail, OptionBase});
    Open(Db.Path());
}

TFrmPartsHotSpot &THotSpotViewFixture::ShowView()
{
    auto *view = dynamic_cast<TFrmPartsHotSpot *>(Controller.ShowByClass(QStringLiteral("TFrmPartsHotSpot")));
    if (!view)
        throw std::runtime_error("the drawing view was not shown");
    return *view;
}

TFrmPartsHotSpot &THotSpotViewFixture::ShowItem(int itemId)
{
    PartsHotSpotViewPlugin->CatItem().SetValue(itemId);
    PartsHotSpotViewPlugin->CatItem().SetAssigned(true);
    return ShowView();
}

void THotSpotViewFixture::ClickHotSpot(THotSpotView &view, int id)
{
    const THotSpot *spot = view.Callouts().Find(id);
    if (!spot)
        spot = view.Links().Find(id);
    if (!spot)
        throw std::runtime_error("no such hot spot");
    // Takes the middle in picture coordinates, scales it with GetV and adds the picture's offset
    // in the widget. Callout 5, from 40,40 to 70,60, has its middle at 55,50 before scaling.
    const QPoint middle(view.GetPosX() + view.GetV((spot->left + spot->right) / 2),
                        view.GetPosY() + view.GetV((spot->top + spot->bottom) / 2));
    QTest::mouseClick(&view, Qt::LeftButton, {}, middle);
}

QTreeWidgetItem *THotSpotViewFixture::Row(const TFrmPartsHotSpot &view, const QString &text)
{
    // Walks the whole tree, child rows included, and returns the first match in column 0.
    for (QTreeWidgetItemIterator it(view.DetList()); *it; ++it) {
        if ((*it)->text(0) == text)
            return *it;
    }
    throw std::runtime_error("no such row: " + text.toStdString());
}

void THotSpotViewFixture::ClickRow(const TFrmPartsHotSpot &view, QTreeWidgetItem *row)
{
    // The rectangle is in viewport coordinates, so the click must go to the viewport and not to
    // the tree widget itself.
    const QRect rect = view.DetList()->visualItemRect(row);
    QTest::mouseClick(view.DetList()->viewport(), Qt::LeftButton, {}, rect.center());
}

QStringList THotSpotViewFixture::PanelValues(const TFrmPartsHotSpot &view)
{
    QStringList values;
    // Steps by two from the first value row, since the rows between are not value rows.
    for (int row = TDetailPropList::PositionRow; row < TDetailPropList::RowCount; row += 2)
        values << view.PropList()->Value(static_cast<TDetailPropList::ValueRow>(row));
    return values;
}
