#!/usr/bin/env bash
# Fuzzes for longer than the bounded runs of ./test.sh: scripts/fuzz.sh [SECONDS] [TARGET...]
# (default 600 seconds each, every target; targets are the names in tests/fuzz/corpus/).
# FUZZ_JOBS=N runs N fuzzing processes per target. New inputs collect in build-asan/fuzz/corpus/,
# faults in build-asan/fuzz/artifacts/. To keep the finds that add coverage as seeds:
#   build-asan/NAME_fuzz -merge=1 tests/fuzz/corpus/NAME build-asan/fuzz/corpus/NAME
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for dir in tests/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
scripts/build-asan.sh >/dev/null

here=$(pwd)
status=0
for name in "${targets[@]}"; do
    options=(-max_total_time="$seconds")
    [ -n "${FUZZ_JOBS:-}" ] && options+=(-fork="$FUZZ_JOBS")
    log="$here/build-asan/fuzz/$name.log"
    echo "fuzzing $name for $seconds s (log: $log)"
    if tests/fuzz/run-target.sh "$here/build-asan" "$name" "${options[@]}" >"$log" 2>&1; then
        result=passed
    else
        result="FAILED (see the log and build-asan/fuzz/artifacts/)"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
    echo "$name: ${runs:-?} inputs, ${rate:-?} execs/s: $result"
done
exit "$status"
