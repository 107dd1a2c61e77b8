// The serial port on Windows, on the system's own calls with the device's time-outs, as
// the adapter protocol is specified: a read waits for its bytes or for the total
// time-out, with no overlapped wait for events behind it. (An overlapped event wait
// without an event handle is one that some systems, Wine among them, carry out as a
// blocking call: the program would hang at open with no window.)

#include "platform/system/uComPort.h"

#ifdef Q_OS_WIN

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QThread>

#include <algorithm>
#include <windows.h>

namespace zorkan {

namespace {

HANDLE Handle(void* handle) {
    return static_cast<HANDLE>(handle);
}

// True when the device runs at 9600 8N1 whatever became of the modem lines.
bool LineIsSet(HANDLE handle) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    return GetCommState(handle, &dcb) && dcb.BaudRate == CBR_9600 && dcb.ByteSize == 8 &&
           dcb.Parity == NOPARITY && dcb.StopBits == ONESTOPBIT;
}

// Received bytes waiting in the driver, -1 on a system-level error.
int BytesWaiting(HANDLE handle) {
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(handle, &errors, &status))
        return -1;
    return int(std::min<DWORD>(status.cbInQue, 0x7fffffff));
}
} // namespace

TComPort::TComPort(const TPortTimeouts& timeouts) : TPort(timeouts) {}

TComPort::~TComPort() {
    Close();
}

bool TComPort::Open() {
    Close();
    lastCallFailed_ = false;
    if (name_.isEmpty()) {
        lastCallFailed_ = true;
        return false;
    }
    const std::wstring path = SystemPortName(name_).toStdWString();
    openRefusedAsBusy_ = false;
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Windows denies access to a COM port only while another program has it.
        openRefusedAsBusy_ = GetLastError() == ERROR_ACCESS_DENIED;
        lastCallFailed_ = true;
        return false;
    }
    SetupComm(handle, DWORD(kReadBufferBytes), DWORD(kReadBufferBytes));
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    bool configured = GetCommState(handle, &dcb);
    if (configured) {
        dcb.BaudRate = CBR_9600;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = TRUE;
        dcb.fParity = FALSE;
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDtrControl = DTR_CONTROL_DISABLE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        dcb.fNull = FALSE;
        dcb.fRtsControl = RTS_CONTROL_DISABLE;
        dcb.fAbortOnError = FALSE;
        // A line without modem lines (a virtual port) refuses DTR and RTS; the line
        // settings are what must hold.
        configured = SetCommState(handle, &dcb) || LineIsSet(handle);
    }
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD; // what is there, at once
    timeouts.WriteTotalTimeoutConstant = DWORD(timeouts_.writeTotalMs);
    timeouts.WriteTotalTimeoutMultiplier = DWORD(timeouts_.writePerByteMs);
    if (!configured || !SetCommTimeouts(handle, &timeouts)) {
        CloseHandle(handle);
        lastCallFailed_ = true;
        return false;
    }
    appliedReadTimeout_ = 0;
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
    handle_ = handle;
    return true;
}

void TComPort::Close() {
    if (handle_)
        CloseHandle(Handle(handle_));
    handle_ = nullptr;
    lowLatency_ = false;
}

bool TComPort::IsOpen() const {
    return handle_ != nullptr;
}

// 0: return what is there at once; otherwise wait up to ms for the first byte and return
// as soon as one came (the device's "any byte, else the total time-out" mode).
bool TComPort::ApplyReadTimeout(int ms) {
    if (ms == appliedReadTimeout_)
        return true;
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = ms > 0 ? MAXDWORD : 0;
    timeouts.ReadTotalTimeoutConstant = DWORD(std::max(ms, 0));
    timeouts.WriteTotalTimeoutConstant = DWORD(timeouts_.writeTotalMs);
    timeouts.WriteTotalTimeoutMultiplier = DWORD(timeouts_.writePerByteMs);
    if (!SetCommTimeouts(Handle(handle_), &timeouts))
        return false;
    appliedReadTimeout_ = ms;
    return true;
}

bool TComPort::Purge(bool* discarded) {
    if (discarded)
        *discarded = WaitReadable(0);
    lastCallFailed_ = !handle_ || !PurgeComm(Handle(handle_), PURGE_RXCLEAR | PURGE_TXCLEAR |
                                                                  PURGE_RXABORT | PURGE_TXABORT);
    return !lastCallFailed_;
}

bool TComPort::DiscardReceived() {
    lastCallFailed_ = !handle_ || !PurgeComm(Handle(handle_), PURGE_RXCLEAR);
    return !lastCallFailed_;
}

int TComPort::Write(const QByteArray& data) {
    lastCallFailed_ = false;
    if (!handle_) {
        lastCallFailed_ = true;
        return -1;
    }
    DWORD written = 0;
    // The device's write time-outs bound the call (total plus per byte).
    if (!WriteFile(Handle(handle_), data.constData(), DWORD(data.size()), &written, nullptr)) {
        lastCallFailed_ = GetLastError() != ERROR_TIMEOUT;
        if (lastCallFailed_)
            return -1;
    }
    return int(written);
}

int TComPort::Read(char* buffer, int count, int timeoutMs) {
    lastCallFailed_ = false;
    if (!handle_) {
        lastCallFailed_ = true;
        return -1;
    }
    const QDeadlineTimer deadline(timeoutMs == kTotalTimeout ? timeouts_.readTotalMs
                                                             : std::max(timeoutMs, 0));
    int got = 0;
    while (got < count) {
        const int left = int(std::max<qint64>(deadline.remainingTime(), 0));
        if (!ApplyReadTimeout(left)) {
            lastCallFailed_ = true;
            return -1;
        }
        DWORD n = 0;
        if (!ReadFile(Handle(handle_), buffer + got, DWORD(count - got), &n, nullptr)) {
            if (GetLastError() != ERROR_TIMEOUT) {
                lastCallFailed_ = true;
                return -1;
            }
        }
        got += int(n);
        if (left == 0 || (n == 0 && deadline.hasExpired()))
            break;
    }
    return got;
}

bool TComPort::WaitReadable(int timeoutUs) {
    if (!handle_)
        return false;
    // Short waits (a few character times): the driver's count is looked at until then.
    const QDeadlineTimer deadline(std::chrono::microseconds(std::max(timeoutUs, 0)),
                                  Qt::PreciseTimer);
    for (;;) {
        const int waiting = BytesWaiting(Handle(handle_));
        if (waiting != 0)
            return waiting > 0;
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
}

bool TComPort::LastCallFailed() const {
    return lastCallFailed_;
}

} // namespace zorkan

#endif
