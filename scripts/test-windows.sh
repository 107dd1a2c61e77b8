#!/usr/bin/env bash
# The Windows build's tests, run under Wine on an X server of their own:
#   1. the cross-built test executables (CTest through scripts/wine-run.sh), offscreen;
#   2. the setup program, silently; the installed Windows CLI against the Linux simulator
#      on a pseudo-terminal: every panel type read and written, what reached the
#      simulator's memory read back by the Linux CLI;
#      the same through the network serial port (the simulator serving TCP);
#   3. the Windows CLI's dump, diff and report give the Linux CLI's text;
#   4. the installed configurator: first start (the port value), a second start that
#      raises the first, a file opened through the association; the site register on
#      SQLite; the uninstaller.
# Every Wine step has a time limit; the Wine prefixes live in build-windows/wine-test.
#   scripts/test-windows.sh [LINUX_BUILD]   (default build-release: its CLI and simulator)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
linux_build=$(cd "${1:-$root/build-release}" && pwd)
build=$root/build-windows
work=$build/wine-test
start_time=$(date +%s)

step() { echo "test-windows: $*"; }
fail() {
    echo "test-windows: FAILED: $*" >&2
    if [[ -n ${DISPLAY:-} ]] && command -v xdotool >/dev/null; then
        echo "test-windows: windows on the screen:" >&2
        xdotool search --onlyvisible --name . getwindowname %@ >&2 2>/dev/null || true
    fi
    exit 1
}

for program in zorkan-cli zorkan-cli-report zorkan-panel-sim; do
    [[ -x $linux_build/bin/$program ]] || cmake --build "$linux_build" --target "$program"
done
"$root/scripts/build-windows.sh"
qt_prefix=$(cat "$build/qt-prefix.txt")
version=$(sed -n 's/^ZORKAN_PRODUCT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
setup=$build/zorkan-configurator-$version-setup.exe
zip_file=$build/zorkan-configurator-$version-windows-x64.zip
[[ -f $setup && -f $zip_file ]] || fail "no setup program or zip in $build"

winpath() { printf 'Z:%s' "${1//\//\\}"; }
export ZORKAN_WINE_PATH="$(winpath "$qt_prefix/bin");$(winpath "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")");$(winpath /usr/x86_64-w64-mingw32/lib)"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
# Wine's own copy of the dialogs must not wait for a sound device or a network.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv="

