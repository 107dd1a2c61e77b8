#include "uPanelSim.h"

#include "core/uBytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zorkan::sim {

namespace {

// Length of each command on the wire, the command byte included; 0: no command.
int CommandLength(std::uint8_t byte) {
    switch (byte) {
    case 0x01:
    case 0x05:
        return 1;
    case 0x02:
    case 0x03:
        return 3;
    case 0x04:
        return 3 + 2 * kBlockSize;
    default:
        return 0;
    }
}

constexpr char kAck = 'O';
constexpr char kNak = 'E';

std::int64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A serial port client locks the port's name (LCK..<path below /dev/, '/' as '_'>) while
// it holds the port open, also after the device vanished. A pseudo-terminal's number is
// reused as soon as it is free, so such a client would make the next terminal of that
// number refuse every other client.
bool NameLockedByPortClient(std::string_view path) {
    if (path.starts_with("/dev/"))
        path.remove_prefix(5);
    std::string name = "LCK..";
    for (const char c : path)
        name += c == '/' ? '_' : c;
    for (const char* folder : {"/var/lock/", "/run/lock/", "/tmp/"})
        if (::access((folder + name).c_str(), F_OK) == 0)
            return true;
    return false;
}

// Opens a pseudo-terminal's master end and names its slave.
bool OpenMaster(int& master, char (&name)[128]) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return false;
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0) {
        CloseFd(master);
        return false;
    }
    return true;
}

// Bytes that cross between the serving thread and the caller are copied, never shared.
QByteArray Detached(const QByteArray& bytes) {
    return QByteArray(bytes.constData(), bytes.size());
}

std::uint8_t ArgByte(const QByteArray& command, int at) {
    return HexToByte(std::string_view(command.constData() + at, 2));
}

} // namespace

struct TPanelSimulator::TState {
    mutable std::mutex mutex;
    // Guarded by mutex.
    QByteArray memory[kAdapterTypes];
    int selected = 0;
    QByteArray key;
    TFaults faults;
    int baud = 0;
    int replyDelayMs = 0;
    QList<QByteArray> commands;
    QList<TExchangeTime> times; // one per command
    int clearings = 0;          // ClearCommands calls, so a late reply time lands nowhere
    int commandCount = 0;
    QByteArray heldReply; // a late "O" waiting for the next reply
    QString slavePath;
    quint16 tcpPort = 0;

    // Owned by the serving thread while it runs.
    int master = -1;
    int slave = -1; // held open so that the master never sees a hang-up between clients
    int wakeRead = -1;
    int wakeWrite = -1;
    int listener = -1; // TCP mode: master is the client's socket, -1 between clients
    std::thread thread;
    QByteArray pending;         // bytes of an incomplete command
    std::int64_t pendingAt = 0; // when its first byte was read (ns)

    struct TTimeEntry {
        int clearing = 0;
        qsizetype index = -1;
        char lateExtra = 0; // sent kLateExtraMs after the reply
    };
    std::int64_t inFree = 0;  // when the inbound line is free again (ns)
    std::int64_t outFree = 0; // when the outbound line is free again (ns)

    TState() {
        for (auto& m : memory)
            m = QByteArray(kMemorySize, '\0');
    }

    void Serve();
    bool StartThread();
    void Accept();
    void DropClient();
    bool StopAsked() const;
    ssize_t Put(const char* bytes, std::size_t count, int flags = 0);
    bool Receive(std::int64_t at);
    // The reply; entry names the command's exchange time for the reply's.
    QByteArray Answer(const QByteArray& command, std::int64_t at, TTimeEntry& entry);
    QByteArray Reply(const QByteArray& command);
    QByteArray WithExtra(const QByteArray& reply, int block, char extra) const;
    QByteArray Doubled(const QByteArray& reply, int block) const;
    bool Flooding() const;
    bool Babble();
    bool SleepUntil(std::int64_t deadline);
    bool WriteAll(const QByteArray& bytes);
    bool Send(const QByteArray& reply, std::int64_t start, std::int64_t byteNs,
              std::int64_t holdNs);
};

