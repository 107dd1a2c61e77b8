#pragma once
// The program's icon, drawn rather than shipped as a picture file.

#include <QIcon>
#include <QPixmap>

class QPainter;

namespace zorkan {

// Draws the icon into the square (0, 0, size, size); the icon files are made from it too.
void PaintAppIcon(QPainter& painter, int size);

QPixmap AppIconPixmap(int size);
QIcon AppIcon();

} // namespace zorkan
