#!/usr/bin/env bash
# Builds everything with the sanitizers and as a Release build and runs every test in
# both; fails on any failure.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-test"

"$root/scripts/install-deps.sh"
# Every tracked source follows .clang-format.
"$root/scripts/check-format.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORKAN_SANITIZE=ON
cmake --build "$build"

# The desktop entry that `cmake --install` puts in place must validate.
desktop-file-validate "$root/packaging/example.zorkan.configurator.desktop"
# A short pass of every fuzzer (scripts/fuzz.sh alone runs a million inputs each).
"$root/scripts/fuzz.sh" 10000

# Widget tests run on the offscreen platform: no display is needed.
export QT_QPA_PLATFORM=offscreen
# A throwaway PostgreSQL cluster for the site register's tests, started and dropped
# around each run (its PG* variables reach the tests; without them they fail here).
with_postgres() { pg_virtualenv -t env ZORKAN_REQUIRE_POSTGRES=1 "$@"; }
with_postgres ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The same suite on a plain Release build, whose other timings the sanitizers hide.
release_build="$root/build-release"
cmake -S "$root" -B "$release_build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$release_build"
with_postgres ctest --test-dir "$release_build" --output-on-failure -j "$(nproc)"

# The .deb, from a Release build without sanitizers (an existing one is reused), passes
# lintian with no error and no warning; its metainfo and manual pages are checked too.
"$root/scripts/package.sh" "${release_build:-}"

# The Windows build: the toolkit for Windows (built once per machine into the user's
# cache, about 8 minutes cold), the cross-built programs and tests, the setup program and
# the zip, and their tests under Wine on a private X server (scripts/test-windows.sh).
"$root/scripts/test-windows.sh" "$release_build"
