#!/bin/sh
# Builds the transfer benchmark (Release, no sanitizers) and runs it against the
# pacing simulator. Arguments go to the benchmark (--runs N, --check).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORKAN_SANITIZE=OFF \
    -DZORKAN_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" zorkan-transfer-bench >/dev/null
exec "$build/bin/zorkan-transfer-bench" "$@"