// Sleeps to an absolute deadline; false when a stop was asked for meanwhile.
bool TPanelSimulator::TState::SleepUntil(std::int64_t deadline) {
    for (;;) {
        const std::int64_t left = deadline - NowNs();
        if (left <= 0)
            return true;
        pollfd wake{wakeRead, POLLIN, 0};
        const timespec ts{time_t(left / 1'000'000'000), long(left % 1'000'000'000)};
        const int r = ::ppoll(&wake, 1, &ts, nullptr);
        if (r > 0)
            return false;
        if (r < 0 && errno != EINTR)
            return false;
    }
}

bool TPanelSimulator::TState::WriteAll(const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = Put(p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// holdNs > 0: the reply crosses the line as usual but reaches the far end in one piece,
// that long after its last byte.
bool TPanelSimulator::TState::Send(const QByteArray& reply, std::int64_t start, std::int64_t byteNs,
                                   std::int64_t holdNs) {
    if (byteNs == 0)
        return SleepUntil(NowNs() + holdNs) && WriteAll(reply);
    std::int64_t t = std::max(start, outFree);
    if (holdNs > 0) {
        t += byteNs * reply.size();
        outFree = t;
        return SleepUntil(t + holdNs) && WriteAll(reply);
    }
    // Each byte leaves when it would have finished crossing the line. A wake-up late
    // (the machine is busy) sends every byte due by then in one piece, as a UART sends a
    // reply and what follows it back to back, so that lateness never opens a gap the
    // line would not have.
    qsizetype sent = 0;
    while (sent < reply.size()) {
        if (!SleepUntil(t + byteNs))
            return false;
        const qsizetype due = std::min(
            reply.size() - sent, qsizetype(std::max<std::int64_t>((NowNs() - t) / byteNs, 1)));
        if (!WriteAll(reply.mid(sent, due)))
            return false;
        sent += due;
        t += byteNs * due;
    }
    outFree = t;
    return true;
}

QByteArray TPanelSimulator::TState::Answer(const QByteArray& command, std::int64_t at,
                                           TTimeEntry& entry) {
    std::lock_guard lock(mutex);
    commands.append(Detached(command));
    times.append({at, 0});
    entry = {clearings, times.size() - 1};
    ++commandCount;
    if (faults.dropAfterCommands >= 0 && commandCount > faults.dropAfterCommands)
        return {};
    const QByteArray reply = Reply(command);
    if ((command[0] == 0x03 || command[0] == 0x04) && !reply.isEmpty() &&
        ArgByte(command, 1) == faults.lateExtraBlock)
        entry.lateExtra = command[0] == 0x03 ? '0' : kAck;
    if (faults.lateSelectReply && command[0] == 0x02) {
        heldReply = reply;
        return {};
    }
    return std::exchange(heldReply, QByteArray()) + reply;
}

bool TPanelSimulator::TState::Flooding() const {
    std::lock_guard lock(mutex);
    return faults.floodAfterCommands >= 0 && commandCount >= faults.floodAfterCommands;
}

// Puts noise on the line without ever blocking: a full line just waits for room. The
// bytes run through every value, so no 32 of them in a row are all hex digits.
bool TPanelSimulator::TState::Babble() {
    static const QByteArray noise = [] {
        QByteArray bytes(256, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i);
        return bytes;
    }();
    if (listener >= 0) {
        if (Put(noise.constData(), size_t(noise.size()), MSG_DONTWAIT) < 0 && errno != EAGAIN &&
            errno != EINTR)
            DropClient();
        return true;
    }
    const int flags = ::fcntl(master, F_GETFL);
    ::fcntl(master, F_SETFL, flags | O_NONBLOCK);
    const ssize_t n = ::write(master, noise.constData(), size_t(noise.size()));
    const int error = errno;
    ::fcntl(master, F_SETFL, flags);
    return n >= 0 || error == EAGAIN || error == EINTR || error == EIO;
}

// Caller holds the mutex.
QByteArray TPanelSimulator::TState::WithExtra(const QByteArray& reply, int block,
                                              char extra) const {
    if (block == faults.extraFrontBlock)
        return extra + reply;
    if (block == faults.extraEndBlock)
        return reply + extra;
    return reply;
}

// Caller holds the mutex.
QByteArray TPanelSimulator::TState::Doubled(const QByteArray& reply, int block) const {
    return block == faults.duplicateReplyBlock ? reply + reply : reply;
}

// Caller holds the mutex.
QByteArray TPanelSimulator::TState::Reply(const QByteArray& command) {
    switch (std::uint8_t(command[0])) {
    case 0x01:
        return faults.noAdapter ? QByteArray() : QByteArray(1, kAck);
    case 0x02: {
        const int type = ArgByte(command, 1);
        if (type < kAdapterTypes)
            selected = type;
        return QByteArray(1, faults.noPanel ? kNak : kAck);
    }
    case 0x03: {
        const int block = ArgByte(command, 1);
        if (block == faults.missingReplyBlock)
            return {};
        if (block == faults.garbledReplyBlock)
            return QByteArray(2 * kBlockSize, 'x');
        QByteArray hex;
        for (int i = 0; i < kBlockSize; ++i) {
            const auto b = std::uint8_t(memory[selected][block * kBlockSize + i]);
            hex += ByteToHex(b).c_str();
        }
        if (block == faults.shortReplyBlock)
            hex.chop(1);
        return Doubled(WithExtra(hex, block, '0'), block);
    }
    case 0x04: {
        const int block = ArgByte(command, 1);
        if (block == faults.refuseWriteBlock)
            return QByteArray(1, kNak);
        if (block == faults.ignoreWriteBlock)
            return QByteArray(1, kAck);
        for (int i = 0; i < kBlockSize; ++i)
            memory[selected][block * kBlockSize + i] = char(ArgByte(command, 3 + 2 * i));
        if (block == faults.shortReplyBlock)
            return {}; // the block was taken, its "O" is lost
        return Doubled(WithExtra(QByteArray(1, kAck), block, kAck), block);
    }
    case 0x05:
        return Detached(key);
    }
    return {};
}

// Reads what the master has, answers every command completed by it. False: stop serving.
bool TPanelSimulator::TState::Receive(std::int64_t at) {
    char chunk[512];
    const ssize_t n = ::read(master, chunk, sizeof chunk);
    if (listener >= 0 && (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))) {
        DropClient(); // the client hung up
        return true;
    }
    if (n < 0)
        return errno == EINTR || errno == EAGAIN || errno == EIO;
    if (n == 0)
        return true;

    std::int64_t byteNs = 0;
    std::int64_t holdNs = 0;
    {
        std::lock_guard lock(mutex);
        if (baud > 0)
            byteNs = 10'000'000'000 / baud;
        holdNs = std::int64_t(replyDelayMs) * 1'000'000;
    }
    for (ssize_t i = 0; i < n; ++i) {
        const auto byte = std::uint8_t(chunk[i]);
        if (byteNs)
            inFree = std::max(inFree, at) + byteNs;
        // A command byte inside the arguments of another (they are hex text) starts anew.
        if (CommandLength(byte) > 0 && !pending.isEmpty())
            pending.clear();
        if (pending.isEmpty() && CommandLength(byte) == 0)
            continue; // garbage between commands
        if (pending.isEmpty())
            pendingAt = at;
        pending.append(char(byte));
        if (pending.size() < CommandLength(std::uint8_t(pending[0])))
            continue;
        TTimeEntry entry;
        const QByteArray reply = Answer(pending, pendingAt, entry);
        pending.clear();
        if (reply.isEmpty())
            continue;
        const auto lineLost = [this] {
            if (listener < 0 || StopAsked())
                return false;
            DropClient();
            return true;
        };
        if (!Send(reply, byteNs ? inFree : 0, byteNs, holdNs))
            return lineLost();
        const std::int64_t sent = NowNs();
        {
            std::lock_guard lock(mutex);
            if (entry.clearing == clearings && entry.index < times.size())
                times[entry.index].replyNs = sent;
        }
        if (entry.lateExtra && !(SleepUntil(sent + std::int64_t(kLateExtraMs) * 1'000'000) &&
                                 WriteAll(QByteArray(1, entry.lateExtra))))
            return lineLost();
    }
    return true;
}

ssize_t TPanelSimulator::TState::Put(const char* bytes, std::size_t count, int flags) {
    if (listener >= 0)
        return ::send(master, bytes, count, flags | MSG_NOSIGNAL);
    return ::write(master, bytes, count);
}

bool TPanelSimulator::TState::StopAsked() const {
    pollfd wake{wakeRead, POLLIN, 0};
    return ::poll(&wake, 1, 0) > 0;
}

void TPanelSimulator::TState::DropClient() {
    CloseFd(master);
    pending.clear();
    inFree = outFree = 0;
}

// A client while another is served is dropped at once: the line has one end.
void TPanelSimulator::TState::Accept() {
    const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    if (master >= 0) {
        ::close(client);
        return;
    }
    const int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    master = client;
    pending.clear();
    inFree = outFree = 0;
}

void TPanelSimulator::TState::Serve() {
    for (;;) {
        const short events = short(POLLIN | (Flooding() ? POLLOUT : 0));
        // Entries with a negative descriptor are passed over by poll.
        pollfd fds[3] = {{master, events, 0}, {wakeRead, POLLIN, 0}, {listener, POLLIN, 0}};
        const int r = ::poll(fds, 3, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        if (fds[2].revents & POLLIN)
            Accept();
        if (fds[0].fd < 0 || fds[0].fd != master)
            continue;
        if (fds[0].revents & POLLOUT) {
            if (!Babble())
                return;
        }
        if (fds[0].revents & POLLIN) {
            if (!Receive(NowNs()))
                return;
        } else if (listener >= 0 && (fds[0].revents & (POLLHUP | POLLERR))) {
            DropClient();
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Cannot happen while we hold the slave open; avoid spinning if it does.
            if (!SleepUntil(NowNs() + 10'000'000))
                return;
        }
    }
}

TPanelSimulator::TPanelSimulator() : state_(std::make_unique<TState>()) {}

TPanelSimulator::~TPanelSimulator() {
    Stop();
}

bool TPanelSimulator::Start() {
    Stop();
    auto& s = *state_;
    char name[128] = {};
    // A terminal whose name is locked is held open while the next is taken, so that the
    // next gets another number; the held ones are let go once a free one is found.
    std::vector<int> locked;
    bool opened = OpenMaster(s.master, name);
    while (opened && locked.size() < 16 && NameLockedByPortClient(name)) {
        locked.push_back(std::exchange(s.master, -1));
        opened = OpenMaster(s.master, name);
    }
    for (int& fd : locked)
        CloseFd(fd);
    if (!opened)
        return false;
    s.slave = ::open(name, O_RDWR | O_NOCTTY);
    if (s.slave < 0) {
        CloseFd(s.master);
        return false;
    }
    termios tio{};
    if (::tcgetattr(s.slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, B9600);
        ::tcsetattr(s.slave, TCSANOW, &tio);
    }
    {
        std::lock_guard lock(s.mutex);
        s.slavePath = QString::fromLocal8Bit(name);
    }
    return s.StartThread();
}

bool TPanelSimulator::StartTcp(const QString& host, quint16 port) {
    Stop();
    auto& s = *state_;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.isEmpty() ? nullptr : host.toLocal8Bit().constData(), service.c_str(),
                      &hints, &found) != 0)
        return false;
    for (addrinfo* a = found; a && s.listener < 0; a = a->ai_next) {
        s.listener = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s.listener < 0)
            continue;
        const int on = 1;
        ::setsockopt(s.listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(s.listener, a->ai_addr, a->ai_addrlen) != 0 || ::listen(s.listener, 4) != 0)
            CloseFd(s.listener);
    }
    ::freeaddrinfo(found);
    if (s.listener < 0)
        return false;
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    quint16 boundPort = 0;
    if (::getsockname(s.listener, reinterpret_cast<sockaddr*>(&bound), &length) == 0)
        boundPort =
            ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    {
        std::lock_guard lock(s.mutex);
        s.tcpPort = boundPort;
    }
    if (!s.StartThread()) {
        CloseFd(s.listener);
        return false;
    }
    return true;
}

