#!/usr/bin/env bash
# Runs shellcheck on every shell script of the tree: the .sh files and the others that start with a
# shell's #! line. In a git checkout the tracked files; otherwise (a source tarball) the files
# under the source root. The project's settings are in .shellcheckrc.
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"
command -v shellcheck >/dev/null || {
    echo "check-shell: shellcheck is missing (scripts/install-deps.sh test installs it)" >&2
    exit 1
}
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t candidates < <(git ls-files)
else
    mapfile -t candidates < <(find . -type f ! -path './build*' ! -path '*/node_modules/*' \
        ! -path './.git/*' | sed 's|^\./||' | sort)
fi
files=()
for f in "${candidates[@]}"; do
    case "$f" in
    *.sh) files+=("$f") ;;
    *)
        first=""
        [ -f "$f" ] && IFS= read -r first <"$f" 2>/dev/null || true
        [[ "$first" =~ ^#!.*[/\ ](ba|da)?sh$ ]] && files+=("$f")
        ;;
    esac
done
[ "${#files[@]}" -gt 0 ] || { echo "check-shell: no shell scripts found in $PWD" >&2; exit 1; }
shellcheck "${files[@]}"
echo "check-shell: ${#files[@]} scripts as shellcheck wants them"
