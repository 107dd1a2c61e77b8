// zorkan-panel-sim: the programming adapter with a plugged-in panel on a pseudo-terminal,
// for trying the configurator without hardware.

#include "uPanelSim.h"
#include "uSampleImages.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sstream>
#include <string>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using zorkan::sim::TFaults;
using zorkan::sim::TPanelSimulator;

namespace {

// Turns the command line into a TOptions, sets up one TPanelSimulator from it and starts it on a
// pseudo-terminal or a TCP port. The simulator answers on its own thread, while the main thread
// sits in Run and takes commands from standard input until a quit or a stop signal. Only then is
// the simulator stopped, its memory dumped and the symlink removed, in that order. Exit code 2
// covers wrong options, an image that cannot be loaded and a symlink that cannot be made; 1 means
// that the signal descriptor, the port or the terminal failed.
constexpr int kExitUsage = 2;

// The limits are written out by hand here and in the messages below (types 0-5, blocks 0-255, 4096
// bytes), while the checks use kAdapterTypes, kBlockCount and kMemorySize. Change them together.
const char kUsage[] =
    "Usage: zorkan-panel-sim [options]\n"
    "Plays the programming adapter and a plugged-in panel on a pseudo-terminal and\n"
    "prints \"PTY <slave path>\" once it serves.\n"
    "\n"
    "  --link PATH          also make the symlink PATH to the slave (removed on exit)\n"
    "  --tcp HOST:PORT      serve as a raw TCP serial server on HOST:PORT instead of a\n"
    "                       pseudo-terminal, one client at a time (port 0: any free one;\n"
    "                       IPv6 in brackets); prints \"TCP <host>:<port>\" once it serves\n"
    "  --sample             start with a sample panel memory for every adapter type\n"
    "  --image TYPE=FILE    load the memory of adapter type TYPE (0-5) from FILE\n"
    "                       (at most 4096 bytes, a shorter file is padded with zeros)\n"
    "  --dump-dir DIR       on exit write DIR/type<N>.bin for every adapter type\n"
    "  --key HEX14          hold a key on the reader (the 14 characters the adapter sends)\n"
    "  --baud N             pace the line at N baud, 0: answer at once (default 9600)\n"
    "  --reply-delay MS     hold every reply MS ms after its last byte, then pass it on\n"
    "                       in one piece, like a USB converter's latency timer (default 0)\n"
    "  --help               this text\n"
    "\n"
    "Faults:\n"
    "  --no-adapter         no answer to the presence probe\n"
    "  --no-panel           the type selection is answered with a byte other than \"O\"\n"
    "  --short-reply B      reading block B answers 31 characters; writing it takes\n"
    "                       the block but its \"O\" is lost\n"
    "  --garbled-reply B    reading block B answers 32 characters outside the hex digits\n"
    "  --missing-reply B    reading block B gets no answer\n"
    "  --refuse-write B     writing block B is refused, the memory stays as it was\n"
    "  --extra-front B      the reply to reading or writing block B has one character\n"
    "                       too many in front (\"0\" before a read's 32, \"O\" with a write's)\n"
    "  --extra-end B        the same, the character too many at the end\n"
    "  --duplicate-reply B  the reply to reading or writing block B comes twice\n"
    "  --late-extra B       the reply to reading or writing block B is followed by one\n"
    "                       character too many 20 ms later\n"
    "  --ignore-write B     writing block B is answered \"O\", the memory stays as it was\n"
    "  --drop-after N       after N commands the line goes dead\n"
    "  --late-select-reply  the \"O\" to a type selection comes in front of the next reply\n"
    "  --flood-after N      after N commands the line babbles without end\n"
    "\n"
    "Adapter types: 0 Ласта, 2 Мелорн, 3 Орвел, 4 Тимбра and Сорма (пульт), 5 Сорма "
    "(клавиатура).\n"
    "Commands on standard input, one per line: key HEX14, nokey, dump TYPE FILE, quit.\n";

// What the command line asked for. ParseArguments only fills it in and main applies it afterwards,
// so the order of different options does not matter. An empty linkPath or dumpDir means that the
// option was not given.
struct TOptions {
    QString linkPath;
    // Host without brackets, and port. When it is set, main opens no pseudo-terminal.
    std::optional<std::pair<QString, int>> tcp;
    bool sample = false;
    // Kept in the order given: each image replaces the whole memory of its type, so the last one
    // for a type wins.
    std::vector<std::pair<int, QString>> images;
    QString dumpDir;
    std::optional<QByteArray> key;
    int baud = 9600;
    int replyDelayMs = 0;
    TFaults faults;
};

// Goes to stderr, so that a program reading stdout meets only the PTY or TCP line, the OK answers
// and the help text.
void Fail(const std::string& text) {
    std::fprintf(stderr, "zorkan-panel-sim: %s\n", text.c_str());
}

// Takes a decimal number only if it uses up the whole text and lies in min..max, both included.
// "12x" fails because strtol stops at the x.
std::optional<int> ParseInt(const std::string& text, int min, int max) {
    // For an empty text strtol converts nothing and leaves end on the terminating zero, which
    // would pass below as a valid 0.
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would look
    // like an overflow.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The range is checked while the value is still a long; as min and max are ints, the cast
    // below cannot cut anything off.
    if (errno != 0 || *end != '\0' || value < min || value > max)
        return std::nullopt;
    return int(value);
}

// The key stays as the 14 characters themselves, in the case they were typed in, because the
// simulator sends them to the client as they are.
std::optional<QByteArray> ParseKey(const std::string& text) {
    if (text.size() != 14)
        return std::nullopt;
    // The cast matters for bytes above 127: where char is signed they are negative, and isxdigit
    // is undefined for such values.
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    return QByteArray::fromStdString(text);
}

std::optional<int> ParseType(const std::string& text) {
    return ParseInt(text, 0, zorkan::sim::kAdapterTypes - 1);
}

// Exit code when the command line is wrong, or nothing.
std::optional<int> ParseArguments(int argc, char** argv, TOptions& o) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i onto it, so that the loop goes
        // on behind it. The value is not looked at: in "--link --sample" the path is "--sample".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                Fail(a + " needs a value");
                return false;
            }
            out = args[++i];
            return true;
        };
        // Writes to out only after the number has passed, so a fault field keeps its default until
        // a valid block is given.
        auto block = [&](int& out) {
            std::string v;
            if (!value(v))
                return false;
            const auto n = ParseInt(v, 0, zorkan::sim::kBlockCount - 1);
            if (!n) {
                Fail(a + ": a block number 0-255 is needed, not \"" + v + "\"");
                return false;
            }
            out = *n;
            return true;
        };
        std::string v;
        // Ends the parsing at once with exit code 0; options after it are not looked at, but a
        // wrong one before it has already failed.
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--link") {
            if (!value(v))
                return kExitUsage;
            o.linkPath = QString::fromStdString(v);
        } else if (a == "--tcp") {
            if (!value(v))
                return kExitUsage;
            // The last colon divides host and port, since an IPv6 address has colons of its own:
            // "[::1]:5000" gives "[::1]" and 5000, and the brackets are then taken off to leave
            // "::1".
            const auto colon = v.rfind(':');
            std::string host = colon == std::string::npos ? std::string() : v.substr(0, colon);
            if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
                host = host.substr(1, host.size() - 2);
            // Without a colon there is no port, so a bare host name ends in the same error as a
            // bad number.
            const auto port =
                colon == std::string::npos ? std::nullopt : ParseInt(v.substr(colon + 1), 0, 65535);
            if (!port || host.empty()) {
                Fail("--tcp needs HOST:PORT, not \"" + v + "\"");
                return kExitUsage;
            }
            o.tcp = std::make_pair(QString::fromStdString(host), *port);
        } else if (a == "--sample") {
            o.sample = true;
        } else if (a == "--image") {
            if (!value(v))
                return kExitUsage;
            // The first equals sign divides, so the file name may contain more of them:
            // "4=a=b.bin" is type 4 and file "a=b.bin".
            const auto eq = v.find('=');
            const auto type = eq == std::string::npos ? std::nullopt : ParseType(v.substr(0, eq));
            // eq is only used once a type was found, so it is a real position here. "4=" has eq 1
            // and size 2 and is refused for its empty file name.
            if (!type || eq + 1 >= v.size()) {
                Fail("--image needs TYPE=FILE with TYPE 0-5, not \"" + v + "\"");
                return kExitUsage;
            }
            o.images.emplace_back(*type, QString::fromStdString(v.substr(eq + 1)));
        } else if (a == "--dump-dir") {
            if (!value(v))
                return kExitUsage;
            o.dumpDir = QString::fromStdString(v);
        } else if (a == "--key") {
            if (!value(v))
                return kExitUsage;
            o.key = ParseKey(v);
            if (!o.key) {
                Fail("--key needs 14 hex characters, not \"" + v + "\"");
                return kExitUsage;
            }
        } else if (a == "--baud") {
            if (!value(v))
                return kExitUsage;
            const auto n = ParseInt(v, 0, 4'000'000);
            if (!n) {
                Fail("--baud needs a rate (0: no pacing), not \"" + v + "\"");
                return kExitUsage;
            }
            o.baud = *n;
        } else if (a == "--reply-delay") {
            if (!value(v))
                return kExitUsage;
            const auto n = ParseInt(v, 0, 1000);
            if (!n) {
                Fail("--reply-delay needs 0-1000 ms, not \"" + v + "\"");
                return kExitUsage;
            }
            o.replyDelayMs = *n;
        } else if (a == "--no-adapter") {
            o.faults.noAdapter = true;
        } else if (a == "--no-panel") {
            o.faults.noPanel = true;
        } else if (a == "--short-reply") {
            if (!block(o.faults.shortReplyBlock))
                return kExitUsage;
        } else if (a == "--garbled-reply") {
            if (!block(o.faults.garbledReplyBlock))
                return kExitUsage;
        } else if (a == "--missing-reply") {
            if (!block(o.faults.missingReplyBlock))
                return kExitUsage;
        } else if (a == "--refuse-write") {
            if (!block(o.faults.refuseWriteBlock))
                return kExitUsage;
        } else if (a == "--extra-front") {
            if (!block(o.faults.extraFrontBlock))
                return kExitUsage;
        } else if (a == "--extra-end") {
            if (!block(o.faults.extraEndBlock))
                return kExitUsage;
        } else if (a == "--duplicate-reply") {
            if (!block(o.faults.duplicateReplyBlock))
                return kExitUsage;
        } else if (a == "--late-extra") {
            if (!block(o.faults.lateExtraBlock))
                return kExitUsage;
        } else if (a == "--ignore-write") {
            if (!block(o.faults.ignoreWriteBlock))
                return kExitUsage;
        } else if (a == "--drop-after") {
            if (!value(v))
                return kExitUsage;
            // With 3 the first three commands are answered and the fourth is not; with 0 even the
            // first gets no answer.
            const auto n = ParseInt(v, 0, 1 << 30);
            if (!n) {
                Fail("--drop-after needs a count, not \"" + v + "\"");
                return kExitUsage;
            }
            o.faults.dropAfterCommands = *n;
        } else if (a == "--late-select-reply") {
            o.faults.lateSelectReply = true;
        } else if (a == "--flood-after") {
            if (!value(v))
                return kExitUsage;
            // The noise begins once this many commands have been counted; with 0 it does not wait
            // for any command.
            const auto n = ParseInt(v, 0, 1 << 30);
            if (!n) {
                Fail("--flood-after needs a count, not \"" + v + "\"");
                return kExitUsage;
            }
            o.faults.floodAfterCommands = *n;
        } else {
            Fail("unknown option \"" + a + "\" (see --help)");
            return kExitUsage;
        }
    }
    // Nothing to return means that main goes on.
    return std::nullopt;
}

