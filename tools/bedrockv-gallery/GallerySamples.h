// The gallery's sample objects and the windows that show each form with
// them.
#pragma once

#include <FilesUnit.h>

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

// What the forms are shown with; lives as long as the gallery.
class TGallerySamples {
public:
    TGallerySamples();

    // Two folders with a few files each, and one without a path.
    TTempDirs &TempDirs() { return FTempDirs; }
    QString Root() const { return FRoot.path(); }

private:
    QTemporaryDir FRoot;
    TTempDirs FTempDirs;
};

// A settings window with the database and proxy frames docked in it; their
// tests check whether the database file exists or the proxy has an address.
QWidget *NewSettingsWindow(QWidget *parent);
