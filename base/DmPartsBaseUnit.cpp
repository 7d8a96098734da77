/*
 * Owns the catalogue connection with its read and write transactions, the tree's folder pictures
 * and the reading worker. Connect always disconnects first, then builds the database name and
 * opens it. Disconnecting drops the reader, and FDatabase's callback then emits Disconnecting and
 * writes the date of change while the connection is still usable. DmPartsBase creates the one
 * shared instance on demand.
 */
#include "DmPartsBaseUnit.h"

#include "CatalogReader.h"

#include <FbError.h>
#include <FbQuery.h>
#include <KDialogs.h>
#include <PaintedIcon.h>

#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <stdexcept>

namespace {

// The id_dicgroup given to the marker row when it is inserted; an update leaves the group alone.
constexpr int MarkerGroup = 27;

// The folder pictures are drawn on a 16 × 16 grid.
void DrawFolderBack(QPainter &p)
{
    p.setPen(QPen(QColor(0x9a, 0x6b, 0x12), 1.0));
    p.setBrush(QColor(0xe8, 0xb5, 0x3c));
    QPainterPath back;
    // Half coordinates centre the 1.0-wide outline on a grid cell.
    back.moveTo(1.5, 3.5);
    back.lineTo(6.0, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(14.5, 5.0);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
}

void DrawClosedFolder(QPainter &p)
{
    DrawFolderBack(p);
    p.setPen(QPen(QColor(0x9a, 0x6b, 0x12), 1.0));
    p.setBrush(QColor(0xf7, 0xd0, 0x62));
    // Shares the back's lower corners: 1.5 + 13.0 = 14.5 across and 6.5 + 7.0 = 13.5 down.
    p.drawRect(QRectF(1.5, 6.5, 13.0, 7.0));
}

void DrawOpenFolder(QPainter &p)
{
    DrawFolderBack(p);
    p.setPen(QPen(QColor(0xf0, 0xf0, 0xe8), 1.0));
    p.setBrush(QColor(0xfb, 0xfb, 0xf4));
    // The sheet spans 4.5 to 10.5 downwards; the flap, drawn after it, starts at 7.5 and leaves
    // its upper part visible.
    p.drawRect(QRectF(3.5, 4.5, 9.0, 6.0));
    p.setPen(QPen(QColor(0x9a, 0x6b, 0x12), 1.0));
    p.setBrush(QColor(0xf7, 0xd0, 0x62));
    QPainterPath flap;
    flap.moveTo(3.5, 7.5);
    flap.lineTo(15.5, 7.5);
    flap.lineTo(13.0, 13.5);
    flap.lineTo(1.5, 13.5);
    flap.closeSubpath();
    p.drawPath(flap);
}

// The host part of a server name: "host/3051" and "host" both give "host".
QString ServerHost(const QString &server)
{
    const qsizetype slash = server.indexOf(u'/');
    return slash < 0 ? server : server.left(slash);
}

} // namespace

TDmPartsBase::TDmPartsBase(QObject *parent)
    : QObject(parent),
      FTrRead(FDatabase, TFbTransaction::Mode::Read),
      FTrWrite(FDatabase, TFbTransaction::Mode::Write),
      FTreeIcons(16, 16),
      FSearchColumns(FDatabase, FTrRead)
{
    // The order of these two calls must agree with ClosedGroupImage and OpenGroupImage, which are
    // used below as indexes into this list.
    FTreeIcons.Add(PaintedIcon(DrawClosedFolder, 16));
    FTreeIcons.Add(PaintedIcon(DrawOpenFolder, 16));
    FImages.RegLists().Add(&FTreeIcons);
    FImages.AddNew(QStringLiteral("Default.Close"), int(ClosedGroupImage), &FTreeIcons, 16);
    FImages.AddNew(QStringLiteral("Default.Open"), int(OpenGroupImage), &FTreeIcons, 16);
    FImages.NullImage().SetImageIndex(int(ClosedGroupImage));

    FDatabase.SetBeforeDisconnect([this](TFbDatabase &) {
        Q_EMIT Disconnecting();
        try {
            // A database error ends in this callback, shown or swallowed, so a marker that cannot
            // be written does not keep the connection open.
            WriteChangeMarker();
        } catch (const EFbError &error) {
            if (FReportMarkerErrors)
                ShowErrMessage(error.Message());
        }
    });
}

TDmPartsBase::~TDmPartsBase()
{
    // No message box may appear while the program is ending.
    FReportMarkerErrors = false;
    FReader.reset();
    try {
        FDatabase.Disconnect();
    } catch (...) {
        // The program is ending; the connection closes with FDatabase.
    }
}

void TDmPartsBase::Connect(const QString &server, const QString &database, const QString &user,
                           const QString &password)
{
    // Runs before the name changes, so that the old database gets its marker.
    Disconnect();
    FSearchColumns.Reset();
    FDatabase.SetTag(0);
    if (server.isEmpty()) {
        FDatabase.SetDatabaseName(database);
    } else {
        FDatabase.SetDatabaseName(server + u':' + database);
        // The tag is 1 for a named server other than localhost, else 0. "localhost/3051" is cut to
        // "localhost" and keeps 0; "srv/3051" gives 1. The port stays in the database name.
        if (ServerHost(server).toUpper() != QStringLiteral("LOCALHOST"))
            FDatabase.SetTag(1);
    }
    FDatabase.SetUserName(user);
    FDatabase.SetPassword(password);
    FDatabase.Connect();
}

void TDmPartsBase::Disconnect()
{
    FReader.reset();
    FDatabase.Disconnect();
}

// The worker is created on first use and destroyed by Disconnect, so callers must not keep the
// reference across a reconnect.
TCatalogReader &TDmPartsBase::Reader()
{
    if (!Connected())
        throw EFbError(EFbError::Kind::Client, QStringLiteral("The database is not connected."));
    if (!FReader)
        FReader = std::make_unique<TCatalogReader>(FDatabase);
    return *FReader;
}

int TDmPartsBase::GetImageIndex(int groupId) const
{
    // Group 27 is looked up as "DicGroup_27" at size 16.
    return FImages.Find(QStringLiteral("DicGroup_") + QString::number(groupId), 16).ImageIndex();
}

QString TDmPartsBase::ChangeMarkerText()
{
    // Also the key by which the marker row is found: with another text, the old row would stay and
    // a second one be inserted.
    return QStringLiteral("Дата последнего изменения БД");
}

QString TDmPartsBase::ChangeMarkerDate()
{
    // One form for every client, whatever its locale.
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

void TDmPartsBase::WriteChangeMarker()
{
    // A dead connection or a read-only database is left without a marker, and that is no error.
    if (!FDatabase.Ping() || FDatabase.IsReadOnly())
        return;
    const QString marker = ChangeMarkerText();
    TFbQuery count(FDatabase, FTrRead, QStringLiteral("select count(*) from dicline where value_ = :marker"));
    count.SetParam(QStringLiteral("marker"), marker);
    count.Exec();
    const bool exists = count.Fields(0).AsInteger() > 0;
    count.Close();

    TFbQuery write(
        FDatabase, FTrWrite,
        exists ? QStringLiteral("update dicline set value2 = :date where value_ = :marker")
               : QStringLiteral(
                   "insert into dicline (id_dicgroup, value_, value2) values (:grp, :marker, :date)"));
    // Only the insert statement has a :grp parameter.
    if (!exists)
        write.SetParam(QStringLiteral("grp"), MarkerGroup);
    write.SetParam(QStringLiteral("marker"), marker);
    write.SetParam(QStringLiteral("date"), ChangeMarkerDate());
    // A write transaction already open is joined, and the Commit below ends it together with its
    // earlier changes.
    if (!FTrWrite.Active())
        FTrWrite.StartTransaction();
    try {
        write.Exec();
        FTrWrite.Commit();
    } catch (...) {
        // The transaction may already have ended when the error arrives; the original error goes
        // on to the caller.
        if (FTrWrite.Active())
            FTrWrite.Rollback();
        throw;
    }
}

TDmPartsBase *DmPartsBase()
{
    // The application owns the module. QPointer turns null when it is deleted, so a later call
    // does not return a dangling pointer.
    static QPointer<TDmPartsBase> module;
    if (!module) {
        auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (!application)
            throw std::logic_error("DmPartsBase: the GUI application does not exist yet");
        module = new TDmPartsBase(application);
    }
    return module;
}
