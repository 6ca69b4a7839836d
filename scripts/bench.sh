#!/usr/bin/env bash
# The README's speed table, measured on this machine: every pair the README quotes, each as ours /
# the plain library program / their ratio, wall time beside CPU time (of the measuring thread).
# Each pair is the median of several runs; within a run both sides are measured in turns in the
# same process, so that both meet the same load. The machine's CPU model and load average (at the
# start and at the end) head the table: other programs running at the same time slow both sides,
# and wall times on a loaded machine say little on their own.
#
#   bash scripts/bench.sh [--runs N] [BUILD_DIR]
#
# Without BUILD_DIR it builds the optimised benchmarks (the release preset, which the run command
# scripts/run.sh also builds) and measures those; with BUILD_DIR it measures BUILD_DIR/bench as it
# is. N runs per pair (default 5). The PostgreSQL pair runs on a throwaway cluster
# (scripts/pg-cluster.sh) and is left out when the server binaries are missing. The log entries are
# written into the current folder (on disk) and /dev/shm (tmpfs); RT_BENCH_DISK_DIR and
# RT_BENCH_TMPFS_DIR name other folders.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: bash scripts/bench.sh [--runs N] [BUILD_DIR]"
}
runs=5
build=
while [ $# -gt 0 ]; do
  case $1 in
    --runs)
      [ $# -ge 2 ] && [[ $2 =~ ^[1-9][0-9]*$ ]] || { usage >&2; exit 2; }
      runs=$2
      shift 2
      ;;
    -h | --help) usage; exit 0 ;;
    -*) echo "bench.sh: unknown option '$1'" >&2; usage >&2; exit 2 ;;
    *)
      [ -z "$build" ] || { usage >&2; exit 2; }
      build=$1
      shift
      ;;
  esac
done

programs=(bench_grid_retrieve bench_grid_retrieve_pg bench_util_log)
if [ -z "$build" ]; then
  bash scripts/deps.sh
  cmake --preset release >/dev/null
  cmake --build --preset release --target "${programs[@]}" >/dev/null
  build=build/release
fi
bench=$(cd "$build/bench" 2>/dev/null && pwd) || { echo "bench.sh: no benchmarks in $build/bench" >&2; exit 2; }
for p in "${programs[@]}"; do
  [ -x "$bench/$p" ] || { echo "bench.sh: $bench/$p is missing" >&2; exit 2; }
done

out=$(mktemp -d /tmp/rt-bench.XXXXXX)
trap 'rm -rf "$out"' EXIT
load_start=$(cut -d' ' -f1-3 /proc/loadavg)

# run NAME PROGRAM FILTER [COMMAND PREFIX...]: the program's runs as CSV in $out/NAME.csv.
run() {
  local name=$1 program=$2 filter=$3
  shift 3
  echo "bench.sh: $program ($filter), $runs runs" >&2
  "$@" "$bench/$program" --benchmark_filter="$filter" --benchmark_repetitions="$runs" \
    --benchmark_out="$out/$name.csv" --benchmark_out_format=csv >"$out/$name.txt" 2>&1 || {
    echo "bench.sh: $program failed:" >&2
    tail -5 "$out/$name.txt" >&2
    rm -f "$out/$name.csv"
  }
}

run retrieve bench_grid_retrieve 'BM_RetrieveGridVsRaw'
run log bench_util_log 'BM_FLogShareOf'
if [ -x "${PG_BIN:-/usr/lib/postgresql/15/bin}/initdb" ]; then
  run pg bench_grid_retrieve_pg 'BM_RetrievePgGridVsRaw' bash scripts/pg-cluster.sh run
fi
load_end=$(cut -d' ' -f1-3 /proc/loadavg)

cpu=$(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null)
echo
echo "Measured $(date '+%Y-%m-%d') by scripts/bench.sh on ${cpu:-an unknown CPU} ($(nproc) cores), load average" \
  "$load_start at the start and $load_end at the end; ${type:-unknown} build; median of $runs run$([ "$runs" = 1 ] || echo s), both" \
  "sides in turns in one process; wall / CPU time:" | fmt -w 110
echo
echo "| path | ours | plain program | ratio |"
echo "|---|---|---|---|"

