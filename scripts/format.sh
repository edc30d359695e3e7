#!/usr/bin/env bash
# Lays out every C++ file git tracks by the root .clang-format.
#   scripts/format.sh          rewrite the files in place
#   scripts/format.sh --check  change nothing; list the files that are off and exit 1
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "format: clang-format is missing (scripts/setup.sh installs it)" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
  off=$(printf '%s\0' "${files[@]}" |
    xargs -0 -P "$(nproc)" -I{} sh -c 'clang-format --dry-run -Werror "$1" >/dev/null 2>&1 || echo "$1"' _ {} | sort)
  if [ -n "$off" ]; then
    echo "format: not laid out by .clang-format (scripts/format.sh lays them out):" >&2
    printf '  %s\n' $off >&2
    exit 1
  fi
  echo "format: ${#files[@]} files laid out by .clang-format"
else
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 clang-format -i
fi
