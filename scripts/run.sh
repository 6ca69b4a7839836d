#!/usr/bin/env bash
# Builds the optimised programs and runs the main job on the embedded default:
# every registered window rendered to PNG files in build/gallery, then (on a
# desktop) the bus diagnostic program connected to a simulated cabinet.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

out=build/gallery
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen build/release/tools/gallery/gallery "$out"
echo "Windows rendered to $out/"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the diagnostic program needs a desktop session to open its window."
  exit 0
fi

# A private registry store maps COM1 to the simulated cabinet's pseudo-terminal.
run=$PWD/build/run
mkdir -p "$run"
printf 'QUORVANTA REGISTRY 1\n\n[HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\SerialPorts]\n"COM1"="%s/cabsim-tty"\n' \
  "$run" > "$run/registry.reg"
# The technician password program is a separate product; this stand-in lets the demo technician in.
printf '#!/bin/sh\necho ok > p.bin\n' > "$run/tolvexpw.exe"
chmod +x "$run/tolvexpw.exe"

build/release/tools/cabsim/cabsim --count 4 --baud 0 --link "$run/cabsim-tty" &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$run/cabsim-tty" ] && break; sleep 0.1; done
echo "Log in, choose Com Port Options (COM1), then Find Nodes."
(cd "$run" && PATH="$run:$PATH" QUORVANTA_REGISTRY="$run/registry.reg" "$OLDPWD/build/release/diag/diag")
