// The drawing reports of a catalogue item: the drawing with its title block
// and description ("Иллюстрация", A4 portrait), the table of its details by
// position ("Спецификация", A4 landscape), and both in one document. Their
// queries read the item given by the report variable "ID_DICTREE".
#pragma once

#include "ReaderReportDataSource.h"

#include <QObject>

class QObject;
class TCompositeReport;
class TPlexa;
class TPartsHotSpotPlugin;
class TPartsReportsPlugin;
class TReport;
class TReportDocument;

class TDmHotSpotReports : public QObject {
    Q_OBJECT

public:
    // Reads the templates of the module's resources; raises EReportError.
    // The drawings' and the reports manager's plug-ins outlive the reports.
    TDmHotSpotReports(TPartsHotSpotPlugin &drawings, TPartsReportsPlugin &reports, QObject *parent = nullptr);
    ~TDmHotSpotReports() override;

    TReport &FrImage() const { return *FImage; }
    TReport &FrSpec() const { return *FSpec; }
    TCompositeReport &FrImageAndSpec() const { return *FImageAndSpec; }

    // The action handlers. The first three let the user choose a drawing
    // first (nothing happens when the dialog is cancelled); the quick ones
    // take "CatItem" and return false when it is not set. An error is shown
    // to the user and gives false.
    bool DoImage(TPlexa &app, QObject *sender);
    bool DoSpec(TPlexa &app, QObject *sender);
    bool DoImageAndSpec(TPlexa &app, QObject *sender);
    bool DoImageFast(TPlexa &app, QObject *sender);
    bool DoSpecFast(TPlexa &app, QObject *sender);
    bool DoImageAndSpecFast(TPlexa &app, QObject *sender);

    // Puts the item's drawing into the picture "Image" of the drawing
    // report, or empties it when the item has none or it cannot be decoded.
    void PrepImage(int item);

private:
    enum class Choice { Dialog, CurrentItem };
    bool Run(TReportDocument &report, bool withImage, Choice choice);

    TPartsHotSpotPlugin &FDrawings;
    TPartsReportsPlugin &FReports;
    TReaderReportDataSource FSource;
    TReport *FImage;
    TReport *FSpec;
    TCompositeReport *FImageAndSpec;
};

// The module's reports, once the module is registered.
extern TDmHotSpotReports *DmHotSpotReports;
