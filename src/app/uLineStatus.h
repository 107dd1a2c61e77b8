#pragma once
// The line as the main window's status bar names it: whether the port is open and
// whether the adapter and the panel answered the last probe or transfer.

#include "link/uPanelSession.h"

#include <QString>

namespace zorkan {

// "COM порт /dev/ttyUSB0: адаптер и прибор отвечают" and the like; a network port is named
// by its address: "Сервер 10.0.0.5:4001: адаптер и прибор отвечают".
QString LineStatusText(const QString& portName, TLineState state);

} // namespace zorkan
