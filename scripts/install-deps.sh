#!/usr/bin/env bash
# Installs the Debian packages that building and running the configurator need.
# Does nothing when they are all present; uses sudo when not run as root.
set -euo pipefail

packages=(
    cmake
    ninja-build
    g++
    qt6-base-dev
    qt6-base-dev-tools
    qt6-serialport-dev
    libgl-dev
    libqt6gui6      # platform plugins: xcb for the desktop, offscreen for the tests
    qt6-translations-l10n  # the toolkit's own texts in Russian
    qt6-svg-dev         # the icon files are drawn at build time
    clang               # the fuzzers (scripts/fuzz.sh)
    libclang-rt-14-dev  # libFuzzer and the sanitizer runtimes for clang
    desktop-file-utils  # the test command validates the desktop entry
    poppler-utils       # the report tests read the PDF's text
    dpkg-dev            # CPack's .deb takes its dependencies from dpkg-shlibdeps
    file
    help2man            # the manual pages are made from the programs' --help
    lintian             # the test command checks the .deb
    appstream           # the test command validates the AppStream metainfo
    clang-format        # the test command checks the sources against .clang-format
    libqt6sql6-sqlite   # the site register: an SQLite file by default,
    libqt6sql6-psql     # a team's PostgreSQL server by setting
    libpq-dev           # its client library: the connection is watched and broken off
    postgresql          # the test command runs the register's tests on a throwaway
    postgresql-common   # cluster (pg_virtualenv)
    xvfb                # the screen test runs the windows on an X server
    openbox             # ... with a window manager, whose frame counts
    x11-utils           # ... and reserves a task bar there with xprop
    libxcb1-dev         # windows fit the screen in its own pixels on an X11 desktop
    pkg-config          # ... found through pkg-config
    ser2net             # the network port tests put a real serial server before the simulator
    fonts-dejavu-core   # the one font family the tests measure text with (tests/support/fonts.conf.in)
    # The Windows build and its tests (scripts/build-windows.sh, scripts/test-windows.sh)
    g++-mingw-w64-x86-64-posix  # the compiler for Windows
    qt6-l10n-tools      # lrelease for the toolkit's Russian texts
    tcl                 # SQLite's amalgamation is made with tclsh
    nsis                # the setup program
    zip                 # the portable zip
    wine                # the Windows programs run under Wine in the tests
    wine64
    xdotool             # ... the installed configurator is driven on the X server
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]]; then
        missing+=("$package")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "apt-get is not available: install them with your system's package manager." >&2
    exit 1
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "Missing packages: ${missing[*]}; run this script as root or install sudo." >&2
        exit 1
    fi
    sudo=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
