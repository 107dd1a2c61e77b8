#!/bin/sh
# Builds the sites benchmark (Release, no sanitizers), fills a register of 10 000 sites
# and 100 000 versions and times the real sites window on it: opened and painted (goal
# 200 ms), a search keystroke to its painted result (goal 50 ms). Once on an SQLite file,
# once on a throwaway PostgreSQL cluster (pg_virtualenv). Arguments go to the benchmark
# (--runs N, --sites N, --versions N); the exit status is 1 when a goal is missed.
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
QT_QPA_PLATFORM=offscreen pg_virtualenv -t "$bench" --postgres "$@" 2>/dev/null || status=1
exit "$status"
