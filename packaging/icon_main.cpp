// Writes the program's icon as an SVG file and a 48x48 PNG for the desktop's icon theme,
// from the same drawing the program uses for its windows.

#include "app/uAppIcon.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QTextStream>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "Usage: zorkan-icon-files OUT.svg OUT.png\n";
        return 2;
    }
    constexpr int kSvgSize = 64;
    QSvgGenerator svg;
    svg.setFileName(arguments.at(1));
    svg.setSize(QSize(kSvgSize, kSvgSize));
    svg.setViewBox(QRect(0, 0, kSvgSize, kSvgSize));
    svg.setTitle(QStringLiteral("Зоркан Конфигуратор"));
    QPainter svgPainter;
    if (!svgPainter.begin(&svg))
        return 1;
    zorkan::PaintAppIcon(svgPainter, kSvgSize);
    svgPainter.end();

    constexpr int kPngSize = 48;
    QImage png(kPngSize, kPngSize, QImage::Format_ARGB32_Premultiplied);
    png.fill(Qt::transparent);
    QPainter pngPainter(&png);
    zorkan::PaintAppIcon(pngPainter, kPngSize);
    pngPainter.end();
    return png.save(arguments.at(2), "PNG") ? 0 : 1;
}
