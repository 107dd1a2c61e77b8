#!/bin/sh
# Builds the benchmarks (Release, no sanitizers) and runs them against the simulator:
# the link layer alone, and with replies held as by a USB converter's latency timer;
# one block exchange through a local serial server against a minimal socket client;
# the Read command and the write button through the real windows, with replies paced
# at 9600 baud and answered at once; the start-up against a bare Qt window. The window
# figures are taken on the offscreen platform and on xcb under Xvfb (installed when
# missing), the start-up on xcb (the offscreen platform has no window system to wait
# for). The link and window figures are taken with the quiet-line check after every reply
# and without it, and say what it costs against the wire time. Arguments go to every
# benchmark (--runs N, --check); the exit status is 1 when one fails.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORKAN_SANITIZE=OFF \
    -DZORKAN_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" zorkan-transfer-bench >/dev/null
bench="$build/bin/zorkan-transfer-bench"

status=0
run() {
    "$@" || status=1
    echo
}

# The toolkit's own notes on the offscreen platform are no figures.
run "$bench" link "$@"
run "$bench" link --reply-delay 16 "$@"
# Through a local ser2net (installed by scripts/install-deps.sh), raw and Telnet.
run "$bench" network "$@"
run env QT_QPA_PLATFORM=offscreen "$bench" window "$@" 2>/dev/null
run env QT_QPA_PLATFORM=offscreen "$bench" window --at-once "$@" 2>/dev/null
run env QT_QPA_PLATFORM=offscreen "$bench" describe "$@" 2>/dev/null

if ! command -v Xvfb >/dev/null 2>&1; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "Installing xvfb for the xcb figures"
    if ! { $sudo apt-get update >/dev/null &&
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
            xvfb >/dev/null; }; then
        echo "xvfb could not be installed: no xcb figures" >&2
        exit 1
    fi
fi

# A display of its own; Xvfb names the number it took.
displayFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayFile" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$displayFile"' EXIT INT TERM
tries=0
while [ ! -s "$displayFile" ] && [ "$tries" -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
done
if [ ! -s "$displayFile" ]; then
    echo "Xvfb did not start: no xcb figures" >&2
    exit 1
fi
display=":$(cat "$displayFile")"
run env QT_QPA_PLATFORM=xcb DISPLAY="$display" "$bench" window "$@"
run env QT_QPA_PLATFORM=xcb DISPLAY="$display" "$bench" window --at-once "$@"
run env QT_QPA_PLATFORM=xcb DISPLAY="$display" "$bench" startup "$@"
run env QT_QPA_PLATFORM=xcb DISPLAY="$display" "$bench" describe "$@"
exit "$status"
