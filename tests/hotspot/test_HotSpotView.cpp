// The drawing widget: scale arithmetic, scroll limits, hit testing, the
// current hot spot and its events, mouse and wheel, tooltips, drawing.
#include "HotSpotTestData.h"
#include "HotSpotViewUnit.h"
#include "KDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

constexpr int Pic = 5;
constexpr int OtherPic = 6;
constexpr int BrokenPic = 7;

class HotSpotView : public ::testing::Test {
protected:
    HotSpotView()
    {
        source.drawings[Pic] = {EncodePicture(MakeDrawing(QSize(400, 300)), PictureFormat::Gif),
                                QStringLiteral("Двигатель"), QStringLiteral("Сборка двигателя")};
        // Callouts overlap each other and the first link.
        source.hotSpots[Pic] = {
            {11, 0, 100, 100, 200, 150, QStringLiteral("1")},
            {12, 0, 150, 120, 250, 170, QStringLiteral("2")},
            {13, 0, 0, 0, 20, 20, QStringLiteral("3")},
            {21, 77, 180, 130, 300, 200, QStringLiteral("4")},
            {22, 78, 300, 220, 360, 260, QStringLiteral("5")},
        };
        // Only hot spot 11 has details; the others get an empty list from the source.
        source.details[11] = {{QStringLiteral("1234-5678-90A"), QStringLiteral("Болт")},
                              {QStringLiteral("1234-5678-91"), QStringLiteral("Шайба")}};
        view.SetSource(&source);
        view.SetOnSelect([this](THotSpotView *sender, THotSpot *spot) {
            EXPECT_EQ(sender, &view);
            // No hot spot is recorded as -1, the same value CurHotSpotID gives for none.
            selected.push_back(spot ? spot->id : -1);
        });
    }

    // The drawing at 100 percent in a view exactly as large as the picture
    // with its margins: screen point = picture point + 10.
    void LoadAtFullSize(int picId = Pic)
    {
        // With autofit off the scale stays at 100 percent. The margin is 10 pixels on each side,
        // so a picture of 400 by 300 fills 420 by 320 and nothing can scroll.
        view.SetAutofit(false);
        view.resize(420, 320);
        view.Load(picId);
    }

