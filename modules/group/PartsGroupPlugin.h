// PartsGroup: the index of the vehicle's groups and sub-groups, from which
// the detail search is started for a group number.
#pragma once

#include <PlexaPlugin.h>
#include <TreeFramePanelWidths.h>

class TEnvStrings;
class TPlexa;
class TStorage;

class TPartsGroupPlugin : public TPlexaPlugin {
public:
    // Registers (or joins) "Group", adds the action "PartsGroup.Show" with
    // its menu path, and the settings "LeftPanelWidth" and "TreePanelWidth".
    // Raises std::runtime_error when "Group" is held by a value of another
    // class.
    TPartsGroupPlugin(TPlexa &app, TStorage &storage);

    TPlexa &App() const { return FApp; }
    // A pending detail search: its one line is a group number.
    TEnvStrings &Group() const { return *FGroup; }
    const TTreeFramePanelWidths &PanelWidths() const { return FPanelWidths; }

private:
    TPlexa &FApp;
    TEnvStrings *FGroup;
    TTreeFramePanelWidths FPanelWidths;
};

// The module's plug-in, once the module is registered.
extern TPartsGroupPlugin *PartsGroupPlugin;
