#!/usr/bin/env bash
# Builds the configurator and starts it against the panel simulator, so that it can be
# tried without an adapter. The user's own "COM port" setting is left untouched.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORKAN_BUILD_TESTS=OFF
cmake --build "$build" --target zorkan-configurator zorkan-panel-sim

# A private folder for the simulator's port link and the demo's settings; the path is
# written into the settings file, so it is kept to plain characters.
work=$(mktemp -d "${TMPDIR:-/tmp}/zorkan-demo.XXXXXX")
if [[ ! "$work" =~ ^[A-Za-z0-9/._-]+$ ]]; then
    rm -rf "$work"
    work=$(mktemp -d /tmp/zorkan-demo.XXXXXX)
fi

sim_pid=""
cleanup() {
    if [[ -n "$sim_pid" ]]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

port="$work/port"
# Options given to this script go to the simulator (its faults: see its --help).
"$build/bin/zorkan-panel-sim" --link "$port" --sample "$@" </dev/null >"$work/sim.log" 2>&1 &
sim_pid=$!

# The simulator prints "PTY <path>" and makes the link once it serves.
for _ in $(seq 1 100); do
    if [[ -L "$port" ]] && grep -q '^PTY ' "$work/sim.log"; then
        break
    fi
    if ! kill -0 "$sim_pid" 2>/dev/null; then
        echo "The panel simulator did not start:" >&2
        cat "$work/sim.log" >&2
        exit 1
    fi
    sleep 0.1
done
if [[ ! -L "$port" ]]; then
    echo "The panel simulator did not make its port $port" >&2
    exit 1
fi
echo "Panel simulator: $(grep '^PTY ' "$work/sim.log") (link $port)"

# The configurator keeps its one setting where XDG_CONFIG_HOME points.
mkdir -p "$work/config/Zorkan"
printf '[General]\nCOM%%20port=%s\n' "$port" >"$work/config/Zorkan/Zorkan Configuration Manager.conf"

XDG_CONFIG_HOME="$work/config" "$build/bin/zorkan-configurator"
