#pragma once
// The program's icon, drawn rather than shipped as a picture file.

#include <QIcon>
#include <QPixmap>

namespace zorkan {

QPixmap AppIconPixmap(int size);
QIcon AppIcon();

} // namespace zorkan