bool TPanelSimulator::TState::StartThread() {
    auto& s = *this;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        CloseFd(s.slave);
        CloseFd(s.master);
        return false;
    }
    s.wakeRead = pipeFds[0];
    s.wakeWrite = pipeFds[1];
    s.pending.clear();
    s.inFree = s.outFree = 0;
    {
        std::lock_guard lock(s.mutex);
        s.commandCount = 0;
    }
    s.thread = std::thread([&s] {
        // Wake-ups at the byte deadlines, not up to 50 us after them.
        ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        // Hardware answers in time however busy the PC is, and a UART sends a reply and
        // what follows it back to back: where the system allows it, the stand-in runs
        // ahead of ordinary work (the lowest real-time priority; it only ever sleeps to
        // its next deadline), else at least before it. Refused, it just runs as it is.
        const sched_param realTime{1};
        if (::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &realTime) != 0)
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), -10);
        s.Serve();
    });
    return true;
}

void TPanelSimulator::Stop() {
    auto& s = *state_;
    if (s.thread.joinable()) {
        const char b = 'q';
        while (::write(s.wakeWrite, &b, 1) < 0 && errno == EINTR) {
        }
        s.thread.join();
    }
    CloseFd(s.wakeRead);
    CloseFd(s.wakeWrite);
    CloseFd(s.slave);
    CloseFd(s.master);
    CloseFd(s.listener);
    std::lock_guard lock(s.mutex);
    s.tcpPort = 0;
}

