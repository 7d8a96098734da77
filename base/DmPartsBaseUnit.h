// The catalogue's database module: the one connection to the catalogue
// database with its read and write transactions, the declarations of its
// text columns, and the catalogue tree's icons with their named images.
//
//     TDmPartsBase *dm = DmPartsBase();
//     dm->Connect(server, path, user, password);   // raises EFbError
//     TFbQuery q(dm->Database(), dm->TrRead(), QStringLiteral("select ..."));
//     item->setIcon(dm->TreeIcons().Icon(dm->GetImageIndex(idDicGroup)));
#pragma once

#include <FbDatabase.h>
#include <FbTransaction.h>
#include <ImageList.h>
#include <NamedImagesUnit.h>
#include <SearchColumns.h>

#include <QObject>
#include <QString>

#include <memory>

class TCatalogReader;

class TDmPartsBase : public QObject {
    Q_OBJECT

public:
    // Tree icons.
    enum TreeIcon { ClosedGroupImage = 0, OpenGroupImage = 1 };

    explicit TDmPartsBase(QObject *parent = nullptr);
    // Writes the last-change marker if still connected (errors are dropped:
    // the program is ending), then closes the connection. Disconnect()
    // first to have errors reported.
    ~TDmPartsBase() override;

    TFbDatabase &Database() { return FDatabase; }
    TFbTransaction &TrRead() { return FTrRead; }
    TFbTransaction &TrWrite() { return FTrWrite; }
    TImageList &TreeIcons() { return FTreeIcons; }
    TNamedImages &Images() { return FImages; }
    // The worker that reads for the user paths away from this thread, on an
    // attachment of its own to the connected catalogue; made on first use,
    // closed by Disconnect(). Raises EFbError when not connected.
    TCatalogReader &Reader();
    // The text columns of the connected catalogue as searches read them.
    TSearchColumns &SearchColumns() { return FSearchColumns; }

    // Disconnects (writing the marker), then opens database alone when
    // server is empty, else server + ":" + database. Raises the database
    // layer's error, leaving the module disconnected.
    void Connect(const QString &server, const QString &database, const QString &user,
                 const QString &password);
    // Writes the last-change marker and closes the connection; a failing
    // marker write is reported in an error box and the connection closes
    // all the same. Nothing happens when not connected.
    void Disconnect();
    bool Connected() const { return FDatabase.Connected(); }

    // 1 when connected to a named server other than "localhost" (any letter
    // case, port ignored), else 0; kept in the database's tag.
    int RemoteMark() const { return FDatabase.Tag(); }

    // The index in TreeIcons of the image "DicGroup_<id>" (16 pixels); the
    // closed-group image 0 when none is registered.
    int GetImageIndex(int groupId) const;

    // The marker's text in dicline.value_ (group 27) and its date format.
    static QString ChangeMarkerText();
    static QString ChangeMarkerDate();

Q_SIGNALS:
    // Disconnect() is about to close the connection (also when Connect()
    // switches catalogues): whoever keeps attachments of their own to the
    // catalogue closes them.
    void Disconnecting();

private:
    // Records today's date as the database's last change, unless the
    // database is read-only or the connection is lost. Raises EFbError.
    void WriteChangeMarker();

    TFbDatabase FDatabase;
    TFbTransaction FTrRead;
    TFbTransaction FTrWrite;
    TImageList FTreeIcons;
    TNamedImages FImages;
    TSearchColumns FSearchColumns;
    std::unique_ptr<TCatalogReader> FReader;
    bool FReportMarkerErrors = true;
};

// The database module, created on first use and owned by the GUI
// application, which destroys it last. Raises std::logic_error when there is
// no GUI application yet.
TDmPartsBase *DmPartsBase();