prefixes=()
pids=()
cleanup() {
    local prefix pid
    for prefix in "${prefixes[@]}"; do
        WINEPREFIX=$prefix timeout 30 wineserver -k 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap cleanup EXIT

for prefix in "$work"/prefix-*; do
    [[ -d $prefix ]] && WINEPREFIX=$prefix timeout 30 wineserver -k 2>/dev/null || true
done
rm -rf "$work"
mkdir -p "$work"

# An X server of this run's own, and a window manager (raising a window goes through it).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
[[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n 1 "$work/display")
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)

# A fresh Wine prefix: wine_in PREFIX SECONDS PROGRAM ARGS...
make_prefix() {
    prefixes+=("$1")
    WINEPREFIX=$1 timeout 300 wineboot -i >"$1.log" 2>&1 || fail "wineboot in $1: $(tail -5 "$1.log")"
    WINEPREFIX=$1 timeout 120 wineserver -w || fail "wineserver did not settle in $1"
}
wine_in() {
    local prefix=$1 limit=$2
    shift 2
    WINEPREFIX=$prefix WINEPATH=$ZORKAN_WINE_PATH timeout -k 10 "$limit" wine "$@"
}

# The simulator on a pseudo-terminal, mapped to a COM port of a prefix:
# start_sim PREFIX COMn ARGS...; sets sim_pid and sim_pty.
start_sim() {
    local prefix=$1 com=$2
    shift 2
    local out=$work/sim-$com.out
    "$linux_build/bin/zorkan-panel-sim" "$@" >"$out" 2>&1 &
    sim_pid=$!
    pids+=("$sim_pid")
    for _ in $(seq 100); do
        grep -q '^PTY ' "$out" && break
        sleep 0.1
    done
    sim_pty=$(sed -n 's/^PTY //p' "$out")
    [[ -n $sim_pty ]] || fail "the simulator did not start: $(cat "$out")"
    ln -sfn "$sim_pty" "$prefix/dosdevices/${com,,}"
}
stop_sim() {
    kill -TERM "$sim_pid"
    wait "$sim_pid" 2>/dev/null || true
}

# 1. The test executables.
tests_prefix=$work/prefix-tests
make_prefix "$tests_prefix"
# Wine hands no QT_* variable on from Linux: the platform goes into the prefix's own
# environment.
wine_in "$tests_prefix" 60 reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /f \
    /d "offscreen:configfile=$root/tests/support/offscreen-screen.json" >/dev/null
WINEPREFIX=$tests_prefix timeout 60 wineserver -w
step "the Windows test executables under Wine"
WINEPREFIX=$tests_prefix ctest --test-dir "$build" --output-on-failure -j 6 --timeout 300 ||
    fail "Windows test executables"
step "not run under Wine (they need the simulator on a pseudo-terminal or the Linux" \
    "programs; parts 2 to 4 cover them):" \
    "$(sed -n 's/^  "\([^:]*\):.*/tests\/\1/p' "$root/tests/CMakeLists.txt" | tr '\n' ' ')"

# 2. to 4. On a prefix of its own: the setup program, then the installed programs.
setup_prefix=$work/prefix-setup
make_prefix "$setup_prefix"
step "setup: silent install"
wine_in "$setup_prefix" 300 "$setup" /S || fail "the setup program failed"
WINEPREFIX=$setup_prefix timeout 120 wineserver -w
installed="$setup_prefix/drive_c/Program Files/Zorkan/Configurator"
for file in zorkan-configurator.exe zorkan-cli.exe qt.conf Qt6Widgets.dll \
    plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll \
    plugins/sqldrivers/qsqlite.dll translations/qtbase_ru.qm uninstall.exe; do
    [[ -f $installed/$file ]] || fail "setup: $file is not installed"
done
shortcut="$setup_prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Зоркан Конфигуратор.lnk"
[[ -f $shortcut ]] || fail "setup: no Start-menu entry"
wine_in "$setup_prefix" 60 reg query 'HKLM\Software\Classes\.dat' | grep -q 'Zorkan.Configurator.Configuration' ||
    fail "setup: .dat is not associated"
port_key='HKLM\Software\Zorkan\Zorkan Configuration Manager'
if wine_in "$setup_prefix" 60 reg query "$port_key" /v 'COM port' >/dev/null 2>&1; then
    fail "setup: a port value exists before the first start"
fi

# 2. The installed Windows CLI against the simulator: every panel type read, then written
#    into a blank simulator whose memory the Linux CLI reads back.
cli_dir=$work/cli
mkdir -p "$cli_dir"
# The installed CLI, in the prefix of a user's machine (no test settings).
wcli() { (cd "$cli_dir" && wine_in "$setup_prefix" 120 "$installed/zorkan-cli.exe" "$@"); }
lcli() { (cd "$cli_dir" && "$linux_build/bin/zorkan-cli" "$@"); }
# The panel types as the CLI's own help lists them.
mapfile -t types < <(lcli read --help | sed -n '/^ТИП:/,/\.$/p' | sed 's/^ТИП://' | tr -d ',.' |
    tr -s ' ' '\n' | grep -v '^$')
[ "${#types[@]}" -ge 7 ] || fail "the Linux CLI's help lists fewer than the seven panel types"
step "Windows CLI: reading every panel type from the simulator"
start_sim "$setup_prefix" COM5 --sample
for type in "${types[@]}"; do
    wcli read --type "$type" --port COM5 "win-$type.dat" || fail "Windows CLI read $type"
    lcli read --type "$type" --port "$sim_pty" "lin-$type.dat" || fail "Linux CLI read $type"
    cmp "$cli_dir/win-$type.dat" "$cli_dir/lin-$type.dat" ||
        fail "$type: the Windows CLI read other bytes than the Linux CLI"
done
stop_sim
step "Windows CLI: writing every panel type into a blank simulator"
start_sim "$setup_prefix" COM6 --dump-dir "$work/sim-memory"
mkdir -p "$work/sim-memory"
for type in "${types[@]}"; do
    wcli write --verify --port COM6 "win-$type.dat" || fail "Windows CLI write $type"
    lcli read --type "$type" --port "$sim_pty" "back-$type.dat" || fail "Linux CLI read back $type"
    cmp "$cli_dir/win-$type.dat" "$cli_dir/back-$type.dat" ||
        fail "$type: the simulator's memory does not hold what the Windows CLI wrote"
done
stop_sim
# The adapter types of the seven panels (1 belongs to none).
for adapter_type in 0 2 3 4 5; do
    memory=$work/sim-memory/type$adapter_type.bin
    [[ -f $memory && $(tr -d '\0' <"$memory" | wc -c) -gt 0 ]] || fail "type$adapter_type.bin stayed blank"
done

# The same over the network serial port: the simulator serving TCP itself.
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
start_tcp_sim() { # ARGS...; sets sim_pid and tcp_port
    tcp_port=$(free_port)
    "$linux_build/bin/zorkan-panel-sim" --tcp "127.0.0.1:$tcp_port" "$@" >"$work/sim-tcp.out" 2>&1 &
    sim_pid=$!
    pids+=("$sim_pid")
    for _ in $(seq 100); do
        grep -q '^TCP ' "$work/sim-tcp.out" && break
        sleep 0.1
    done
    grep -q '^TCP ' "$work/sim-tcp.out" || fail "the TCP simulator did not start: $(cat "$work/sim-tcp.out")"
}
step "Windows CLI: every panel type over the network serial port"
start_tcp_sim --sample
for type in "${types[@]}"; do
    wcli read --type "$type" --port "tcp://127.0.0.1:$tcp_port" "net-$type.dat" ||
        fail "Windows CLI read $type over TCP"
    cmp "$cli_dir/net-$type.dat" "$cli_dir/win-$type.dat" ||
        fail "$type: read over TCP other bytes than over the serial line"
done
stop_sim
start_tcp_sim --dump-dir "$work/sim-memory-tcp"
mkdir -p "$work/sim-memory-tcp"
for type in "${types[@]}"; do
    wcli write --verify --port "tcp://127.0.0.1:$tcp_port" "win-$type.dat" ||
        fail "Windows CLI write $type over TCP"
    lcli read --type "$type" --port "tcp://127.0.0.1:$tcp_port" "netback-$type.dat" ||
        fail "Linux CLI read back $type over TCP"
    cmp "$cli_dir/win-$type.dat" "$cli_dir/netback-$type.dat" ||
        fail "$type: the simulator's memory does not hold what the Windows CLI wrote over TCP"
done
stop_sim

# 3. dump, diff and report: the Linux CLI's text, line ends aside.
step "Windows CLI: dump, diff and report against the Linux CLI"
same_text() { # what, Linux output file, Windows output file
    if ! diff <(tr -d '\r' <"$3") "$2" >"$work/difference.txt"; then
        cat "$work/difference.txt" >&2
        fail "$1: the Windows CLI's text differs from the Linux CLI's"
    fi
}
python3 - "$cli_dir/win-timbra.dat" "$cli_dir/changed-timbra.dat" <<'EOF'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
data[20] ^= 0x01
open(sys.argv[2], 'wb').write(data)
EOF
for type in "${types[@]}"; do
    for bytes in "" --bytes; do
        lcli dump $bytes "win-$type.dat" >"$work/lin.txt" || fail "Linux CLI dump $type"
        wcli dump $bytes "win-$type.dat" >"$work/win.txt" || fail "Windows CLI dump $type"
        same_text "dump $bytes $type" "$work/lin.txt" "$work/win.txt"
    done
done
for bytes in "" --bytes; do
    set +e
    lcli diff $bytes win-timbra.dat changed-timbra.dat >"$work/lin.txt"
    linux_status=$?
    wcli diff $bytes win-timbra.dat changed-timbra.dat >"$work/win.txt"
    windows_status=$?
    set -e
    [[ $linux_status == 1 && $windows_status == 1 ]] ||
        fail "diff $bytes: exit codes $linux_status (Linux) and $windows_status (Windows), not 1"
    same_text "diff $bytes" "$work/lin.txt" "$work/win.txt"
done
for type in timbra melorn; do
    lcli report "win-$type.dat" "lin-$type.pdf" || fail "Linux CLI report $type"
    wcli report "win-$type.dat" "win-$type.pdf" || fail "Windows CLI report $type"
    # The same words: the fonts are the system's, and so are where lines wrap, in what
    # order wrapped table cells come out of the PDF and where pages break; the page
    # footers and the time of making are left out.
    report_text() {
        pdftotext "$1" - | grep -v 'Дата и время' | sed 's/№ */№/g' | tr -s '[:space:]' '\n' |
            sed -E '/^(стр\.|из|[0-9]+)$/d' | sort
    }
    report_text "$cli_dir/lin-$type.pdf" >"$work/lin.txt"
    report_text "$cli_dir/win-$type.pdf" >"$work/win.txt"
    [[ -s $work/lin.txt ]] || fail "report $type: no text"
    same_text "report $type" "$work/lin.txt" "$work/win.txt"
done

# The installed configurator on COM1, with the simulator there.
start_sim "$setup_prefix" COM1 --sample
program='C:\Program Files\Zorkan\Configurator\zorkan-configurator.exe'
window_id() { # name pattern -> the first visible window's id, empty when none
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true
}
wait_for_window() { # name pattern, seconds
    local id=""
    for _ in $(seq $(($2 * 5))); do
        id=$(window_id "$1")
        [[ -n $id ]] && break
        sleep 0.2
    done
    echo "$id"
}
step "setup: first start of the installed configurator"
(cd "$setup_prefix/drive_c" && wine_in "$setup_prefix" 900 "$program" >"$work/configurator.log" 2>&1) &
first_pid=$!
pids+=("$first_pid")
main=$(wait_for_window "^Зоркан Конфигуратор v\\.$version\$" 120)
[[ -n $main ]] || fail "the installed configurator showed no main window"
wine_in "$setup_prefix" 60 reg query "$port_key" /v 'COM port' | grep -q 'REG_SZ\s*COM1' ||
    fail "the first start did not store \"COM port\" = COM1"

step "setup: a second start raises the first"
xdotool windowminimize "$main"
for _ in $(seq 50); do
    xwininfo -id "$main" | grep -q 'IsViewable' || break
    sleep 0.2
done
xwininfo -id "$main" | grep -q 'IsViewable' && fail "the main window did not minimise"
wine_in "$setup_prefix" 60 "$program" || fail "the second start did not end by itself"
for _ in $(seq 100); do
    xwininfo -id "$main" | grep -q 'IsViewable' && break
    sleep 0.2
done
xwininfo -id "$main" | grep -q 'IsViewable' || fail "the second start did not raise the first"
[[ $(xdotool search --onlyvisible --name "^Зоркан Конфигуратор v" | wc -l) == 1 ]] ||
    fail "a second main window showed"
kill -0 "$first_pid" || fail "the first instance ended"

step "setup: a configuration file opened through the association"
documents="$setup_prefix/drive_c/users/Public/Documents"
mkdir -p "$documents"
cp "$cli_dir/win-timbra.dat" "$documents/Объект №1.dat"
wine_in "$setup_prefix" 60 start 'C:\users\Public\Documents\Объект №1.dat' ||
    fail "opening the file through the association"
editor=$(wait_for_window "^Режим программирования - Тимбра — Объект №1\\.dat\$" 60)
[[ -n $editor ]] || fail "the file opened through the association showed no programming window"
[[ $(xdotool search --onlyvisible --name "^Зоркан Конфигуратор v" | wc -l) == 1 ]] ||
    fail "opening the file started a second instance"

step "setup: saving the configuration (Ctrl+S: into the file the window has open)"
opened="$documents/Объект №1.dat"
touch -d '2001-01-01 00:00' "$opened"
xdotool windowactivate --sync "$editor" key --clearmodifiers ctrl+s
for _ in $(seq 150); do
    [[ $(stat -c %Y "$opened") -gt 1000000000 ]] && break
    sleep 0.2
done
[[ $(stat -c %Y "$opened") -gt 1000000000 ]] || fail "Ctrl+S did not save the file"
cmp "$opened" "$cli_dir/win-timbra.dat" ||
    fail "the saved file does not hold the configuration that was opened"
WINEPREFIX=$setup_prefix timeout 30 wineserver -k || true
wait "$first_pid" 2>/dev/null || true
stop_sim

step "setup: the site register on SQLite through the installed CLI"
cli='C:\Program Files\Zorkan\Configurator\zorkan-cli.exe'
mkdir -p "$setup_prefix/drive_c/import"
cp "$cli_dir/win-timbra.dat" "$setup_prefix/drive_c/import/Склад.dat"
wine_in "$setup_prefix" 120 "$cli" import --site 'Склад' 'C:\import' >"$work/import.txt" 2>&1 ||
    fail "import into the register: $(cat "$work/import.txt")"
wine_in "$setup_prefix" 120 "$cli" history 'Склад' >"$work/history.txt" 2>&1 ||
    fail "history: $(cat "$work/history.txt")"
grep -q '1' "$work/history.txt" || fail "the register holds no version: $(cat "$work/history.txt")"
register=$(find "$setup_prefix/drive_c/users" -iname '*.sqlite*' -o -iname '*.db' | head -n 1)
[[ -n $register ]] || fail "no SQLite register file in the user's folders"

step "setup: the uninstaller"
wine_in "$setup_prefix" 300 "$installed/uninstall.exe" /S || fail "the uninstaller failed"
WINEPREFIX=$setup_prefix timeout 120 wineserver -w
for _ in $(seq 100); do
    [[ -e $installed ]] || break
    sleep 0.2
done
[[ ! -e $installed ]] || fail "the uninstaller left $(find "$installed" | head -5)"
[[ ! -e $shortcut ]] || fail "the uninstaller left the Start-menu entry"
if wine_in "$setup_prefix" 60 reg query 'HKLM\Software\Classes\Zorkan.Configurator.Configuration' >/dev/null 2>&1; then
    fail "the uninstaller left the file type"
fi
wine_in "$setup_prefix" 60 reg query "$port_key" /v 'COM port' >/dev/null 2>&1 ||
    fail "the uninstaller removed the stored port"
[[ -f $register ]] || fail "the uninstaller removed the site register"

step "passed in $(($(date +%s) - start_time)) s"
