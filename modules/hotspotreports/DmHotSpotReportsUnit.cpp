/*
 * Runs the drawing report, the parts list and the two combined for one catalogue item. The six
 * action handlers differ only in the arguments they give to Run, which finds the item, drops
 * remembered query results, loads the picture if the report has one, sets the item variable and
 * shows the report. The combined report is built from the same two report objects, so a picture
 * put into FImage appears in both.
 */
#include "DmHotSpotReportsUnit.h"

#include <DmPartsBaseUnit.h>
#include <EnvUnit.h>
#include <GuiEdge.h>
#include <HotSpotDrawingReader.h>
#include <HotSpotViewPicture.h>
#include <KBusy.h>
#include <PartsHotSpotPlugin.h>
#include <PartsReportsPlugin.h>
#include <ReportDocument.h>

#include <QImage>

TDmHotSpotReports *DmHotSpotReports = nullptr;

namespace {

const QString ItemVariable = QStringLiteral("ID_DICTREE");
const QString ImageObject = QStringLiteral("Image");

TReportTemplate Template(const QString &name)
{
    return TReportTemplate::FromFile(QStringLiteral(":/PartsHotSpotReports/%1.json").arg(name));
}

} // namespace

TDmHotSpotReports::TDmHotSpotReports(TPartsHotSpotPlugin &drawings, TPartsReportsPlugin &reports,
                                     QObject *parent)
    : QObject(parent),
      FDrawings(drawings),
      FReports(reports),
      FImage(new TReport(Template(QStringLiteral("Image")), &FSource, this)),
      FSpec(new TReport(Template(QStringLiteral("PartsList")), &FSource, this)),
      FImageAndSpec(
          new TCompositeReport(QStringLiteral("Иллюстрация и спецификация"), TReportZoom::TwoPages, this))
{
    setObjectName(QStringLiteral("DmHotSpotReports"));
    // DataModuleCreate.
    FImageAndSpec->Add(FImage);
    // The order of adding puts the drawing before the parts list.
    FImageAndSpec->Add(FSpec);
}

TDmHotSpotReports::~TDmHotSpotReports() = default;

void TDmHotSpotReports::PrepImage(int item)
{
    QImage image;
    THotSpotDrawingData drawing;
    TBusyOperation busy;
    // The conditions run in order: the read was not interrupted, the item has a drawing, and its
    // picture decodes. If one fails, an empty image is set below, so the drawing of an earlier run
    // does not stay in the report.
    if (!ReadDrawingPicture(busy, item, drawing) || !drawing.drawing
        || !DecodeDrawingPicture(drawing.drawing->picture, image))
        image = QImage();
    FImage->SetPicture(ImageObject, image);
}

// The result tells whether the action was handled, not whether a report appeared: a cancelled
// dialog leaves item at 0 and gives true, while a quick report without a current item gives false.
// Once the report is shown, ShowReport decides the result.
bool TDmHotSpotReports::Run(TReportDocument &report, bool withImage, Choice choice)
{
    bool done = false;
    RunAtGuiEdge([&] {
        int item = 0;
        if (choice == Choice::Dialog) {
            item = FDrawings.FindHotSpot();
            done = true;
        } else {
            const TEnvInteger &current = FDrawings.CatItem();
            if (!current.Assigned())
                return;
            item = current.Value();
            done = true;
        }
        if (item == 0)
            return;
        // Each run reads the catalogue anew.
        FSource.Forget();
        // The picture is no query result but is placed in the report beforehand, so this has to
        // precede ShowReport. The parts list alone has no picture and skips the work.
        if (withImage)
            PrepImage(item);
        report.SetVariable(ItemVariable, item);
        done = FReports.ShowReport(&report);
    });
    return done;
}

bool TDmHotSpotReports::DoImage(TPlexa &, QObject *)
{
    return Run(*FImage, true, Choice::Dialog);
}

bool TDmHotSpotReports::DoSpec(TPlexa &, QObject *)
{
    return Run(*FSpec, false, Choice::Dialog);
}

bool TDmHotSpotReports::DoImageAndSpec(TPlexa &, QObject *)
{
    return Run(*FImageAndSpec, true, Choice::Dialog);
}

bool TDmHotSpotReports::DoImageFast(TPlexa &, QObject *)
{
    return Run(*FImage, true, Choice::CurrentItem);
}

bool TDmHotSpotReports::DoSpecFast(TPlexa &, QObject *)
{
    return Run(*FSpec, false, Choice::CurrentItem);
}

bool TDmHotSpotReports::DoImageAndSpecFast(TPlexa &, QObject *)
{
    return Run(*FImageAndSpec, true, Choice::CurrentItem);
}
