#!/usr/bin/env bash
# Formats every C++ source of the tree with the repository's .clang-format.
#   scripts/format.sh           rewrite the files that differ
#   scripts/format.sh --check   name the files that differ and fail; changes nothing
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
[ "${1:-}" = "--check" ] && check=1
command -v clang-format >/dev/null || bash scripts/deps.sh

mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h')
differ=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! clang-format --style=file "$f" | cmp -s - "$f"; then
    differ+=("$f")
  fi
done
if [ ${#differ[@]} -eq 0 ]; then
  exit 0
fi
if [ $check -eq 1 ]; then
  echo "These files differ from .clang-format (run scripts/format.sh):"
  printf '  %s\n' "${differ[@]}"
  exit 1
fi
clang-format --style=file -i "${differ[@]}"
printf 'formatted %s\n' "${differ[@]}"
