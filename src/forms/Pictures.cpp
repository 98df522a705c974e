/*
 * Draws the window's two pictures in code with QPainter. A shared helper gives each picture a
 * transparent square pixmap, and two shared colours give the outline blue and the pale fill. The
 * file icon is a sheet with a folded corner, and the product picture is a slip on a gradient tile
 * with a yuan sign.
 */
#include "forms/Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace Pictures {

namespace {
    const QColor Ink(0x2a, 0x5d, 0x9f);
    const QColor Sky(0x9e, 0xc3, 0xee);

    // Filled with transparent pixels, so only what is painted shows over the ribbon or dialog.
    QPixmap blank(int size)
    {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        return pm;
    }
} // namespace

QPixmap fileButtonIcon()
{
    QPixmap pm = blank(24);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A sheet with a folded corner and three lines of text.
    QPainterPath sheet;
    // Half-pixel coordinates put a 1-pixel pen on pixel centres, so the antialiased outline stays
    // sharp.
    sheet.moveTo(5.5, 2.5);
    sheet.lineTo(14.5, 2.5);
    sheet.lineTo(19.5, 7.5);
    sheet.lineTo(19.5, 21.5);
    sheet.lineTo(5.5, 21.5);
    sheet.closeSubpath();
    p.setPen(QPen(Ink, 1));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setBrush(Sky);
    // The folded corner is the triangle cut off by the sheet's diagonal edge, filled pale blue.
    p.drawPolygon(QPolygonF({ QPointF(14.5, 2.5), QPointF(14.5, 7.5), QPointF(19.5, 7.5) }));
    p.setPen(QPen(Ink, 1.2));
    for (double y : { 11.0, 14.5, 18.0 })
        p.drawLine(QPointF(8, y), QPointF(17, y));
    return pm;
}

QPixmap productPicture()
{
    QPixmap pm = blank(48);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A salary slip on a blue tile: a ruled table and a yuan sign.
    QLinearGradient tile(0, 0, 0, 48);
    tile.setColorAt(0, QColor(0x5b, 0x9b, 0xe6));
    tile.setColorAt(1, Ink);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1, 1, 46, 46), 9, 9);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(8, 10, 32, 28), 3, 3);
    p.setPen(QPen(Sky, 1.5));
    p.drawLine(QPointF(11, 22), QPointF(37, 22));
    p.drawLine(QPointF(11, 30), QPointF(37, 30));
    // This vertical stroke splits the two lower rows of the table into two columns.
    p.drawLine(QPointF(24, 22), QPointF(24, 35));
    p.setPen(QPen(Ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    // The yuan sign in the header row.
    p.drawLine(QPointF(20, 12.5), QPointF(24, 17));
    p.drawLine(QPointF(28, 12.5), QPointF(24, 17));
    p.drawLine(QPointF(24, 17), QPointF(24, 20));
    p.setPen(QPen(Ink, 1.4));
    p.drawLine(QPointF(21, 17.5), QPointF(27, 17.5));
    return pm;
}

} // namespace Pictures
