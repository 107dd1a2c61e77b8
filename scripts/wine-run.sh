#!/usr/bin/env bash
# Runs a Windows executable of the build under Wine (CTest's emulator): the Wine prefix
# and display come from the caller (scripts/test-windows.sh), the toolkit's and the
# compiler's DLLs from the path, and a time limit ends a program that hangs.
set -euo pipefail
: "${WINEPREFIX:?set WINEPREFIX (scripts/test-windows.sh does)}"
: "${ZORKAN_WINE_PATH:?set ZORKAN_WINE_PATH (scripts/test-windows.sh does)}"
export WINEPATH=$ZORKAN_WINE_PATH
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree,mshtml=}
exec timeout -k 10 "${ZORKAN_WINE_TIMEOUT:-290}" wine "$@"