quint16 TPanelSimulator::TcpPort() const {
    std::lock_guard lock(state_->mutex);
    return state_->tcpPort;
}

QString TPanelSimulator::SlavePath() const {
    std::lock_guard lock(state_->mutex);
    return state_->slavePath;
}

QByteArray TPanelSimulator::Memory(int adapterType) const {
    if (adapterType < 0 || adapterType >= kAdapterTypes)
        return {};
    std::lock_guard lock(state_->mutex);
    return Detached(state_->memory[adapterType]);
}

void TPanelSimulator::SetMemory(int adapterType, const QByteArray& image) {
    if (adapterType < 0 || adapterType >= kAdapterTypes)
        return;
    QByteArray m = Detached(image.left(kMemorySize));
    m.append(QByteArray(kMemorySize - m.size(), '\0'));
    std::lock_guard lock(state_->mutex);
    state_->memory[adapterType] = m;
}

QByteArray TPanelSimulator::Block(int adapterType, int block) const {
    if (block < 0 || block >= kBlockCount)
        return {};
    return Memory(adapterType).mid(block * kBlockSize, kBlockSize);
}

int TPanelSimulator::SelectedType() const {
    std::lock_guard lock(state_->mutex);
    return state_->selected;
}

void TPanelSimulator::SetKey(const QByteArray& replyChars) {
    std::lock_guard lock(state_->mutex);
    state_->key = Detached(replyChars);
}

void TPanelSimulator::SetFaults(const TFaults& faults) {
    std::lock_guard lock(state_->mutex);
    state_->faults = faults;
    state_->commandCount = 0;
    state_->heldReply.clear();
}

void TPanelSimulator::SetBaudRate(int baud) {
    std::lock_guard lock(state_->mutex);
    state_->baud = baud > 0 ? baud : 0;
}

void TPanelSimulator::SetReplyDelayMs(int ms) {
    std::lock_guard lock(state_->mutex);
    state_->replyDelayMs = ms > 0 ? ms : 0;
}

QList<QByteArray> TPanelSimulator::Commands() const {
    std::lock_guard lock(state_->mutex);
    QList<QByteArray> commands;
    for (const QByteArray& command : state_->commands)
        commands.append(Detached(command));
    return commands;
}

QList<TExchangeTime> TPanelSimulator::ExchangeTimes() const {
    std::lock_guard lock(state_->mutex);
    return state_->times;
}

void TPanelSimulator::ClearCommands() {
    std::lock_guard lock(state_->mutex);
    state_->commands.clear();
    state_->times.clear();
    ++state_->clearings;
}

} // namespace zorkan::sim