bool LoadImage(TPanelSimulator& sim, int type, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail("cannot read the image \"" + path.toStdString() + "\"");
        return false;
    }
    // Asks for one byte more than fits, which shows a file that is too long without reading all of
    // it: 4096 bytes pass, 4097 are refused.
    const QByteArray image = file.read(zorkan::sim::kMemorySize + 1);
    if (image.size() > zorkan::sim::kMemorySize) {
        Fail("the image \"" + path.toStdString() + "\" is longer than 4096 bytes");
        return false;
    }
    // SetMemory fills a short image up with zeros, so nothing of a sample loaded earlier shows
    // behind its end.
    sim.SetMemory(type, image);
    return true;
}

// Also runs while the panel is being served: Memory hands out a copy made under the simulator's
// lock, and a block is written under the same lock, so no half-written block gets into the file.
// QSaveFile replaces an old file only at commit, so a failure leaves it as it was.
bool Dump(const TPanelSimulator& sim, int type, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(sim.Memory(type)) < 0 || !file.commit()) {
        Fail("cannot write \"" + path.toStdString() + "\"");
        return false;
    }
    return true;
}

// Writes every type even if one fails, which Dump reports. main calls it after Stop, when no
// client can change the memory any more.
void DumpAll(const TPanelSimulator& sim, const QString& dir) {
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    for (int type = 0; type < zorkan::sim::kAdapterTypes; ++type)
        Dump(sim, type, QDir(dir).filePath(QString("type%1.bin").arg(type)));
}

