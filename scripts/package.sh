#!/usr/bin/env bash
# Builds the .deb from a Release build without sanitizers, checks it with lintian (no
# error, no warning), validates the AppStream metainfo and checks that each manual page
# has every option its program's --help names.
#   scripts/package.sh [BUILD_DIR]
# BUILD_DIR: a Release build without sanitizers to reuse; otherwise build-package/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-}
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" 2>/dev/null; }
if [[ -z "$build" || $(cached CMAKE_BUILD_TYPE) != Release || $(cached ZORKAN_SANITIZE) != OFF ]]; then
    build="$root/build-package"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORKAN_SANITIZE=OFF \
        -DZORKAN_BUILD_TESTS=OFF
fi
cmake --build "$build"
rm -f "$build"/zorkan-configurator_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/zorkan-configurator_*.deb)

lintian --fail-on error,warning "$deb"
appstreamcli validate --no-net "$root/packaging/example.zorkan.configurator.metainfo.xml"

# help2man writes the pages; make sure it dropped no option on the way.
for program in zorkan-cli zorkan-cli-report zorkan-panel-sim; do
    page=$(zcat "$build/packaging/man/$program.1.gz" | sed 's/\\-/-/g; s/\\f[BIRP]//g')
    options=$(QT_QPA_PLATFORM=offscreen "$root/packaging/man/make-manpage.sh" --full-help \
        "$build/bin/$program" | { grep -o -- '--[a-z][a-z0-9-]*' || true; } | sort -u)
    for option in $options; do
        if ! grep -qF -- "$option" <<<"$page"; then
            echo "The manual page of $program lacks $option" >&2
            exit 1
        fi
    done
done
echo "Package $deb passes lintian"
