#include "app/uLineStatus.h"

#include "platform/system/uNetPort.h"

namespace zorkan {

QString LineStatusText(const QString& portName, TLineState state) {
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

TLineState LineStateAfterCheck(TCheckResult result, bool portOpen) {
    switch (result) {
    case TCheckResult::Ok:
        return TLineState::Answering;
    case TCheckResult::NoAdapter:
        return TLineState::NoAdapter;
    case TCheckResult::NoPanel:
    case TCheckResult::Failed:
        // The adapter took the presence probe; the type selection got no good answer.
        return TLineState::NoPanel;
    default:
        return portOpen ? TLineState::NoAdapter : TLineState::PortClosed;
    }
}

std::optional<TLineState> LineStateAfterTransfer(TTransferFailure failure, bool portOpen) {
    if (!portOpen)
        return TLineState::PortClosed;
    switch (failure) {
    case TTransferFailure::None:
    case TTransferFailure::NoEeprom: // the panel answered that it has none
        return TLineState::Answering;
    case TTransferFailure::Line:
        return TLineState::NoPanel;
    case TTransferFailure::PortError:
        return TLineState::NoAdapter;
    case TTransferFailure::PortClosed:
        return TLineState::PortClosed;
    default:
        return std::nullopt;
    }
}

bool IsLineFailure(TTransferFailure failure) {
    return failure == TTransferFailure::PortClosed || failure == TTransferFailure::Line ||
           failure == TTransferFailure::PortError;
}

} // namespace zorkan
