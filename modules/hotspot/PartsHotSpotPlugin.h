// The drawing engine module: the service point through which other modules
// reach the catalogue's drawings without SQL of their own. A module's
// registration hands its parts the plug-in (drawings below).
//
//     const int pic = drawings.GetPicByItem(idDictree);   // 0: none
//     QImage image;
//     if (pic && drawings.LoadPicture(image, pic))
//         ...
//     action->SetOnCheckEnabled([&drawings](TPlexa &app) { return drawings.CheckEnvPicture(app); });
//     if (const int item = drawings.FindHotSpot())        // the find-drawing dialog
//         ...
//
// Keys are the catalogue's 32-bit keys; 0 means none in every result.
// Database errors propagate as EFbError.
#pragma once

#include <PlexaPlugin.h>

#include <QString>

#include <memory>

class QImage;
class TPreparedQueries;
class QWidget;
class TEnvInteger;
class TPlexa;

class TPartsHotSpotPlugin : public TPlexaPlugin {
public:
    // Registers (or joins) the shared value "CatItem" with app.
    explicit TPartsHotSpotPlugin(TPlexa &app);
    ~TPartsHotSpotPlugin() override;

    // The current catalogue item (id_dictree), shared as "CatItem".
    TEnvInteger &CatItem() const { return *FCatItem; }

    // The drawing (id_pic) of a catalogue item (id_dictree).
    int GetPicByItem(int itemId) const;
    // The drawing (id_pic) of a dictionary line (id_dicline).
    int GetPicByDicline(int lineId) const;
    // A catalogue item (id_dictree) that shows a dictionary line. Where the
    // line stands at several places, the one nearest nearItem wins: under its
    // root, below the deepest ancestor they share (none: the first found).
    int GetItemByDicline(int lineId, int nearItem = 0) const;

    // Reads drawing picId and decodes its picture (GIF, JPEG, Windows bitmap
    // or TIFF) into target, which then has the picture's size. False when
    // there is no such drawing or its picture is in none of the formats,
    // damaged, or too large to hold; target is left untouched then.
    bool LoadPicture(QImage &target, int picId) const;

    // Whether "CatItem" is set and its item has a drawing: the enabling check
    // of the actions that open a drawing. app is not read.
    bool CheckEnvPicture(TPlexa &app) const;

    // Lets the user choose a drawing in the find-drawing dialog, shown
    // modally over owner (none: the active window); the catalogue item of
    // the chosen drawing, or 0 when the user cancelled.
    int FindHotSpot(QWidget *owner = nullptr) const;

private:
    // The key in column of the first row the statement gives for key, or 0.
    int FirstKey(const QString &sql, int key, const QString &column) const;

    TEnvInteger *FCatItem;
    // The look-ups, prepared once on the database module's connection.
    mutable std::unique_ptr<TPreparedQueries> FLookups;
};

// The module's plug-in, created when the module is loaded; none when its
// registration failed.
extern TPartsHotSpotPlugin *PartsHotSpotPlugin;
