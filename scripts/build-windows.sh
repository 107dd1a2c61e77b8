#!/usr/bin/env bash
# Builds the configurator for Windows x86_64 with mingw-w64.
#
# Stage 1 builds the toolkit for Windows once per machine, from Debian's source
# packages of the very Qt version the Linux build uses, into a cache folder
# outside the checkout (keyed by version and options; a second run reuses it).
# Stage 2 cross-builds the programs and tests into build-windows/ of the
# checkout; stage 3 makes the setup program and the portable zip.
#
#   scripts/build-windows.sh [--toolchain-only] [--no-package]
#
# ZORKAN_WINDOWS_CACHE overrides the cache folder; ZORKAN_WINDOWS_JOBS the jobs (6).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ZORKAN_WINDOWS_JOBS:-6}
toolchain_only=0
package=1
for arg in "$@"; do
    case "$arg" in
    --toolchain-only) toolchain_only=1 ;;
    --no-package) package=0 ;;
    *) echo "build-windows: unknown option $arg" >&2; exit 2 ;;
    esac
done

qt_version=6.4.2
host_qt_cmake=/usr/lib/x86_64-linux-gnu/cmake
cross=x86_64-w64-mingw32
suite=bookworm
archive=http://deb.debian.org/debian

# Everything that changes what lands in the cache goes into its key.
qtbase_options=(
    -DBUILD_SHARED_LIBS=ON
    -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DFEATURE_tabletevent=OFF # the dfsg source has no wintab.h
    -DINPUT_opengl=desktop    # the Windows platform plugin does not build without OpenGL
    -DFEATURE_opengl_dynamic=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_openssl=OFF
    -DFEATURE_zstd=OFF
    -DFEATURE_brotli=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_testlib=ON
    -DFEATURE_sql=ON
    -DFEATURE_sql_sqlite=ON
    -DFEATURE_system_sqlite=ON
    -DFEATURE_sql_odbc=OFF
    -DFEATURE_sql_psql=OFF
    -DFEATURE_sql_mysql=OFF
    -DFEATURE_sql_ibase=OFF
    -DFEATURE_sql_oci=OFF
    -DFEATURE_sql_db2=OFF
    -DFEATURE_printsupport=ON
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_system_libb2=OFF
)
key_text="qt=$qt_version cc=$($cross-g++-posix -dumpversion) stage=3 ${qtbase_options[*]}"
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-12)
cache=${ZORKAN_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorkan/windows-qt-$qt_version-$key}
prefix=$cache/prefix
toolchain_file=$cache/mingw64-posix.cmake

say() { echo "build-windows: $*"; }

