#!/usr/bin/env bash
# Runs clang-tidy with the root .clang-tidy over our own sources (src/, tests/,
# bench/, samples/, fuzz/), every file the dev build compiles, in parallel.
# Prints the findings and exits 1 when there is any; 0 when the tree is clean.
#
#   scripts/tidy.sh                        the whole tree
#   scripts/tidy.sh src/game/level Mixer   the files under a path given, or
#                                          whose name starts with a word given
#
# For developers, before a change lands: it takes minutes, so the test suite
# and CI do not run it. The dev build's compile_commands.json says how each file
# is compiled; the dev preset is configured first when there is none.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/dev"
jobs="${TIDY_JOBS:-$(nproc)}"

for tool in clang-tidy run-clang-tidy; do
    if ! command -v "$tool" >/dev/null; then
        echo "tidy: $tool not found (scripts/setup.sh installs it)" >&2
        exit 2
    fi
done

if [ ! -f "$build/compile_commands.json" ]; then
    (cd "$root" && cmake --preset dev >/dev/null)
fi

# Our own files only: headers in these folders are checked along with the
# sources that include them; the libraries' headers and generated files are not.
ours="^$root/(src|tests|bench|samples|fuzz)/"
filters=("$ours")
if [ $# -gt 0 ]; then
    filters=()
    for f in "$@"; do
        case "$f" in
        src/* | tests/* | bench/* | samples/* | fuzz/*) filters+=("^$root/$f") ;;
        *) filters+=("$ours(.*/)?$f") ;;
        esac
    done
fi

# The whole output stays in the build folder for a second look.
log="$build/tidy.log"
start=$SECONDS
status=0
run-clang-tidy -clang-tidy-binary "$(command -v clang-tidy)" -p "$build" -j "$jobs" -quiet \
    -header-filter "$ours" "${filters[@]}" 2>&1 | sed 's/\x1b\[[0-9;]*m//g' >"$log" || status=$?

# run-clang-tidy prints each command line and clang-tidy's counts of what it
# left out (the libraries' headers); keep the findings and their context.
# A header seen through several sources is reported once.
finding='^/[^ ]+:[0-9]+:[0-9]+: (warning|error):'
grep -vE '^[^ ]*clang-tidy[-0-9.]* |^[0-9]+ warnings?( and [0-9]+ errors?)? generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter=|^[0-9]+ warnings? treated as errors$|^Error while processing ' "$log" |
    awk -v f="$finding" '$0 ~ f { skip = seen[$0]++ } !skip' || true
count="$(grep -E "$finding" "$log" | sort -u | wc -l || true)"
if ! grep -qE '^[^ ]*clang-tidy[-0-9.]* ' "$log"; then
    echo "tidy: no file of ours matches $*" >&2
    exit 2
fi
if [ "$count" -ne 0 ]; then
    echo "tidy: $count findings in $((SECONDS - start)) s (all of it in $log)"
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "tidy: clang-tidy failed in $((SECONDS - start)) s (see $log)"
    exit 1
fi
echo "tidy: clean in $((SECONDS - start)) s"
