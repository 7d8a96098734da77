// The "about" view: the catalogue's title picture with the date of the
// catalogue's data written onto it, and the versions the program is made of.
#pragma once

#include <PlexaView.h>

#include <QString>

class QLabel;

class TFrmPartsWelcome : public TPlexaView_KeepAlive {
    Q_OBJECT

public:
    TFrmPartsWelcome();

    static QString GetViewName() { return QStringLiteral("О программе"); }

    // The title picture, centred at its own size in the whole view.
    QLabel *Image1() const { return FImage1; }
    // The date on the picture; "дд.мм.гггг" until a date is known.
    QLabel *LbDate() const { return FLbDate; }
    // The versions of the program, Qt and the Firebird client, at the foot
    // of the view.
    QLabel *LbVersion() const { return FLbVersion; }

    // The date of the catalogue's data: the stored last-change date of a
    // catalogue on a server (the label keeps its text when none is stored),
    // else the modification date of the local database file (empty when it
    // cannot be read).
    void FormShow() override;
    // Puts the date after the picture's words that it completes, and the
    // versions at the foot.
    void FormPaint();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString StoredDate() const;

    QLabel *FImage1;
    QLabel *FLbDate;
    QLabel *FLbVersion;
};