fetch_source() { # package -> prints the unpacked folder
    local package=$1 work=$2
    local apt_dir=$work/apt
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts" "$apt_dir/cache/archives/partial" "$work/dl/$package"
    cat >"$apt_dir/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $archive $suite main
SOURCES
    local apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/parts"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root" -q)
    if [[ ! -f $apt_dir/updated ]]; then
        apt-get "${apt_opts[@]}" update >&2
        touch "$apt_dir/updated"
    fi
    (cd "$work/dl/$package" && apt-get "${apt_opts[@]}" source --download-only "$package" >&2)
    ls "$work/dl/$package"/*.orig.tar.* | grep -v -- '-www' | head -n 1
}

build_toolchain() {
    local work=$cache.work
    rm -rf "$work" "$prefix"
    mkdir -p "$work" "$prefix"
    say "building the Windows toolkit (Qt $qt_version for $cross) into $cache; this takes a while"

    cat >"$toolchain_file" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $cross-gcc-posix)
set(CMAKE_CXX_COMPILER $cross-g++-posix)
set(CMAKE_RC_COMPILER $cross-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$cross $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
TOOLCHAIN

    # SQLite for the SQL driver: the amalgamation made from Debian's source, built static.
    local tarball
    tarball=$(fetch_source sqlite3 "$work")
    mkdir -p "$work/sqlite-src" "$work/sqlite-host"
    tar -xf "$tarball" -C "$work/sqlite-src" --strip-components=1
    (cd "$work/sqlite-host" && "$work/sqlite-src/configure" --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
    mkdir -p "$prefix/include" "$prefix/lib"
    cp "$work/sqlite-host/sqlite3.h" "$work/sqlite-src/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
        cp "$work/sqlite-host/sqlite3.h" "$prefix/include/"
    $cross-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_ENABLE_COLUMN_METADATA \
        -c "$work/sqlite-host/sqlite3.c" -o "$work/sqlite3.o"
    $cross-ar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
    say "SQLite built"

    tarball=$(fetch_source qt6-base "$work")
    mkdir -p "$work/qtbase"
    tar -xf "$tarball" -C "$work/qtbase" --strip-components=1
    cmake -S "$work/qtbase" -B "$work/qtbase-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_qt_cmake" \
        -DSQLite3_INCLUDE_DIR="$prefix/include" -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.a" \
        "${qtbase_options[@]}"
    cmake --build "$work/qtbase-build" -j "$jobs"
    cmake --install "$work/qtbase-build"
    say "qtbase built"

    tarball=$(fetch_source qt6-serialport "$work")
    mkdir -p "$work/qtserialport"
    tar -xf "$tarball" -C "$work/qtserialport" --strip-components=1
    cmake -S "$work/qtserialport" -B "$work/qtserialport-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    cmake --build "$work/qtserialport-build" -j "$jobs"
    cmake --install "$work/qtserialport-build"
    say "qtserialport built"

    # The toolkit's Russian texts (the .qm files are the same on every system).
    tarball=$(fetch_source qt6-translations "$work")
    mkdir -p "$work/qttranslations" "$prefix/translations"
    tar -xf "$tarball" -C "$work/qttranslations" --strip-components=1
    local lrelease
    lrelease=$(command -v lrelease || ls /usr/lib/qt6/bin/lrelease 2>/dev/null)
    for catalog in qtbase qtserialport; do
        "$lrelease" -silent "$work/qttranslations/translations/${catalog}_ru.ts" -qm "$prefix/translations/${catalog}_ru.qm"
    done
    say "translations built"

    printf '%s\n' "$key_text" >"$cache/options.txt"
    touch "$cache/complete"
    rm -rf "$work"
}

mkdir -p "$(dirname "$cache")"
exec 9>"$cache.lock"
flock 9 # one build of the toolkit at a time per machine
if [[ -f $cache/complete ]]; then
    say "reusing the Windows toolkit in $cache"
else
    start=$(date +%s)
    build_toolchain
    say "Windows toolkit built in $(($(date +%s) - start)) s"
fi
# The offscreen platform of the tests draws with the fonts in the toolkit's lib/fonts
# (a Windows system's own fonts are not there under Wine): the ones the Linux tests use.
if [[ ! -f $prefix/lib/fonts/DejaVuSans.ttf ]]; then
    mkdir -p "$prefix/lib/fonts"
    cp /usr/share/fonts/truetype/dejavu/*.ttf "$prefix/lib/fonts/"
fi
flock -u 9
[[ $toolchain_only == 1 ]] && exit 0

# Stage 2: the programs and the tests, cross-built into build-windows/.
build=$root/build-windows
mkdir -p "$build"
# Where the toolkit is, for scripts/test-windows.sh.
printf '%s\n' "$prefix" >"$build/qt-prefix.txt"
# The icon is drawn by the Linux build's icon tool (the SVG module is not built for
# Windows): build-release's when there is one, else a build of just that tool.
icon_build=${ZORKAN_ICON_BUILD:-}
if [[ -z $icon_build ]]; then
    if [[ -f $root/build-release/CMakeCache.txt ]]; then
        icon_build=$root/build-release
    else
        icon_build=$build/linux-icon
        cmake -S "$root" -B "$icon_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORKAN_BUILD_TESTS=OFF >/dev/null
    fi
fi
# The user's guide with its pictures of the windows, made by the Linux build too.
cmake --build "$icon_build" --target zorkan_icon_files zorkan_guide_html -j "$jobs" >/dev/null
guide_qrc=$icon_build/guide/guide.qrc
[[ -s $guide_qrc ]] || { echo "build-windows: no guide at $guide_qrc" >&2; exit 1; }
printf '%s\n' "$icon_build/guide/html" >"$build/guide-html.txt"
icon=$icon_build/packaging/zorkan-configurator.ico
[[ -s $icon ]] || { echo "build-windows: no icon at $icon" >&2; exit 1; }
mkdir -p "$build/resources"
cp "$icon" "$build/resources/zorkan-configurator.ico"

cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DZORKAN_WINDOWS_ICON="$build/resources/zorkan-configurator.ico" \
    -DZORKAN_WINDOWS_GUIDE_QRC="$guide_qrc" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh"
cmake --build "$build" -j "$jobs"
say "programs and tests built in $build"
[[ $package == 1 ]] || exit 0

# Stage 3: the program's folder with what it needs, the setup program and the zip.
"$root/scripts/package-windows.sh" "$build" "$prefix"
