#!/usr/bin/env bash
# Runs a Windows executable of the build under Wine (CTest's emulator): the Wine prefix
# and display come from the caller (scripts/test-windows.sh), the toolkit's and the
# compiler's DLLs from the path, and a time limit ends a program that hangs.
# A test's log goes through a file: without a console window the test library writes
# it to the debugger instead of the standard output. (Wine does not hand QT_*
# variables on: scripts/test-windows.sh puts the tests' platform into the prefix's
# environment.)
set -uo pipefail
: "${WINEPREFIX:?set WINEPREFIX (scripts/test-windows.sh does)}"
: "${ZORKAN_WINE_PATH:?set ZORKAN_WINE_PATH (scripts/test-windows.sh does)}"
export WINEPATH=$ZORKAN_WINE_PATH
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree,mshtml=}
limit=${ZORKAN_WINE_TIMEOUT:-290}
program=$1
shift
case "$(basename "$program")" in
*_tst_*.exe)
    log=$(mktemp /tmp/zorkan-wine-test.XXXXXX)
    timeout -k 10 "$limit" wine "$program" "$@" -o "Z:${log//\//\\},txt"
    status=$?
    cat "$log"
    rm -f "$log"
    [[ $status == 124 ]] && echo "wine-run: $(basename "$program") did not end within $limit s"
    exit "$status"
    ;;
esac
exec timeout -k 10 "$limit" wine "$program" "$@"