    void Press(Qt::MouseButton button, QPoint pos)
    {
        // Sent straight to the widget and handled before sendEvent returns, so a test can check
        // the outcome on its next line, even when the view is not shown.
        QMouseEvent event(QEvent::MouseButtonPress, pos, view.mapToGlobal(pos), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }

    void Move(QPoint pos, Qt::MouseButtons buttons)
    {
        // A move has no button of its own; the buttons held down go into the state argument, which
        // is how a drag differs from hovering.
        QMouseEvent event(QEvent::MouseMove, pos, view.mapToGlobal(pos), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }

    void Wheel(int delta)
    {
        const QPointF pos(50, 50);
        // The delta is the vertical angle, where 120 is one notch of an ordinary wheel.
        QWheelEvent event(pos, view.mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &event);
    }

    // Declared before view and so destroyed after it, because the view keeps a pointer to the
    // source.
    TMemoryHotSpotSource source;
    THotSpotView view;
    std::vector<int> selected;
};

TEST_F(HotSpotView, LoadsTheDrawingAndBothKindsOfHotSpot)
{
    LoadAtFullSize();
    EXPECT_EQ(view.Picture().size(), QSize(400, 300));
    EXPECT_EQ(view.Caption(), QStringLiteral("Двигатель"));
    EXPECT_EQ(view.Description(), QStringLiteral("Сборка двигателя"));
    ASSERT_EQ(view.Callouts().Count(), 3);
    // Rows whose line is not 0 become links, here 21 and 22; the other three are callouts, kept in
    // position order.
    ASSERT_EQ(view.Links().Count(), 2);
    EXPECT_EQ(view.Callouts().Items(1)->id, 12);
    EXPECT_EQ(view.Links().Items(0)->line, 77);
    EXPECT_EQ(view.Callouts().Items(0)->colour, THotSpotView::CalloutColour);
    EXPECT_EQ(view.Links().Items(0)->colour, THotSpotView::LinkColour);
    EXPECT_EQ(view.CurHotSpotID(), -1);

    // A key without a row empties the view and keeps caption and description.
    view.Load(999);
    EXPECT_TRUE(view.Picture().isNull());
    EXPECT_EQ(view.Callouts().Count() + view.Links().Count(), 0);
    EXPECT_EQ(view.Caption(), QStringLiteral("Двигатель"));
}

TEST_F(HotSpotView, LargeJpegShownFittedIsDecodedNoLargerUntilZoomedPastIt)
{
    const QImage drawing = MakeDrawing(QSize(1600, 1200));
    source.drawings[OtherPic] = {EncodePicture(drawing, PictureFormat::Jpeg), QString(), QString()};
    // BrokenPic serves only as a second key here; its GIF decodes normally.
    source.drawings[BrokenPic] = {EncodePicture(drawing, PictureFormat::Gif), QString(), QString()};
    view.resize(420, 320);
    view.show();
    QCoreApplication::processEvents();

    // fitted at 25 percent: a quarter of the picture's pixels each way
    view.Load(OtherPic);
    // The margins leave 400 by 300 pixels: 400 * 100 / 1600 and 300 * 100 / 1200 both give 25.
    EXPECT_EQ(view.Scale(), 25);
    EXPECT_EQ(view.PictureSize(), QSize(1600, 1200));
    EXPECT_EQ(view.Picture().size(), QSize(400, 300));
    // zoomed past it, the picture is decoded whole
    view.SetScale(50);
    EXPECT_EQ(view.Picture().size(), QSize(1600, 1200));

    // shrunk by hand, a little: the next step of the decoder that is no smaller
    view.SetAutofit(false);
    view.SetScale(40);
    view.Load(OtherPic);
    // 40 percent needs 640 by 480 pixels. A quarter of the picture, 400 by 300, is too small, so
    // the half is taken.
    EXPECT_EQ(view.Picture().size(), QSize(800, 600));
    // at full size, and for other formats, the picture is decoded whole
    view.SetScale(100);
    view.Load(OtherPic);
    EXPECT_EQ(view.Picture().size(), QSize(1600, 1200));
    view.SetScale(25);
    view.Load(BrokenPic);
    EXPECT_EQ(view.Picture().size(), QSize(1600, 1200));
}

TEST_F(HotSpotView, UndecodablePictureIsReportedOnceAndShowsNothing)
{
    source.drawings[BrokenPic] = {QByteArray("not a picture at all"), QStringLiteral("Рама"), QString()};
    // The drawing has hot spots on purpose: the check below shows that they are dropped along with
    // the picture.
    source.hotSpots[BrokenPic] = source.hotSpots[Pic];
    QStringList errors;
    const TDialogAnswererScope answer([&errors](const DialogRequest &request) {
        EXPECT_EQ(request.type, mtError);
        errors.append(request.text);
        return int(mrOk);
    });
    LoadAtFullSize(BrokenPic);
    EXPECT_EQ(errors, QStringList {QStringLiteral("Изображение неподдерживаемого формата!")});
    EXPECT_TRUE(view.Picture().isNull());
    EXPECT_EQ(view.Callouts().Count() + view.Links().Count(), 0);
    EXPECT_EQ(view.Caption(), QStringLiteral("Рама"));
    // The failure must not leave the view in its updating state.
    EXPECT_FALSE(view.IsUpdating());
}

TEST_F(HotSpotView, ScaleIsClampedAndStepsAsSpecified)
{
    LoadAtFullSize();
    // The steps start from a scale set by hand, which is held between 25 and 400; a step at either
    // limit changes nothing.
    const struct {
        int from;
        void (THotSpotView::*step)();
        int to;
    } steps[] = {
        {100, &THotSpotView::ZoomIn_small, 108}, {100, &THotSpotView::ZoomOut_small, 92},
        {100, &THotSpotView::ZoomIn, 133},       {100, &THotSpotView::ZoomOut, 75},
        {400, &THotSpotView::ZoomIn, 400},       {25, &THotSpotView::ZoomOut_small, 25},
    };
    for (const auto &s : steps) {
        view.SetScale(s.from);
        (view.*s.step)();
        EXPECT_EQ(view.Scale(), s.to) << "from " << s.from;
    }
    for (const auto &[asked, got] : {std::pair {1000, 400}, {10, 25}, {401, 400}, {24, 25}, {-5, 25}}) {
        view.SetScale(asked);
        EXPECT_EQ(view.Scale(), got) << asked;
    }
}

TEST_F(HotSpotView, SettingTheScaleEndsAutofitUnlessNothingChanges)
{
    view.resize(420, 320);
    view.Load(Pic);
    ASSERT_TRUE(view.Autofit());
    // The room between the margins is exactly the size of the picture, so the fitted scale is 100.
    EXPECT_EQ(view.Scale(), 100);
    // Asking for the scale already in force counts as no change, so autofit stays on. The zoom
    // step below does change it and switches autofit off.
    view.SetScale(100);
    EXPECT_TRUE(view.Autofit());
    view.ZoomIn();
    EXPECT_FALSE(view.Autofit());
    EXPECT_TRUE(view.IsFastMode());
    view.ZoomFit();
    EXPECT_TRUE(view.Autofit());
    EXPECT_EQ(view.Scale(), 100);
    // Switching autofit off keeps the scale it had reached.
    view.SetAutofit(false);
    EXPECT_FALSE(view.Autofit());
    EXPECT_EQ(view.Scale(), 100);
}

TEST_F(HotSpotView, AutofitGoesBeyondTheClampsBothWays)
{
    source.drawings[OtherPic] = {EncodePicture(MakeDrawing(QSize(50, 40)), PictureFormat::Bmp), QString(),
                                 QString()};
    view.resize(800, 600);
    view.Load(OtherPic);
    // min(780 * 100 / 50, 580 * 100 / 40)
    EXPECT_EQ(view.GetFitScale(), 1450);
    EXPECT_EQ(view.Scale(), 1450);

    source.drawings[OtherPic] = {EncodePicture(MakeDrawing(QSize(4000, 3000)), PictureFormat::Bmp), QString(),
                                 QString()};
    view.resize(420, 320);
    view.Load(OtherPic);
    // 400 * 100 / 4000 is 10, below the lower limit of 25. The next step by hand is clamped again
    // and so jumps to 25.
    EXPECT_EQ(view.Scale(), 10);
    view.ZoomIn();
    EXPECT_EQ(view.Scale(), 25);
    view.ZoomFit();
    EXPECT_TRUE(view.Autofit());
    EXPECT_EQ(view.Scale(), 10);
}

TEST_F(HotSpotView, EmptyViewFitsAtHundredAndDrawsWhite)
{
    view.resize(120, 80);
    // Nothing has been loaded, so there is no picture size to divide by and the fitted scale falls
    // back to 100.
    view.Redraw();
    EXPECT_EQ(view.GetFitScale(), 100);
    const QImage shot = view.grab().toImage();
    for (const QPoint p : {QPoint(0, 0), QPoint(60, 40), QPoint(119, 79)})
        EXPECT_EQ(shot.pixel(p), qRgb(255, 255, 255));
}

TEST_F(HotSpotView, TinyViewNeverDividesByZero)
{
    view.resize(420, 320);
    view.Load(Pic);
    // With margins of 10, a view of 20 by 20 has no room left for the picture and smaller views
    // have less than none, so a plain fit would come to 0 or below. The scale must stay at 1 or
    // more for the conversions that divide by it.
    for (const QSize size : {QSize(20, 20), QSize(5, 5), QSize(1, 1), QSize(0, 0)}) {
        view.resize(size);
        view.Redraw();
        EXPECT_GE(view.Scale(), 1) << size.width();
        EXPECT_GE(view.GetVi(10), 0);
        // At none of these sizes may the point hit a hot spot, although the picture and its hot
        // spots are loaded.
        EXPECT_EQ(view.GetHotSpotByPos(3, 3), nullptr);
        view.ZoomOut_small();
        view.ZoomFit();
        Wheel(120);
        (void)view.grab();
    }
}

TEST_F(HotSpotView, ZoomKeepsTheMiddleInPlaceRoundingHalvesToEven)
{
    source.drawings[OtherPic] = {EncodePicture(MakeDrawing(QSize(1000, 800)), PictureFormat::Bmp), QString(),
                                 QString()};
    // The middle of a 201 pixel view is 100.5: at twice the scale 201 - 100.5 = 100.5, rounded to 100;
    // in a 203 pixel view 101.5 goes to 102.
    for (const auto &[width, offset] : {std::pair {201, 100}, {203, 102}, {200, 100}}) {
        // Autofit and scale are reset on each pass, because the pass before has left its own
        // values behind.
        view.SetAutofit(false);
        view.SetScale(100);
        view.resize(width, 150);
        view.Load(OtherPic);
        view.SetPosX(0);
        view.SetPosY(0);
        view.SetScale(200);
        EXPECT_EQ(view.HorzOffset(), offset) << width;
        // The middle of the 150 pixel height is 75, and at twice the scale 150 - 75 = 75.
        EXPECT_EQ(view.VertOffset(), 75);
        // Halving the scale again must return to the start: with a width of 201, (100 + 100.5) / 2
        // - 100.5 is -0.25, which rounds to 0.
        view.SetScale(100);
        EXPECT_EQ(view.HorzOffset(), 0) << width;
    }
}

TEST_F(HotSpotView, ScrollsBetweenZeroAndContentLessViewWhenSmall)
{
    source.drawings[OtherPic] = {EncodePicture(MakeDrawing(QSize(1000, 800)), PictureFormat::Bmp), QString(),
                                 QString()};
    view.SetAutofit(false);
    view.resize(200, 150);
    view.Load(OtherPic);
    // Content 1020 x 820.
    const struct {
        int x, y, wantX, wantY;
    } cases[] = {{-50, -1, 0, 0}, {300, 200, 300, 200}, {5000, 5000, 820, 670}, {820, 670, 820, 670}};
    // The largest offsets are 1020 - 200 = 820 and 820 - 150 = 670. Values beyond either end are
    // pulled back to it, and the end itself is allowed.
    for (const auto &c : cases) {
        view.SetPosX(c.x);
        view.SetPosY(c.y);
        EXPECT_EQ(view.HorzOffset(), c.wantX) << c.x;
        EXPECT_EQ(view.VertOffset(), c.wantY) << c.y;
    }
    // The position is where the picture's left edge lies in the view: the margin less the offset.
    EXPECT_EQ(view.GetPosX(), 10 - 820);
}

TEST_F(HotSpotView, CentresWhenLargeAndIgnoresScrolling)
{
    source.drawings[OtherPic] = {EncodePicture(MakeDrawing(QSize(401, 300)), PictureFormat::Bmp), QString(),
                                 QString()};
    view.SetAutofit(false);
    view.resize(800, 600);
    view.Load(OtherPic);
    // (421 - 800) / 2 truncates toward zero.
    EXPECT_EQ(view.HorzOffset(), -189);
    // The height gives (320 - 600) / 2 = -140. A negative offset is how content smaller than the
    // view is centred, and setting a position does not change it.
    EXPECT_EQ(view.VertOffset(), -140);
    view.SetPosX(30);
    view.SetPosY(-500);
    EXPECT_EQ(view.HorzOffset(), -189);
    EXPECT_EQ(view.VertOffset(), -140);
    // The margin of 10 less the offset of -189.
    EXPECT_EQ(view.GetPosX(), 199);
}

TEST_F(HotSpotView, HitTestingTakesLeftAndTopEdgesAndPrefersCallouts)
{
    LoadAtFullSize();
    const struct {
        int x, y; // picture point
        int id; // -1: none
    } cases[] = {
        {100, 100, 11}, // left and top edges are inside
        {199, 149, 11}, {200, 100, -1}, // right edge is outside
        {150, 150, 12}, // bottom edge of 11, inside 12
        {160, 130, 11}, // two callouts: the first in position order
        {190, 140, 11}, // two callouts and a link
        {220, 160, 12}, // a callout over a link, though links are drawn on top
        {260, 180, 21}, {300, 220, 22}, {360, 240, -1}, {0, 0, 13}, {-1, 5, -1}, // in the margin
    };
    // The table holds picture points, and adding the margin of 10 makes them view points. The
    // order of search decides overlaps: (190, 140) lies in 11, 12 and 21 and gives 11, the first
    // callout; (220, 160) lies in 12 and 21 and gives the callout.
    for (const auto &c : cases) {
        const THotSpot *spot = view.GetHotSpotByPos(c.x + 10, c.y + 10);
        EXPECT_EQ(spot ? spot->id : -1, c.id) << c.x << "," << c.y;
    }
    // At 400 percent a point a screen pixel left of the picture is still outside.
    view.SetScale(400);
    view.SetPosX(0);
    view.SetPosY(0);
    // The point is a quarter of a picture pixel left of the edge. Rounded toward zero it would
    // become 0 and fall inside hot spot 13.
    EXPECT_EQ(view.GetHotSpotByPos(9, 12), nullptr);
    ASSERT_NE(view.GetHotSpotByPos(10, 12), nullptr);
    EXPECT_EQ(view.GetHotSpotByPos(10, 12)->id, 13);
    // Hot spot 13 is 20 pixels wide, so 80 on the screen: 79 is the last one inside and 80 is
    // already outside.
    EXPECT_EQ(view.GetHotSpotByPos(10 + 79, 12)->id, 13);
    EXPECT_EQ(view.GetHotSpotByPos(10 + 80, 12), nullptr);
}

TEST_F(HotSpotView, SelectingRaisesOneEventPerChangeAndRecolours)
{
    LoadAtFullSize();
    view.SetCurHotSpotID(11);
    // Selecting the current hot spot again raises no event.
    view.SetCurHotSpotID(11);
    EXPECT_EQ(selected, std::vector<int> {11});
    EXPECT_EQ(view.CurHotSpot()->colour, THotSpotView::CurrentColour);

    view.SetCurHotSpotID(21);
    // The hot spot left behind gets back the colour of its own kind.
    EXPECT_EQ(view.Callouts().Find(11)->colour, THotSpotView::CalloutColour);
    EXPECT_EQ(view.Links().Find(21)->colour, THotSpotView::CurrentColour);
    view.SetCurHotSpotID(999); // unknown: none
    EXPECT_EQ(view.Links().Find(21)->colour, THotSpotView::LinkColour);
    EXPECT_EQ(view.CurHotSpotID(), -1);
    EXPECT_EQ(view.CurHotSpot(), nullptr);
    // Nothing is current any more, so neither this call nor the unknown id after it is a change;
    // the list ends with a single -1.
    view.SetCurHotSpotID(-1);
    view.SetCurHotSpotID(12345);
    EXPECT_EQ(selected, (std::vector<int> {11, 21, -1}));
}

TEST_F(HotSpotView, ReloadingForgetsTheCurrentHotSpot)
{
    LoadAtFullSize();
    view.SetCurHotSpotID(12);
    view.Load(Pic);
    EXPECT_EQ(view.CurHotSpotID(), -1);
    EXPECT_EQ(view.CurHotSpot(), nullptr);
    view.SetCurHotSpotID(12);
    // Loading clears the current hot spot without an event, as no -1 stands between the two
    // entries. Selecting 12 afterwards counts as a change again.
    EXPECT_EQ(selected, (std::vector<int> {12, 12}));
    EXPECT_EQ(view.Callouts().Find(12)->colour, THotSpotView::CurrentColour);
}

TEST_F(HotSpotView, ClicksSelectFollowLinksOrClear)
{
    LoadAtFullSize();
    // View point (110, 110) is picture point (100, 100), the corner of hot spot 11.
    Press(Qt::LeftButton, QPoint(110, 110));
    EXPECT_EQ(view.CurHotSpotID(), 11);

    // No link handler: a link is selected like a callout.
    Press(Qt::LeftButton, QPoint(320, 240));
    EXPECT_EQ(view.CurHotSpotID(), 22);

    std::vector<int> followed;
    view.SetOnLink([&followed](THotSpotView *, THotSpot *link) { followed.push_back(link->line); });
    // Picture point (270, 190) lies in link 21. With a handler set, the link is passed to it and
    // the current hot spot stays 22.
    Press(Qt::LeftButton, QPoint(280, 200));
    EXPECT_EQ(followed, std::vector<int> {77});
    EXPECT_EQ(view.CurHotSpotID(), 22);

    Press(Qt::LeftButton, QPoint(400, 20)); // empty space
    EXPECT_EQ(view.CurHotSpotID(), -1);
    EXPECT_EQ(selected, (std::vector<int> {11, 22, -1}));

    Press(Qt::RightButton, QPoint(110, 110)); // the right button only pans
    EXPECT_EQ(view.CurHotSpotID(), -1);
}

TEST_F(HotSpotView, RightDragPansAndWheelZooms)
{
    source.drawings[OtherPic] = {EncodePicture(MakeDrawing(QSize(1000, 800)), PictureFormat::Bmp), QString(),
                                 QString()};
    view.SetAutofit(false);
    view.resize(200, 150);
    view.Load(OtherPic);
    view.SetPosX(100);
    view.SetPosY(100);
    Press(Qt::RightButton, QPoint(50, 50));
    Move(QPoint(20, 30), Qt::RightButton);
    // The picture follows the mouse: 30 to the left and 20 up raise the offsets from 100 to 130
    // and 120.
    EXPECT_EQ(view.HorzOffset(), 130);
    EXPECT_EQ(view.VertOffset(), 120);
    EXPECT_TRUE(view.IsFastMode());
    EXPECT_EQ(view.cursor().shape(), Qt::SizeAllCursor);
    Move(QPoint(500, 500), Qt::RightButton);
    // The drag far to the right and down would make both offsets negative, so they stop at 0.
    EXPECT_EQ(view.HorzOffset(), 0);
    EXPECT_EQ(view.VertOffset(), 0);

    Wheel(-120); // towards the user
    EXPECT_EQ(view.Scale(), 108);
    Wheel(120);
    EXPECT_EQ(view.Scale(), 100);
    // Two halves add up to one notch: the first changes nothing but is kept, and the second
    // completes the 120 and zooms in one step.
    Wheel(-60); // half a notch of a fine wheel
    EXPECT_EQ(view.Scale(), 100);
    Wheel(-60);
    EXPECT_EQ(view.Scale(), 108);
}

TEST_F(HotSpotView, HoverShowsTheDetailsFetchedOnce)
{
    LoadAtFullSize();
    Move(QPoint(120, 115), Qt::NoButton);
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
    // Two spaces separate number and name, and CR LF separates the details.
    EXPECT_EQ(view.toolTip(), QStringLiteral("1234-5678-90A  Болт\r\n1234-5678-91  Шайба"));
    Move(QPoint(125, 115), Qt::NoButton);
    // The second move stays on hot spot 11 and is answered from what the first one fetched.
    EXPECT_EQ(source.detailQueries[11], 1);

    // A hot spot without details is asked once too.
    for (int i = 0; i < 3; ++i)
        Move(QPoint(240 + i, 165), Qt::NoButton);
    // Picture points (230, 155) to (232, 155) lie in callout 12 and also in link 21; the callout
    // is the one asked about. Its empty answer is remembered like any other.
    EXPECT_EQ(source.detailQueries[12], 1);
    EXPECT_TRUE(view.toolTip().isEmpty());

    Move(QPoint(400, 20), Qt::NoButton);
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(view.toolTip().isEmpty());
}

TEST_F(HotSpotView, HoverSurvivesAFailingSourceAndAsksAgain)
{
    LoadAtFullSize();
    source.detailsFail = true;
    // The source throws during this move. The exception must not leave the event handler, and the
    // cursor still shows that a hot spot was hit.
    Move(QPoint(120, 115), Qt::NoButton);
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(view.toolTip().isEmpty());
    source.detailsFail = false;
    Move(QPoint(121, 115), Qt::NoButton);
    // One failed and one successful query: a failure is not remembered as an empty answer.
    EXPECT_EQ(source.detailQueries[11], 2);
    EXPECT_FALSE(view.toolTip().isEmpty());
}

TEST_F(HotSpotView, TooltipShowsTheDetailsOfTheHotSpotUnderTheMouse)
{
    LoadAtFullSize();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QPoint pos(120, 115);
    QHelpEvent help(QEvent::ToolTip, pos, view.mapToGlobal(pos));
    QCoreApplication::sendEvent(&view, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    // The text shown has plain line feeds, while the toolTip property separates the details with
    // CR LF.
    EXPECT_EQ(QToolTip::text(), QStringLiteral("1234-5678-90A  Болт\n1234-5678-91  Шайба"));
    QToolTip::hideText();
}

TEST_F(HotSpotView, TakesTheFocusWhileTheMouseIsInsideAndGivesItBack)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    auto *hotSpots = new THotSpotView(&window);
    layout->addWidget(edit);
    layout->addWidget(hotSpots);
    window.show();
    window.activateWindow();
    // Keyboard focus is only given inside an active window, so the test waits for that before it
    // sets the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), hotSpots->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(hotSpots, &enter);
    EXPECT_TRUE(hotSpots->hasFocus());
    // Leaving returns the focus to the widget that had it before the mouse came in.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(hotSpots, &leave);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(HotSpotView, DrawsLinksOverCalloutsAndTheCurrentInRed)
{
    LoadAtFullSize();
    view.SetCurHotSpotID(22);
    const QImage shot = view.grab().toImage();
    const auto at = [&shot](int x, int y) { return shot.pixel(x + 10, y + 10); };
    EXPECT_EQ(at(105, 140), qRgb(204, 204, 255)); // callout fill
    EXPECT_EQ(at(240, 190), qRgb(204, 229, 204)); // link fill, also over callout 12
    // The point lies in 11, 12 and 21 and shows the plain link fill, so the fills are opaque and
    // do not mix.
    EXPECT_EQ(at(190, 140), qRgb(204, 229, 204)); // over both callouts
    EXPECT_EQ(at(355, 225), qRgb(255, 204, 204)); // the current link
    EXPECT_EQ(at(100, 125), qRgb(0, 0, 255)); // callout frame
    // The right edge at x = 360 is drawn as part of the frame, although hit testing counts it as
    // outside.
    EXPECT_EQ(at(360, 240), qRgb(255, 0, 0)); // current frame
    EXPECT_EQ(at(-5, -5), qRgb(255, 255, 255)); // margin
}

TEST_F(HotSpotView, SavesOnlyChangedRectangles)
{
    LoadAtFullSize();
    view.Save();
    // With no rectangle changed the source is not called at all, not even with an empty list.
    EXPECT_TRUE(source.saved.empty());
    THotSpot *spot = view.Links().Find(22);
    // Rectangle and flag are set by hand here; it is the flag that makes Save pick the hot spot.
    spot->left = 310;
    spot->changed = true;
    view.Save();
    ASSERT_EQ(source.saved.size(), 1u);
    ASSERT_EQ(source.saved[0].size(), 1u);
    EXPECT_EQ(source.saved[0][0].id, 22);
    EXPECT_EQ(source.saved[0][0].x1, 310);
    EXPECT_EQ(source.saved[0][0].y2, 260);
    // The first saving has cleared the flag, so saving again writes nothing.
    view.Save();
    EXPECT_EQ(source.saved.size(), 1u);
}

} // namespace
