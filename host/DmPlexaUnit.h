// The host's icon module: the shared 16- and 24-pixel image lists of menus
// and tool bars, and the registry of their named images.
//
// Every module registers each of its menu images twice, first at 16 and then
// at 24 pixels, and nothing else adds images to these lists, so an image has
// the same index in both.
#pragma once

#include "ImageList.h"
#include "NamedImagesUnit.h"

#include <QObject>

class TDmPlexa : public QObject {
    Q_OBJECT

public:
    // Built-in images, at the same index in both lists.
    enum BuiltinImage { ApplicationImage = 0, ExitImage = 1, HelpImage = 2 };

    explicit TDmPlexa(QObject *parent = nullptr);
    ~TDmPlexa() override;

    TImageList &Icons16() { return FIcons16; }
    TImageList &Icons24() { return FIcons24; }
    TNamedImages &Images() { return FImages; }

    // The image at index in both lists, for widgets that draw it at either
    // size; a null icon for -1.
    QIcon Icon(int index) const;

private:
    TImageList FIcons16;
    TImageList FIcons24;
    TNamedImages FImages;
};

// The icon module, created on first use and owned by the GUI application,
// which destroys it last. Needs the GUI application: it throws
// std::logic_error when there is none yet.
TDmPlexa *DmPlexa();
