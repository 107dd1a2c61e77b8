/*
 * Draws the icon from two filled paths, so that one drawing serves every size. PaintAppIcon does
 * the drawing, AppIconPixmap puts it on a transparent pixmap, and AppIcon collects several such
 * pixmaps.
 */
#include "app/uAppIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace zorkan {

// A red shield with a white flame: the panels guard against fire and intrusion.
void PaintAppIcon(QPainter& painter, int size) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The coordinates below are on a 64-unit square: at size 48 the factor is 0.75 and x = 32
    // lands on 24.
    painter.scale(size / 64.0, size / 64.0);

    QPainterPath shield;
    shield.moveTo(32, 3);
    shield.lineTo(58, 12);
    shield.cubicTo(58, 38, 48, 52, 32, 61);
    shield.cubicTo(16, 52, 6, 38, 6, 12);
    shield.closeSubpath();
    painter.setPen(QPen(QColor(120, 0, 0), 2));
    painter.setBrush(QColor(200, 30, 30));
    painter.drawPath(shield);

    QPainterPath flame;
    flame.moveTo(32, 14);
    flame.cubicTo(40, 24, 44, 32, 42, 40);
    flame.cubicTo(40, 48, 24, 48, 22, 40);
    flame.cubicTo(21, 34, 25, 30, 28, 26);
    flame.cubicTo(28, 31, 30, 33, 32, 34);
    flame.cubicTo(34, 28, 34, 20, 32, 14);
    flame.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(flame);
    painter.restore();
}

QPixmap AppIconPixmap(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so the area around the shield must be cleared first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    PaintAppIcon(painter, size);
    return pixmap;
}

QIcon AppIcon() {
    QIcon icon;
    // Each size is drawn afresh, so the edges are smoothed for that size.
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(AppIconPixmap(size));
    return icon;
}

} // namespace zorkan
