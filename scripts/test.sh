#!/usr/bin/env bash
# Builds everything with the sanitizers and runs every test; fails on any failure.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-test"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORKAN_SANITIZE=ON
cmake --build "$build"

# Widget tests run on the offscreen platform: no display is needed.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
