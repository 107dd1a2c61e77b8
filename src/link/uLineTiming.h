#pragma once
// Every time-out and wait of the line to the programming adapter, named once. The port
// keeps the limits of a single read or write (given to it at construction); the link
// keeps the waits between commands; the main window polls the key reader.

#include "platform/system/uPort.h"

namespace zorkan {

// A read returns as soon as its bytes are in, and at the latest this long after it began.
inline constexpr int kReadTotalTimeoutMs = 200;
// A write may take this long, plus kWritePerByteTimeoutMs for each byte.
inline constexpr int kWriteTotalTimeoutMs = 200;
inline constexpr int kWritePerByteTimeoutMs = 100;

// After a type selection the adapter is left this long (the "O" is taken off the line
// within it).
inline constexpr int kSelectPauseMs = 200;

// One character on the line: ten bits at 9600 baud, rounded up.
inline constexpr int kCharTimeUs = 1042;
// How long the line must stay quiet behind a reply before the next command: two
// character times, in which a character sent back to back with the reply would have come.
inline constexpr int kQuietUs = 2 * kCharTimeUs;

// The key reader is asked for a touched key this often while a key-list page is shown.
inline constexpr int kKeyCheckIntervalMs = 800;

// A network serial server: connecting (name lookup included) and, for rfc2217, having
// the server set the line must take no longer; a reply may come later than on a serial
// line by the round trip measured after connecting, but by no more than this.
inline constexpr int kConnectTimeoutMs = 3000;
inline constexpr int kMaxRoundTripMs = 1000;

// While a command is on the line the progress window's paint waits up to this long for
// the kernel to hand the command on (a small part of the shortest reply's 36 ms), rather
// than compete with that work.
inline constexpr int kHandOverUs = 500;
// A reply already in when that wait ends means a line faster than painting: the window
// is then painted at most this often, so that painting does not hold the line idle.
inline constexpr int kFastLinePaintMs = 25;

// What the ports are made with.
inline constexpr TPortTimeouts kPortTimeouts{kReadTotalTimeoutMs, kWriteTotalTimeoutMs,
                                             kWritePerByteTimeoutMs, kConnectTimeoutMs,
                                             kMaxRoundTripMs};

} // namespace zorkan
