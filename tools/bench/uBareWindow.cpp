// The yardstick of the start-up benchmark: an empty main window with a title, built
// with the same toolchain and Qt as the configurator.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Зоркан Конфигуратор"));
    window.show();
    return app.exec();
}
