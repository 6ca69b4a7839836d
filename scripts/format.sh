#!/usr/bin/env bash
# Formats every C++ source of the tree with the repository's .clang-format.
#   scripts/format.sh           rewrite the files that differ
#   scripts/format.sh --check   name the files that differ and fail; changes nothing
# The files are checked in batches on every core.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
[ "${1:-}" = "--check" ] && check=1
command -v clang-format >/dev/null || bash scripts/deps.sh

report=$(mktemp)
trap 'rm -f "$report"' EXIT
git ls-files -z -co --exclude-standard -- '*.cpp' '*.h' \
  | xargs -0 -r -n 64 -P "$(nproc)" sh -c 'for f; do [ -f "$f" ] && printf "%s\0" "$f"; done' sh \
  | xargs -0 -r -n 64 -P "$(nproc)" clang-format --style=file --dry-run 2>"$report" || true
mapfile -t differ < <(grep -o '^[^:]*:[0-9]*:[0-9]*: ' "$report" | sed 's/:[0-9]*:[0-9]*: $//' | sort -u)
if [ ${#differ[@]} -eq 0 ]; then
  # Anything else clang-format said (a bad style file, an unreadable file) is a failure.
  [ -s "$report" ] && { cat "$report"; exit 1; }
  exit 0
fi
if [ $check -eq 1 ]; then
  echo "These files differ from .clang-format (run scripts/format.sh):"
  printf '  %s\n' "${differ[@]}"
  exit 1
fi
clang-format --style=file -i "${differ[@]}"
printf 'formatted %s\n' "${differ[@]}"
