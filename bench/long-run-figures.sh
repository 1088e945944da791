#!/usr/bin/env bash
# Prints the figures of the hostile-input and long-run checks: fuzz execs per second per target,
# key storm runs per second, and the soak's time and maximum resident memory at 100, 1,000 and
# 10,000 rounds. Builds build/ and build-asan/ first; needs GNU time (package `time`).
#   FUZZ_SECONDS  how long each fuzz target runs (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
here=$(pwd)
[ -x /usr/bin/time ] || { echo "needs GNU time: apt-get install time" >&2; exit 1; }
scripts/install-deps.sh test
cmake --preset default >/dev/null
scripts/quiet-build.sh --preset default -j"$(nproc)" >/dev/null
scripts/build-asan.sh >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/korval-figures.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "fuzz targets (build-asan/, ${FUZZ_SECONDS:-20} s each from the seed corpus, one core):"
for dir in tests/fuzz/corpus/*/; do
    name=$(basename "$dir")
    tests/fuzz/run-target.sh "$here/build-asan" "$name" -max_total_time="${FUZZ_SECONDS:-20}" \
        >"$work/$name.log" 2>&1
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$name.log")
    printf '  %-12s %8s execs/s\n' "$name" "$rate"
done

echo "key storms (shard 0: 50 random scripts, one after another):"
for build in build build-asan; do
    start=$(date +%s.%N)
    "$build/korval_long_runs" --gtest_filter='*KeyStorm*/0' >/dev/null
    end=$(date +%s.%N)
    awk -v b="$build/" -v s="$start" -v e="$end" \
        'BEGIN { printf "  %-12s %8.1f runs/s\n", b, 50 / (e - s) }'
done

echo "soak (build/korval-sim, Enter at each choice and menu, no outputs):"
printf '  %8s %10s %10s %12s\n' rounds seconds "ms/round" "max RSS KB"
cp data/vysl.txt "$work/"
for rounds in 100 1000 10000; do
    {
        echo "Enter Enter"
        for ((i = 0; i < rounds; i++)); do echo "Enter Enter"; done
    } >"$work/soak.keys"
    (cd "$work" && /usr/bin/time -f "%e %M" -o time.txt "$here/build/korval-sim" \
        --keys-file soak.keys --max-seconds 1000000000 >/dev/null 2>&1) || true
    # GNU time puts "Command exited with non-zero status 3" first: the script is used up.
    read -r seconds rss < <(tail -n 1 "$work/time.txt")
    awk -v r="$rounds" -v s="$seconds" -v m="$rss" \
        'BEGIN { printf "  %8d %10.2f %10.2f %12d\n", r, s, 1000 * s / r, m }'
done
