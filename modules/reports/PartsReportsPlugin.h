// The reports manager module: the view that lists every report the loaded
// modules offer and previews the current one, and the entry point through
// which a module shows a report it has built.
//
//     reports.ShowReport(&report);   // the caller keeps the report; the registration handed reports
#pragma once

#include <PlexaPlugin.h>
#include <TreeFramePanelWidths.h>

class TPlexa;
class TReportDocument;
class TStorage;

class TPartsReportsPlugin : public TPlexaPlugin {
public:
    // Registers the settings "LeftPanelWidth" and "TreePanelWidth".
    TPartsReportsPlugin(TPlexa &app, TStorage &storage);

    TPlexa &App() const { return FApp; }
    const TTreeFramePanelWidths &PanelWidths() const { return FPanelWidths; }

    // Shows the reports manager (created when it does not exist yet) with
    // report as its current report. The report stays its caller's; when it
    // is destroyed the manager goes back to its default report. False when
    // no view could be shown or the report could not be prepared (the user
    // has seen why).
    bool ShowReport(TReportDocument *report) const;

private:
    TPlexa &FApp;
    TTreeFramePanelWidths FPanelWidths;
};

// The module's plug-in, once the module is registered.
extern TPartsReportsPlugin *PartsReportsPlugin;
