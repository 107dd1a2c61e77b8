#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan/UBSan and runs each for a fixed
# number of inputs. Usage: scripts/fuzz.sh [RUNS] [TARGET...]   (RUNS default 1000000)
# The corpus grows in build-fuzz/corpus/TARGET between runs; an input that breaks a
# property or crashes is kept in build-fuzz/findings/TARGET/ and the script fails.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-fuzz"
runs=${1:-1000000}
shift || true
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    targets=(fuzz_configfile fuzz_keytext fuzz_blockreply fuzz_keylistfile)
fi

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DZORKAN_FUZZ=ON -DZORKAN_SANITIZE=ON \
    -DZORKAN_BUILD_TESTS=OFF -DZORKAN_WERROR=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

# Inputs a little longer than the largest file or transfer each target reads.
max_len() {
    case "$1" in
    fuzz_configfile) echo 1024 ;;
    fuzz_blockreply) echo 1800 ;;
    fuzz_keylistfile) echo 160 ;;
    *) echo 64 ;;
    esac
}

export QT_QPA_PLATFORM=offscreen
# The toolkit keeps a few allocations until exit; leaks are not what these targets look for.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=0
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    log="$build/$target.log"
    if "$build/bin/$target" -runs="$runs" -max_len="$(max_len "$target")" -len_control=0 \
        -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
        done_line=$(grep -E '^Done [0-9]+ runs' "$log" | tail -1 || true)
        echo "$target: ${done_line:-done}, no findings"
    else
        failed=1
        echo "$target: FAILED, input kept in $findings/ (log: $log)" >&2
        tail -n 30 "$log" >&2
    fi
done
exit "$failed"
