/*
 * Brings the shared search modules into a known state for each test and drives the search view as
 * a user would. The constructors all end in Connect, which opens the database, clears the current
 * item, reloads the tree and builds the actions; the destructor takes this down again. The tests
 * then get the view from ShowView, search with TypeSearch and read the outcome through Rows and
 * SettledFrame.
 */
#include "SearchTestSupport.h"

#include "DemoCatalogueFiles.h"

#include <DmPartsBaseUnit.h>
#include <EnvPartsTreeUnit.h>
#include <EnvUnit.h>
#include <FrmPartsSearchUnit.h>
#include <FrmPartsTreeFrame.h>
#include <PartsBaseUnit.h>
#include <PartsSearchModel.h>
#include <PartsSearchPlugin.h>
#include <PartsTreeFramePlugin.h>
#include <PlexaAction.h>
#include <PlexaUnit.h>
#include <TreeFramePanel.h>

#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Seed and scale of the demo catalogue that the other tests use as well, so
// that one cached file serves them all.
constexpr std::uint64_t DemoSeed = 5;
constexpr int DemoScale = 0;

} // namespace

TPartsSearchTest::TPartsSearchTest() : TPartsSearchTest(TCatalogTextColumns::Win1251) { }

TPartsSearchTest::TPartsSearchTest(TCatalogTextColumns columns)
    : Db(std::make_unique<TFbTestDatabase>(columns))
{
    Db->LoadSample();
    Connect(Db->Path());
}

TPartsSearchTest::TPartsSearchTest(const QString &path)
{
    Connect(path);
}

void TPartsSearchTest::Connect(const QString &path)
{
    // Set before anything can raise a dialog. FAnswerer looks Answer up at each request, so a test
    // replaces the reply by plain assignment.
    Answer = [](const DialogRequest &request) {
        ADD_FAILURE() << "unexpected dialog: " << request.text.toStdString();
        return static_cast<int>(mrCancel);
    };
    DmPartsBase()->Connect(QString(), path, QStringLiteral("SYSDBA"), QString());
    CatItem().SetValue(0);
    CatItem().SetAssigned(false);
    PartsTreeFramePlugin->PartsTree().Root().Reload();
    Catalog->Actions().MakeTree();
    auto *layout = new QVBoxLayout(&Host);
    layout->setContentsMargins(0, 0, 0, 0);
    Host.resize(1100, 650);
    Host.show();
}

TPartsSearchTest::~TPartsSearchTest()
{
    // The views show the tree and read through the connection, so they go first, then the tree,
    // then the connection.
    Catalog->Views().Clear();
    PartsTreeFramePlugin->PartsTree().Root().Clear();
    DmPartsBase()->Disconnect();
}

const QString &TPartsSearchTest::DemoCatalogue()
{
    // Both statics live until the program ends, so the copy is made once and its directory
    // outlasts the tests that use it.
    static const QTemporaryDir dir;
    static const QString path = DemoCatalogueCopy(DemoSeed, DemoScale, dir.path());
    return path;
}

const QString &TPartsSearchTest::SortedDemoCatalogue()
{
    static const QTemporaryDir dir;
    static const QString path =
        DemoCatalogueCopy(DemoSeed, DemoScale, dir.path(), {QStringLiteral("--sorted-places")});
    return path;
}

TEnvInteger &TPartsSearchTest::CatItem()
{
    return PartsSearchPlugin->CatItem();
}

TFrmPartsSearch &TPartsSearchTest::ShowView()
{
    auto *view = dynamic_cast<TFrmPartsSearch *>(PlexaViewClass<TFrmPartsSearch>().GetInstance(*Catalog));
    if (!view)
        throw std::runtime_error("the search view was not made");
    // A later call can get the same view again, which must not be added to the layout twice.
    // Changing the parent hides a widget, hence the show below.
    if (view->parent() != &Host) {
        view->setParent(&Host);
        Host.layout()->addWidget(view);
    }
    view->show();
    view->RefreshView();
    return *view;
}

void TPartsSearchTest::TypeSearch(TFrmPartsSearch &view, const QString &text)
{
    view.EdSearch()->setEditText(text);
    QTest::keyClick(view.EdSearch(), Qt::Key_Return);
}

QStringList TPartsSearchTest::Rows(const TFrmPartsSearch &view)
{
    QStringList rows;
    for (const TPartsSearchPlace &place : view.Results().Places())
        rows << QStringList {place.Name, place.Extra, place.Group, place.Category,
                             QString::number(place.IdDicTree)}
                    .join(QStringLiteral(" | "));
    return rows;
}

TFrmPartsTreeFrame &TPartsSearchTest::SettledFrame(const TFrmPartsSearch &view)
{
    auto *frame = view.TreeFrame()->TreePanel()->findChild<TFrmPartsTreeFrame *>();
    if (!frame)
        throw std::runtime_error("the search view has no tree frame");
    const QTimer *settle = frame->findChild<QTimer *>(QStringLiteral("ResizeSettle"));
    // Waiting runs the event loop, so the timer can fire. After 5 seconds the test is marked as
    // failed, but the frame is still returned.
    EXPECT_TRUE(QTest::qWaitFor([settle] { return !settle->isActive(); }, 5000));
    return *frame;
}

// Needs a fixture that made its own Db; the constructor taking a path leaves it null.
void TPartsSearchTest::Change(const QString &sql, const QVariantList &params)
{
    Db->Exec(sql, params);
    // Ending the open read transaction makes the next reading start a new one, which sees the
    // change.
    if (DmPartsBase()->TrRead().Active())
        DmPartsBase()->TrRead().Commit();
}
