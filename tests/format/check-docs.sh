#!/usr/bin/env bash
# The docs stay true to the tree: README stays a page for players (at most 120 lines), and every
# source file or folder that README or docs/ names in backticks is in the tree, so a file moved
# or gone shows up here rather than in a newcomer's search.
set -euo pipefail
cd "${1:-.}"

status=0
lines=$(wc -l <README.md)
if [ "$lines" -gt 120 ]; then
    echo "README.md: $lines lines, more than 120"
    status=1
fi

tracked=$(git ls-files)
# A name is found when a tracked path is it, ends with it, or (a folder) starts with it.
named_in_tree() {
    local name=$1
    case "$name" in
    */) grep -q -e "^$name" -e "/$name" <<<"$tracked" ;;
    *) grep -q -x -e "$name" -e ".*/$name" <<<"$tracked" ;;
    esac
}

tick='`'
for doc in README.md docs/*.md; do
    while read -r name; do
        name=${name#./}
        case "$name" in
        *.cpp | *.h | *.def | *.js | *.mjs | *.sh | *.cmake | *.json | */) ;;
        *) continue ;;
        esac
        # Patterns, places outside the tree and what a build or a run writes.
        case "$name" in
        *'*'* | *'$'* | *'<'* | *' '* | /* | build*/ | *:*) continue ;;
        esac
        if ! named_in_tree "$name"; then
            echo "$doc names \`$name\`, which is not in the tree"
            status=1
        fi
    done < <(grep -o "${tick}[^${tick}]*${tick}" "$doc" | tr -d "$tick" | sort -u)
done

# korval-sim's options are the rows of its table; the man page (its hyphens escaped) and
# HACKING's section on korval-sim name each one.
options=$(grep -oE '^ *\{"--[a-z-]+",' src/apps/sim/sim_options.cpp | grep -oE -e '--[a-z-]+')
if [ -z "$options" ]; then
    echo "src/apps/sim/sim_options.cpp: no table of options found"
    status=1
fi
man_page=$(sed -n '/^\.SH KORVAL/,/^\.SH [^K]/p' packaging/korval.6.in | sed 's/\\-/-/g')
sim_section=$(sed -n '/^## korval-sim/,/^## /p' docs/HACKING.md)
for option in $options; do
    if ! grep -qE -e "${option}([^a-z-]|$)" <<<"$man_page"; then
        echo "packaging/korval.6.in does not name korval-sim's $option"
        status=1
    fi
    if ! grep -qE -e "\`${option}[ \`]" <<<"$sim_section"; then
        echo "docs/HACKING.md's korval-sim section does not name $option"
        status=1
    fi
done

# The page's modules: each web/page/*.js has a row in HACKING's module table and a place in the
# levels named above it, and every module named there is in web/page/.
page_section=$(sed -n "/^## The page's code/,/^## /p" docs/HACKING.md)
levels=$(sed -n '1,/^| module |/p' <<<"$page_section" | grep -o "${tick}[a-z_]*${tick}" | tr -d "$tick")
table=$(grep '^| `' <<<"$page_section" | cut -d'|' -f2)
for module in web/page/*.js; do
    name=$(basename "$module" .js)
    if ! grep -q "${tick}${name}\.js${tick}" <<<"$table"; then
        echo "docs/HACKING.md's module table has no row for $module"
        status=1
    fi
    if ! grep -qx "$name" <<<"$levels"; then
        echo "docs/HACKING.md's levels of the page's modules do not place $name"
        status=1
    fi
done
for name in $levels; do
    if [ ! -f "web/page/$name.js" ]; then
        echo "docs/HACKING.md places the page module $name, which is not in web/page/"
        status=1
    fi
done

# window.korvalTest: HACKING's paragraph on the test interface names each field and function of
# page.js's, and nothing else.
fields=$(sed -n '/^window.korvalTest = Object.freeze({/,/^});/p' web/page.js |
    grep -oE '^  (get )?[A-Za-z]+' | sed 's/^  //; s/^get //' | sort -u)
interface=$(sed -n '/^\*\*The test interface/,/^$/p' docs/HACKING.md |
    grep -o "${tick}[A-Za-z]*\(()\)\?${tick}" | tr -d "${tick}()" | sort -u)
if [ -z "$fields" ]; then
    echo "web/page.js: no window.korvalTest found"
    status=1
fi
if [ "$fields" != "$interface" ]; then
    echo "docs/HACKING.md's test interface differs from window.korvalTest in web/page.js:"
    diff <(echo "$interface") <(echo "$fields") | sed -n 's/^</  only in HACKING:/p; s/^>/  only in page.js:/p'
    status=1
fi
[ "$status" = 0 ] && echo "check-docs: every file the docs name is in the tree, every option and page module is documented"
exit "$status"