# pair FILE BENCHMARK UNIT PATH BASELINE OURS_WALL OURS_CPU BASE_WALL BASE_CPU: one row of the table,
# from the counters of every run of the benchmark whose name starts with BENCHMARK (the CSV's
# repetition rows, not its aggregates). A counter named "-" has no value (no CPU time for it).
pair() {
  local file=$1 benchmark=$2 unit=$3 path=$4 baseline=$5
  shift 5
  if [ ! -s "$file" ]; then
    echo "| $path | not measured | | |"
    return
  fi
  awk -F, -v benchmark="$benchmark" -v unit="$unit" -v path="$path" -v baseline="$baseline" \
    -v ow="$1" -v oc="$2" -v bw="$3" -v bc="$4" '
    function median(a, n,    i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    function shown(v) { return v >= 100 ? sprintf("%.0f", v) : v >= 10 ? sprintf("%.1f", v) : sprintf("%.2f", v) }
    function both(w, c, have) { return have ? shown(w) " / " shown(c) : shown(w) }
    header == 0 && /^name,/ {
      header = 1
      for (i = 1; i <= NF; i++) {
        gsub(/"/, "", $i)
        column[$i] = i
      }
      next
    }
    header && index($1, "\"" benchmark) == 1 && $1 !~ /_(mean|median|stddev|cv)"$/ {
      if ($(column["error_occurred"]) == "true") { error = $(column["error_message"]); next }
      n++
      OW[n] = $(column[ow]); BW[n] = $(column[bw]); RW[n] = OW[n] / BW[n]
      if (oc != "-") { OC[n] = $(column[oc]); BC[n] = $(column[bc]); RC[n] = OC[n] / BC[n] }
    }
    END {
      if (n == 0) { printf "| %s | not measured%s | | |\n", path, error ? ": " error : ""; exit }
      cpu = oc != "-"
      ow_ = median(OW, n); bw_ = median(BW, n); rw_ = median(RW, n)
      if (cpu) { oc_ = median(OC, n); bc_ = median(BC, n); rc_ = median(RC, n) }
      printf "| %s | %s %s | %s %s (%s) | %s |\n", path, both(ow_, oc_, cpu), unit, both(bw_, bc_, cpu), unit,
        baseline, cpu ? sprintf("%.2f / %.2f", rw_, rc_) : sprintf("%.2f", rw_)
    }' "$file"
}

retrieve=$out/retrieve.csv
log=$out/log.csv
pg=$out/pg.csv
pair "$retrieve" 'BM_RetrieveGridVsRaw/fresh:1/' ms \
  '1,000,000 rows from SQLite into a new grid' '`sqlite3_step` loop' grid_ms grid_cpu_ms raw_ms raw_cpu_ms
pair "$retrieve" 'BM_RetrieveGridVsRaw/fresh:0/' ms \
  'the same rows again into the grid that holds them (a refresh)' '`sqlite3_step` loop' \
  grid_ms grid_cpu_ms raw_ms raw_cpu_ms
pair "$pg" 'BM_RetrievePgGridVsRaw/' ms \
  '1,000,000 rows from PostgreSQL into a new grid, streamed' 'single-row mode' \
  grid_ms grid_cpu_ms raw1_ms raw1_cpu_ms
pair "$pg" 'BM_RetrievePgGridVsRaw/' ms \
  'the first 100 of them in the grid' 'single-row mode' grid_first100_ms - raw1_first100_ms -
pair "$log" 'BM_FLogShareOfRaw/0/' us \
  'a log entry (`f_log`), database on disk' 'INSERT + COMMIT' flog_wall_us flog_cpu_us plain_wall_us plain_cpu_us
pair "$log" 'BM_FLogShareOfRaw/1/' us \
  'a log entry, database on tmpfs' 'INSERT + COMMIT' flog_wall_us flog_cpu_us plain_wall_us plain_cpu_us
pair "$log" 'BM_FLogShareOfFloor/0/' us \
  'a log entry, database on disk' "the log's floor" flog_wall_us flog_cpu_us plain_wall_us plain_cpu_us
pair "$log" 'BM_FLogShareOfFloor/1/' us \
  'a log entry, database on tmpfs' "the log's floor" flog_wall_us flog_cpu_us plain_wall_us plain_cpu_us
