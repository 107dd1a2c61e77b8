#include "platform/system/uPort.h"

#include "platform/system/uComPort.h"
#include "platform/system/uNetPort.h"

namespace zorkan {

bool IsNetworkPortName(const QString& name) {
    return name.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("rfc2217://"), Qt::CaseInsensitive);
}

std::unique_ptr<TPort> MakePort(const QString& name) {
    std::unique_ptr<TPort> port;
    if (IsNetworkPortName(name))
        port = std::make_unique<TNetPort>();
    else
        port = std::make_unique<TComPort>();
    port->SetPortName(name);
    return port;
}

TLinePort::TLinePort() : port_(std::make_unique<TComPort>()) {}

TLinePort::~TLinePort() = default;

void TLinePort::SetPortName(const QString& name) {
    if (IsNetworkPortName(name) == IsNetworkPortName(port_->PortName())) {
        port_->SetPortName(name);
        return;
    }
    const int interval = port_->ReadIntervalTimeout();
    port_ = MakePort(name);
    port_->SetReadTotalTimeout(readTotalTimeout_);
    port_->SetReadIntervalTimeout(interval);
}

bool TLinePort::Open() {
    return port_->Open();
}

void TLinePort::SetReadTotalTimeout(int ms) {
    readTotalTimeout_ = ms;
    port_->SetReadTotalTimeout(ms);
}

} // namespace zorkan
