// What the drawing view's tests share: the sample catalogue with drawings,
// a view controller like the main window's, and the drawing view itself.
//
// Besides the sample (FbTestSample.h) the catalogue holds:
//   drawing 1 (item 4): a GIF, callouts 1 (details 1 in options 20 and 21,
//     then detail 3) and 2 (detail 2), link 3 to line 5 (item 5);
//   drawing 4 (line 5, item 5): a JPEG, callout 5 (detail 2), description on
//     two lines.
#pragma once

#include <FbTestDatabase.h>
#include <KDialogs.h>
#include <PlexaUnit.h>
#include <TestPrinters.h>
#include <ViewTestSupport.h>

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QTreeWidgetItem;
class TFbTestRelay;
class TFrmPartsHotSpot;
class THotSpotView;

namespace HotSpotViewSample {
inline constexpr int HeadPicture = 4;
inline constexpr int HeadCallout = 5;
inline constexpr int LinerCallout = 1;
inline constexpr int RingCallout = 2;
inline constexpr int HeadLink = 3;
} // namespace HotSpotViewSample

// The drawing view's module registered, message boxes and dialogs going to
// Answer (which fails the test unless replaced), and a catalogue opened with
// Open: connected through the database module, the tree model loaded, the
// action tree built and the shared values cleared.
class THotSpotViewFixture : public ::testing::Test {
protected:
    THotSpotViewFixture();
    ~THotSpotViewFixture() override;

    void Open(const QString &databasePath);
    // The same through a relay: databasePath is a file of the test server's.
    void Open(const TFbTestRelay &relay, const QString &databasePath);
    // Releases the views and disconnects; a fixture that owns the database
    // file closes before the file goes.
    void Close();

    // The drawing view, shown through the controller.
    TFrmPartsHotSpot &ShowView();
    // Shows the view on the drawing of catalogue item itemId.
    TFrmPartsHotSpot &ShowItem(int itemId);

    // A click on the middle of hot spot id of the widget.
    static void ClickHotSpot(THotSpotView &view, int id);
    // The row of the parts list with exactly that text.
    static QTreeWidgetItem *Row(const TFrmPartsHotSpot &view, const QString &text);
    // A click on a row of the parts list, as the mouse does it.
    static void ClickRow(const TFrmPartsHotSpot &view, QTreeWidgetItem *row);
    // The property panel's value rows.
    static QStringList PanelValues(const TFrmPartsHotSpot &view);

    TTestViewController Controller {QSize(1100, 650)};
    std::function<int(const DialogRequest &)> Answer;

private:
    // The rest of opening, once connected.
    void Opened();

    TDialogAnswererScope FAnswerer {[this](const DialogRequest &request) { return Answer(request); }};
};

// The sample catalogue with drawings (above).
class THotSpotViewTest : public THotSpotViewFixture {
protected:
    THotSpotViewTest();
    ~THotSpotViewTest() override { Close(); }

    TFbTestDatabase Db;
};
