#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed time
# (default 60 s; first argument overrides). Targets run side by side. The fuzz preset compiles at
# -O1, as libFuzzer's own guide builds targets, with line tables only (-g1), enough for a crash's
# stack: the build is the longest part of this step.
# fuzz/<target>.options holds extra libFuzzer flags of one target (one line), for example
# a -max_len large enough to reach the limits its parser names. fuzz/<target>.seeds names files
# of the tree that are seeds as they stand (git pathspecs, one a line): the folders that hold them
# are read besides fuzz/seeds/<target>, so a seed is never a copy that falls behind.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mapfile -t targets < <(find build/fuzz/fuzz -maxdepth 1 -type f -executable -name 'fuzz_*' | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets"; exit 0
fi
status=0
pids=()
for t in "${targets[@]}"; do
  name=$(basename "$t")
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=fuzz/seeds/${name#fuzz_}
  [ -d "$seeds" ] || seeds=
  extra=()
  [ -f "fuzz/$name.options" ] && read -r -a extra <"fuzz/$name.options"
  tree=()
  if [ -f "fuzz/$name.seeds" ]; then
    mapfile -t specs <"fuzz/$name.seeds"
    mapfile -t tree < <(git ls-files -- "${specs[@]}" | xargs -r -n1 dirname | sort -u)
  fi
  "$t" "${extra[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
       "$corpus" $seeds "${tree[@]}" >"build/fuzz/$name.log" 2>&1 &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  name=$(basename "${targets[$i]}")
  if wait "${pids[$i]}"; then
    echo "fuzz $name: ok ($seconds s)"
  else
    echo "fuzz $name: FAILED"; tail -n 40 "build/fuzz/$name.log"; status=1
  fi
done
exit $status
