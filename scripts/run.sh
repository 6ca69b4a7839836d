#!/usr/bin/env bash
# Builds the optimised programs and runs the main job on the embedded default:
# every registered window rendered to PNG files in build/gallery.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
out=build/gallery
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen build/release/tools/gallery/gallery "$out"
