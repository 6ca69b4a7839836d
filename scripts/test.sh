#!/usr/bin/env bash
# Builds every library, program and test (debug, warnings as errors, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test: one build that catches faults and memory errors alike.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan
ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
  ctest --preset asan "$@"
