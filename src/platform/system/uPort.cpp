#include "platform/system/uPort.h"

#include "platform/system/uComPort.h"
#include "platform/system/uNetPort.h"

namespace zorkan {

bool IsNetworkPortName(const QString& name) {
    return name.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("rfc2217://"), Qt::CaseInsensitive);
}

std::unique_ptr<TPort> MakePort(const QString& name, const TPortTimeouts& timeouts) {
    std::unique_ptr<TPort> port;
    if (IsNetworkPortName(name))
        port = std::make_unique<TNetPort>(timeouts);
    else
        port = std::make_unique<TComPort>(timeouts);
    port->SetPortName(name);
    return port;
}

TLinePort::TLinePort(const TPortTimeouts& timeouts)
    : TPort(timeouts), port_(std::make_unique<TComPort>(timeouts)) {}

TLinePort::~TLinePort() = default;

void TLinePort::SetPortName(const QString& name) {
    if (IsNetworkPortName(name) == IsNetworkPortName(port_->PortName())) {
        port_->SetPortName(name);
        return;
    }
    port_ = MakePort(name, timeouts_);
}

bool TLinePort::Open() {
    return port_->Open();
}

void TLinePort::SetReadTotalTimeout(int ms) {
    TPort::SetReadTotalTimeout(ms);
    port_->SetReadTotalTimeout(ms);
}

} // namespace zorkan
