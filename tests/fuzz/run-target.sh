#!/usr/bin/env bash
# Runs one libFuzzer target of a KORVAL_FUZZ build with the options every fuzz run shares; ctest,
# scripts/fuzz.sh and bench/long-run-figures.sh all come through here.
# Usage: run-target.sh BUILD_DIR NAME [LIBFUZZER_OPTION...]    (NAME: a folder of corpus/)
# New inputs collect in BUILD_DIR/fuzz/corpus/NAME (the seeds here are only read), faults in
# BUILD_DIR/fuzz/artifacts/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
name="$2"
shift 2
found="$build/fuzz/corpus/$name"
artifacts="$build/fuzz/artifacts"
mkdir -p "$found" "$artifacts"
options=(-max_len=4096 -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/$name-")
[ -f "$here/$name.dict" ] && options+=(-dict="$here/$name.dict")
exec "$build/${name}_fuzz" "${options[@]}" "$@" "$found" "$here/corpus/$name"
