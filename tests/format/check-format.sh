#!/usr/bin/env bash
# Every C++ file of the tree as the repository's .clang-format writes it. In a git checkout the
# tracked files; otherwise (a source tarball) every .cpp and .h under the usual folders.
# Prints the first differences of each file that is off; `clang-format -i FILE` fixes it.
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"
command -v clang-format >/dev/null || {
    echo "check-format: clang-format is missing (scripts/install-deps.sh test installs it)" >&2
    exit 1
}
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t files < <(find src tests bench -name '*.cpp' -o -name '*.h' | sort)
fi
[ "${#files[@]}" -gt 0 ] || { echo "check-format: no C++ files found in $PWD" >&2; exit 1; }
clang-format --dry-run --Werror "${files[@]}"
echo "check-format: ${#files[@]} files as .clang-format writes them"
