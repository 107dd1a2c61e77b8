// Writes the program's icon as an SVG file and a 48x48 PNG for the desktop's icon theme,
// and optionally a Windows .ico, from the same drawing the program uses for its windows.

#include "app/uAppIcon.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QTextStream>
#include <iterator>

namespace {

QImage IconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without the fill, whatever the drawing leaves
    // uncovered would come out as noise.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    zorkan::PaintAppIcon(painter, size);
    // The painter has to let go of the image before it is returned.
    painter.end();
    return image;
}

// Writes the low byte first: 102 in 4 bytes gives 66 00 00 00 in hex. Bits above the given byte
// count are dropped.
void PutLe(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// An icon file whose images are PNG, as Windows reads them since Vista.
bool WriteIco(const QString& path) {
    const int sizes[] = {16, 24, 32, 48, 64, 256};
    constexpr int kCount = int(std::size(sizes));
    QList<QByteArray> images;
    // The images are encoded ahead of the directory, because each entry there needs its image's
    // byte length.
    for (const int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!IconImage(size).save(&buffer, "PNG"))
            return false;
        images << png;
    }
    QByteArray out;
    PutLe(out, 0, 2);
    PutLe(out, 1, 2);
    PutLe(out, kCount, 2);
    // Offsets count from the start of the file: a 6-byte header plus six 16-byte entries puts the
    // first image at 102.
    quint32 offset = 6 + 16 * kCount;
    for (int i = 0; i < kCount; ++i) {
        // Width and height have one byte each, so 256 is stored as 0.
        out.append(char(sizes[i] >= 256 ? 0 : sizes[i]));
        out.append(char(sizes[i] >= 256 ? 0 : sizes[i]));
        PutLe(out, 0, 2);  // no palette, reserved
        PutLe(out, 1, 2);  // planes
        PutLe(out, 32, 2); // bits per pixel
        PutLe(out, quint32(images[i].size()), 4);
        PutLe(out, offset, 4);
        offset += quint32(images[i].size());
    }
    // Same order as the entries, or their offsets would point at the wrong images.
    for (const QByteArray& image : std::as_const(images))
        out += image;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.flush();
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QGuiApplication is constructed, so this has to come
    // first; no display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3 && arguments.size() != 4) {
        QTextStream(stderr) << "Usage: zorkan-icon-files OUT.svg OUT.png [OUT.ico]\n";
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
    if (!png.save(arguments.at(2), "PNG"))
        return 1;
    // The condition is the whole || expression: with no third path WriteIco is skipped and the
    // exit code is 0.
    return arguments.size() < 4 || WriteIco(arguments.at(3)) ? 0 : 1;
}
