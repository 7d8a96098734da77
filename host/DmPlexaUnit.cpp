/*
 * Paints three built-in pictures into the shared 16- and 24-pixel image lists and makes the lists
 * known to the registry of named images. The constructor fills both lists in the same order, so
 * one index means the same picture in either. Icon joins the two lists' images into one QIcon, and
 * DmPlexa hands out the module that the GUI application owns.
 */
#include "DmPlexaUnit.h"

#include <PaintedIcon.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>

#include <stdexcept>

namespace {

// The built-in pictures are drawn on a 24 × 24 grid and scaled to each size.
constexpr qreal Grid = 24.0;

void DrawApplication(QPainter &p)
{
    // A closed book: the catalogue.
    p.setPen(QPen(QColor(0x1f, 0x3f, 0x7a), 1.2));
    p.setBrush(QColor(0x3b, 0x6e, 0xc4));
    p.drawRoundedRect(QRectF(4.5, 2.5, 15, 19), 1.5, 1.5);
    p.setPen(QPen(QColor(0xf2, 0xf2, 0xea), 1.5));
    p.drawLine(QPointF(7.5, 3.5), QPointF(7.5, 20.5));
    p.setPen(QPen(QColor(0xf2, 0xf2, 0xea), 1.2));
    p.drawLine(QPointF(10.5, 8), QPointF(17, 8));
    p.drawLine(QPointF(10.5, 11), QPointF(17, 11));
}

void DrawExit(QPainter &p)
{
    // A door frame, the door swung open, and an arrow leaving through it.
    p.setPen(QPen(QColor(0x4a, 0x3a, 0x2a), 1.4));
    p.setBrush(QColor(0xe8, 0xe2, 0xd0));
    p.drawRect(QRectF(3.5, 2.5, 11, 19));
    QPainterPath door;
    door.moveTo(3.5, 2.5);
    door.lineTo(9.5, 5.0);
    door.lineTo(9.5, 23.0);
    door.lineTo(3.5, 21.5);
    door.closeSubpath();
    p.setBrush(QColor(0x9c, 0x62, 0x2e));
    p.drawPath(door);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x9e, 0x3a));
    QPainterPath arrow;
    arrow.moveTo(11.5, 10.0);
    arrow.lineTo(17.0, 10.0);
    arrow.lineTo(17.0, 6.5);
    arrow.lineTo(22.5, 12.0);
    arrow.lineTo(17.0, 17.5);
    arrow.lineTo(17.0, 14.0);
    arrow.lineTo(11.5, 14.0);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

void DrawHelp(QPainter &p)
{
    // A question mark on a blue disc.
    p.setPen(QPen(QColor(0x1a, 0x4a, 0x9a), 1.2));
    p.setBrush(QColor(0x35, 0x7e, 0xdd));
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(8.5, 9.0);
    hook.cubicTo(8.5, 4.8, 15.5, 4.8, 15.5, 9.0);
    hook.cubicTo(15.5, 11.8, 12.0, 11.8, 12.0, 14.5);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12.0, 18.3), 1.6, 1.6);
}

} // namespace

TDmPlexa::TDmPlexa(QObject *parent) : QObject(parent), FIcons16(16, 16), FIcons24(24, 24)
{
    // The drawing order must follow BuiltinImage: DrawApplication gets index 0, DrawExit 1 and
    // DrawHelp 2 in each list.
    for (TImageList *list : {&FIcons16, &FIcons24}) {
        for (auto draw : {DrawApplication, DrawExit, DrawHelp})
            list->Add(PaintedIcon(draw, list->Width(), Grid));
    }
    // Registered by width, so that a later Add of a 16- or 24-pixel bitmap finds its list. The
    // items below need no such search, as their images are already in the lists.
    FImages.RegLists().Add(&FIcons16);
    FImages.RegLists().Add(&FIcons24);
    FImages.AddNew(QStringLiteral("Exit"), int(ExitImage), &FIcons16, 16);
    FImages.AddNew(QStringLiteral("Exit"), int(ExitImage), &FIcons24, 24);
    FImages.AddNew(QStringLiteral("Help"), int(HelpImage), &FIcons16, 16);
    FImages.AddNew(QStringLiteral("Help"), int(HelpImage), &FIcons24, 24);
}

// FImages is declared after the two lists and so is destroyed before them, while the list pointers
// its items hold still point to live lists.
TDmPlexa::~TDmPlexa() = default;

// For -1 both lists give a null icon, so nothing is added and the result stays null.
QIcon TDmPlexa::Icon(int index) const
{
    QIcon icon;
    for (const TImageList *list : {&FIcons16, &FIcons24}) {
        const QIcon image = list->Icon(index);
        if (image.isNull())
            continue;
        // Ratio 2.0 serves high-density screens: the 16-pixel image is asked for at 16 and 32
        // device pixels, the 24-pixel one at 24 and 48.
        for (const qreal ratio : {1.0, 2.0})
            icon.addPixmap(image.pixmap(list->Size(), ratio));
    }
    return icon;
}

TDmPlexa *DmPlexa()
{
    // The pointer clears itself when the application deletes the module, so a later call does not
    // return a dangling one.
    static QPointer<TDmPlexa> module;
    if (!module) {
        // The cast gives null both without an application object and with a plain
        // QCoreApplication, so either case throws.
        auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        if (!application)
            throw std::logic_error("DmPlexa: the GUI application does not exist yet");
        module = new TDmPlexa(application);
    }
    return module;
}
