#include "app/uStartup.h"
#include "platform/uSingleInstance.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Before any window system is touched: a second start ends without a trace.
    zorkan::TSingleInstance instance;
    if (!instance.Acquire(zorkan::InstanceName()))
        return 0;
    QApplication app(argc, argv);
    return zorkan::RunStartup();
}
