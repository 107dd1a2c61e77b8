#!/bin/sh
# Builds the sites benchmark (Release, no sanitizers) and runs it once on an SQLite file
# and once on a PostgreSQL server of its own (a private cluster in a temporary folder,
# which it stops, cuts off and restarts): 100 000 sites and about 1 000 000 versions made
# by SQL, then zorkan-cli sites/history against a plain query (goal 1.5 x), the sites
# window's opening, a keystroke, a site's 10 000 versions and "Новый объект" (goal 100 ms
# busy on the GUI thread each), and the GUI thread's longest busy period through each
# fault (goal 100 ms). Prints figures and ratios; arguments go to the benchmark
# (--runs N, --sites N, --versions N).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORKAN_SANITIZE=OFF \
    -DZORKAN_BUILD_TESTS=OFF >/dev/null
if ! out=$(ninja -C "$build" zorkan-sites-bench 2>&1); then
    echo "$out" >&2
    exit 1
fi
bench="$build/bin/zorkan-sites-bench"

status=0
# The toolkit's own notes on the offscreen platform are no figures.
QT_QPA_PLATFORM=offscreen "$bench" "$@" 2>/dev/null || status=1
echo
QT_QPA_PLATFORM=offscreen "$bench" --postgres "$@" 2>/dev/null || status=1
exit "$status"
