/*
 * Builds the status bar's sentence about the line: the state picks the ending, and the kind of
 * port picks the beginning.
 */
#include "app/uLineStatus.h"

#include "platform/system/uNetPort.h"

namespace zorkan {

QString LineStatusText(const QString& portName, TLineState state) {
    // Stays empty for a value outside the four cases, and the sentence then ends after the colon.
    QString what;
    switch (state) {
    case TLineState::Answering:
        what = QStringLiteral("адаптер и прибор отвечают");
        break;
    case TLineState::NoAdapter:
        what = QStringLiteral("адаптер не отвечает");
        break;
    case TLineState::NoPanel:
        what = QStringLiteral("прибор не отвечает");
        break;
    case TLineState::PortClosed:
        what = QStringLiteral("порт не открыт");
        break;
    }
    if (IsNetworkPortName(portName))
        return QStringLiteral("Сервер %1: %2").arg(NetAddressText(portName), what);
    return QStringLiteral("COM порт %1: %2").arg(portName, what);
}

} // namespace zorkan
