#!/usr/bin/env bash
# clang-tidy with the repo's .clang-tidy over every C++ source of src/ this build compiles (the
# page's own need Emscripten's headers): functions within 60 lines and cognitive complexity 25,
# the bugprone checks. Skipped (77) without clang-tidy.
#   check-tidy.sh SOURCE_DIR BUILD_DIR   (BUILD_DIR holds compile_commands.json)
set -euo pipefail
source_dir=$1
build_dir=$2
command -v clang-tidy >/dev/null || { echo "clang-tidy is not installed: skipped"; exit 77; }
cd "$source_dir"
files=$(git ls-files 'src/*.cpp' | grep -v -e '^src/backends/web/' -e '^src/apps/korval_web.cpp' |
    while read -r f; do grep -q "\"file\": \"$PWD/$f\"" "$build_dir/compile_commands.json" &&
        echo "$f"; done || true)
[ -n "$files" ] || { echo "no compiled sources found in $build_dir/compile_commands.json"; exit 1; }
findings=$(xargs -P "$(nproc)" -n 4 clang-tidy -p "$build_dir" --quiet <<<"$files" 2>/dev/null |
    grep -E '(warning|error):' || true)
if [ -n "$findings" ]; then
    echo "$findings"
    exit 1
fi
echo "check-tidy: $(wc -l <<<"$files") files clean"
