// Leaks on purpose, once in our code and once inside the font library, for the test that
// the leak check of the sanitizer build still reports the leak of ours while it
// suppresses the one in the system library.

#include <dlfcn.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

// Nothing keeps the block once the function has returned.
char* volatile lastBlock = nullptr;

[[gnu::noinline]] void LeakOnPurpose() {
    lastBlock = new char[4242];
    lastBlock[0] = 1;
    lastBlock = nullptr;
}

// A font configuration loaded and dropped, as the font library does on some machines
// while the toolkit starts: the leak lies wholly inside that library.
[[gnu::noinline]] bool LeakInsideFontLibrary() {
    void* library = dlopen("libfontconfig.so.1", RTLD_NOW);
    if (!library)
        return false;
    using TLoad = void* (*)();
    auto* load = reinterpret_cast<TLoad>(dlsym(library, "FcInitLoadConfigAndFonts"));
    return load && load();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (!LeakInsideFontLibrary())
        return 2;
    QLabel label(QStringLiteral("Проверка утечек"));
    label.show();
    // Called from the event loop, so that the toolkit's own frames lie in the leak's
    // stack: no suppression may hide a leak of ours behind them.
    QTimer::singleShot(0, &app, [&app] {
        LeakOnPurpose();
        app.quit();
    });
    return QApplication::exec();
}
