#pragma once
// The line as the main window's status bar names it: whether the port is open and
// whether the adapter and the panel answered the last probe or transfer.

#include "link/uAdapter.h"
#include "link/uTransfer.h"

#include <QString>
#include <optional>

namespace zorkan {

enum class TLineState { Answering, NoAdapter, NoPanel, PortClosed };

// "COM порт /dev/ttyUSB0: адаптер и прибор отвечают" and the like; a network port is named
// by its address: "Сервер 10.0.0.5:4001: адаптер и прибор отвечают".
QString LineStatusText(const QString& portName, TLineState state);

TLineState LineStateAfterCheck(TCheckResult result, bool portOpen);
// Nothing when the transfer said nothing about the line (nothing was sent).
std::optional<TLineState> LineStateAfterTransfer(TTransferFailure failure, bool portOpen);

// Whether a failed transfer is the line's doing, so that reconnecting may cure it.
bool IsLineFailure(TTransferFailure failure);

} // namespace zorkan
