/*
 * Builds the picture view once and afterwards only fills in and places two labels on it. Showing
 * the view takes the date from the catalogue's database or from its file, joins the version lines
 * and sizes both labels; the placing step then puts them relative to the picture label. That step
 * runs again on each resize, because the two labels are children of the picture label and belong
 * to no layout.
 */
#include "FrmPartsWelcomeUnit.h"

#include <DmPartsBaseUnit.h>
#include <FbAccess.h>
#include <HelpContext.h>
#include <ProgramVersion.h>

#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Where the date goes, from the centre of the picture.
const int DateLeftOfCentre = 93;
const int DateAboveCentre = 200;
const int ViewHelpContext = 170;
// The versions' distance from the view's foot.
const int VersionBelowMargin = 8;

// Half of length, rounded to the nearest integer, halves to even.
int Half(int length)
{
    // Dividing by 2.0 keeps the half for lrint to round: 5 gives 2.5 and so 2, 7 gives 3.5 and so
    // 4.
    return int(std::lrint(length / 2.0));
}

// The database file of a connection name: the name itself, or what follows
// the server part ("host[/port]:") of a remote-style name.
QString DatabaseFile(const TFbDatabase &database)
{
    const QString name = database.DatabaseName();
    // A name like "srv/3051:/data/c.fdb" becomes "/data/c.fdb"; a local name is used whole.
    return database.IsRemoteName() ? name.mid(name.indexOf(u':') + 1) : name;
}

} // namespace

TFrmPartsWelcome::TFrmPartsWelcome()
{
    setObjectName(QStringLiteral("FrmPartsWelcome"));
    setWindowTitle(QStringLiteral("Приветствие"));
    SetHelpContext(this, ViewHelpContext);

    FImage1 = new QLabel(this);
    FImage1->setObjectName(QStringLiteral("Image1"));
    FImage1->setPixmap(QPixmap(QStringLiteral(":/PartsWelcome/Title.png")));
    FImage1->setAlignment(Qt::AlignCenter);
    // Without this the label would ask for at least the picture's size, and the view could not be
    // made smaller.
    FImage1->setMinimumSize(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FImage1);

    FLbDate = new QLabel(QStringLiteral("дд.мм.гггг"), FImage1);
    FLbDate->setObjectName(QStringLiteral("LbDate"));
    QFont font = FLbDate->font();
    font.setPixelSize(15);
    font.setBold(true);
    FLbDate->setFont(font);
    QPalette palette = FLbDate->palette();
    palette.setColor(QPalette::WindowText, QColor(25, 55, 130));
    FLbDate->setPalette(palette);
    FLbDate->setFixedHeight(20);
    FLbDate->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    FLbVersion = new QLabel(FImage1);
    FLbVersion->setObjectName(QStringLiteral("LbVersion"));
    FLbVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void TFrmPartsWelcome::resizeEvent(QResizeEvent *event)
{
    TPlexaView_KeepAlive::resizeEvent(event);
    FormPaint();
}

QString TFrmPartsWelcome::StoredDate() const
{
    TDmPartsBase *dm = DmPartsBase();
    TFbQuery qDateDB(dm->Database(), dm->TrRead(),
                     QStringLiteral("select value2 from dicline where value_ = :marker"));
    qDateDB.SetParam(QStringLiteral("marker"), TDmPartsBase::ChangeMarkerText());
    qDateDB.Exec();
    // No row gives back the label's present text, so FormShow can set the result without a check.
    return qDateDB.Eof() ? FLbDate->text() : qDateDB.FieldByName(QStringLiteral("value2")).AsString();
}

void TFrmPartsWelcome::FormShow()
{
    TDmPartsBase *dm = DmPartsBase();
    if (dm->RemoteMark() == 1) {
        FLbDate->setText(StoredDate());
    } else {
        const QDateTime modified = QFileInfo(DatabaseFile(dm->Database())).lastModified();
        FLbDate->setText(modified.isValid() ? QLocale().toString(modified.date(), QLocale::ShortFormat)
                                            : QString());
    }
    FLbDate->adjustSize();
    FLbVersion->setText(VersionLines().join(QStringLiteral("   ·   ")));
    // Sized before FormPaint, which centres the line by its width.
    FLbVersion->adjustSize();
    FormPaint();
}

void TFrmPartsWelcome::FormPaint()
{
    // In a picture label of 801 by 600 the date starts at 400 + 93 = 493 and 300 - 200 = 100.
    FLbDate->move(Half(FImage1->width()) + DateLeftOfCentre, Half(FImage1->height()) - DateAboveCentre);
    FLbVersion->move(Half(FImage1->width() - FLbVersion->width()),
                     FImage1->height() - FLbVersion->height() - VersionBelowMargin);
}