// The symlink to the slave. An old symlink there (left by a simulator that was killed)
// is replaced; anything that is no symlink is left alone.
bool MakeLink(const QString& linkPath, const QString& target) {
    const QByteArray link = QFile::encodeName(linkPath);
    struct stat st {};
    // lstat looks at the link itself. stat would follow it to the terminal device, and an old link
    // to a live terminal would be refused as no symlink.
    if (::lstat(link.constData(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        Fail("\"" + linkPath.toStdString() + "\" exists and is no symlink; not replaced");
        return false;
    }
    // symlink does not overwrite, so the link is made under a name of its own beside the target
    // and renamed over the old one. A client opening the path thus finds the old link or the new
    // one, never a gap.
    const QByteArray temp = link + ".tmp" + QByteArray::number(::getpid());
    ::unlink(temp.constData());
    if (::symlink(QFile::encodeName(target).constData(), temp.constData()) != 0 ||
        ::rename(temp.constData(), link.constData()) != 0) {
        // The message is put together before the unlink below, which may change errno.
        Fail("cannot make the symlink \"" + linkPath.toStdString() + "\": " + std::strerror(errno));
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

// Removes the symlink unless another simulator has taken the path meanwhile.
void RemoveLink(const QString& linkPath, const QString& target) {
    // The target is read from the link itself, so this also works after Stop, when the terminal it
    // names is gone.
    if (!linkPath.isEmpty() && QFileInfo(linkPath).isSymLink() &&
        QFile::symLinkTarget(linkPath) == target)
        QFile::remove(linkPath);
}

// Splits at any run of white space and knows no quotes, so a file name with a space counts as two
// words and the dump command does not match.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// One command line of standard input; false: quit.
bool RunCommand(TPanelSimulator& sim, const std::string& line) {
    // The number of words is part of each match, so "quit now" is an unknown command and does not
    // quit.
    const auto w = Words(line);
    if (w.empty())
        return true;
    bool ok = false;
    if (w[0] == "quit" && w.size() == 1) {
        return false;
    } else if (w[0] == "nokey" && w.size() == 1) {
        // With an empty key the simulator's answer to the key query is empty, and nothing is sent
        // at all.
        sim.SetKey({});
        ok = true;
    } else if (w[0] == "key" && w.size() == 2) {
        if (const auto key = ParseKey(w[1])) {
            // Takes effect while serving: the simulator sets the key under its lock, and the next
            // key query gets the new one.
            sim.SetKey(*key);
            ok = true;
        } else {
            Fail("key needs 14 hex characters");
        }
    } else if (w[0] == "dump" && w.size() == 3) {
        if (const auto type = ParseType(w[1]))
            ok = Dump(sim, *type, QString::fromStdString(w[2]));
        else
            Fail("dump needs an adapter type 0-5");
    } else {
        Fail("unknown command \"" + line + "\" (key HEX14, nokey, dump TYPE FILE, quit)");
    }
    // Each command that worked is confirmed by one line; a failed one has only its message on
    // stderr, and an empty line gets neither.
    if (ok) {
        std::fputs("OK\n", stdout);
        // Standard output into a pipe is buffered in full, so without the flush a program waiting
        // for the OK would not see it.
        std::fflush(stdout);
    }
    return true;
}

// Serves until quit, end of a signal, or SIGINT/SIGTERM/SIGHUP.
void Run(TPanelSimulator& sim, int signalFd) {
    // Holds the start of a line whose end has not been read yet; a command may be split over
    // several reads and runs only when its newline arrives.
    std::string pending;
    bool stdinOpen = true;
    for (;;) {
        pollfd fds[2] = {{signalFd, POLLIN, 0}, {STDIN_FILENO, short(stdinOpen ? POLLIN : 0), 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The signal need not be read: that one is waiting is reason enough to stop. It is looked
        // at before standard input, so a stop goes ahead of commands that came with it.
        if (fds[0].revents)
            return;
        if (!(fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char chunk[1024];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            stdinOpen = false; // no more commands: serve until a signal
            continue;
        }
        pending.append(chunk, std::size_t(n));
        std::size_t eol;
        // One read may bring several lines; they run in order, and a quit drops those behind it.
        while ((eol = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (!RunCommand(sim, line))
                return;
        }
    }
}

} // namespace

// The signals must be blocked and the memory, key and faults set before Start or StartTcp, because
// a client can send commands as soon as the thread runs.
int main(int argc, char** argv) {
    TOptions options;
    if (const auto exitCode = ParseArguments(argc, argv, options))
        return *exitCode;

    // Signals are taken from a descriptor; block them before the serving thread exists.
    sigset_t stopSignals;
    // A new thread inherits this mask. If the serving thread could still receive one of these
    // signals, its default action would end the process without the dump and with the symlink left
    // behind.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    ::pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    const int signalFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (signalFd < 0) {
        Fail("no signal descriptor");
        return 1;
    }

    TPanelSimulator sim;
    // Samples come before the images, so --sample with --image 4=FILE gives type 4 the file and
    // every other type its sample.
    if (options.sample)
        for (int type = 0; type < zorkan::sim::kAdapterTypes; ++type)
            sim.SetMemory(type, zorkan::sim::SampleImage(type));
    for (const auto& [type, path] : options.images)
        if (!LoadImage(sim, type, path))
            return kExitUsage;
    if (options.key)
        sim.SetKey(*options.key);
    sim.SetFaults(options.faults);
    sim.SetBaudRate(options.baud);
    sim.SetReplyDelayMs(options.replyDelayMs);

    if (options.tcp) {
        if (!options.linkPath.isEmpty()) {
            Fail("--link names a pseudo-terminal; there is none with --tcp");
            return kExitUsage;
        }
        const QString host = options.tcp->first;
        if (!sim.StartTcp(host, quint16(options.tcp->second))) {
            Fail("cannot listen on " + host.toStdString() + ":" +
                 std::to_string(options.tcp->second));
            return 1;
        }
        // Puts the brackets back that the parsing took off, so that the port can be told from the
        // address: "::1" is shown as "[::1]".
        const QString shown = host.contains(':') ? "[" + host + "]" : host;
        // Shows the port that was really bound, which differs from the one asked for when that was
        // 0. The line comes after listening has begun, so whoever waits for it can connect at
        // once.
        std::printf("TCP %s:%u\n", shown.toLocal8Bit().constData(), unsigned(sim.TcpPort()));
        std::fflush(stdout);
        Run(sim, signalFd);
        // Stop waits for the serving thread to end, so the dump below holds the last block
        // written.
        sim.Stop();
        DumpAll(sim, options.dumpDir);
        ::close(signalFd);
        return 0;
    }
    if (!sim.Start()) {
        Fail("cannot open a pseudo-terminal");
        return 1;
    }
    const QString slave = sim.SlavePath();
    // The slave's name is known only after Start, and the link has to exist before the PTY line is
    // printed, as a program may open it as soon as it reads that line.
    if (!options.linkPath.isEmpty() && !MakeLink(options.linkPath, slave)) {
        sim.Stop();
        return kExitUsage;
    }
    std::printf("PTY %s\n", slave.toLocal8Bit().constData());
    std::fflush(stdout);

    Run(sim, signalFd);

    // The same order as with TCP: first the thread ends, then the memory is written, and the link
    // goes last.
    sim.Stop();
    DumpAll(sim, options.dumpDir);
    RemoveLink(options.linkPath, slave);
    ::close(signalFd);
    return 0;
}
