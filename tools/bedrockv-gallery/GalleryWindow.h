// The gallery's main window: one button per ready-made form, each opening
// it with live sample objects.
#pragma once

#include "GalleryLive.h"
#include "GallerySamples.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

struct TGalleryEntry {
    QString id; // file name of its screenshot
    QString caption;
    std::function<QWidget *()> open; // a new, not yet shown window
};

class TGalleryWindow : public QWidget {
    Q_OBJECT
public:
    TGalleryWindow();

    const QList<TGalleryEntry> &Entries() const { return FEntries; }
    // Opens and shows the entry's window.
    QWidget *Open(const TGalleryEntry &entry);

private:
    void AddEntry(const QString &id, const QString &caption, std::function<QWidget *()> open);

    TGallerySamples FSamples;
    TGalleryLive FLive {FSamples.Root()};
    QList<TGalleryEntry> FEntries;
    QLabel *FAnswer = nullptr;
};
