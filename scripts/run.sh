#!/usr/bin/env bash
# The main job: builds the optimised programs, renders every registered window to PNG files in
# build/gallery, then runs the inventory example (the framework's example application).
#
#   bash scripts/run.sh             on a desktop: starts the example on its SQLite database
#                                   (build/run/inventory); without a display: runs its whole flow
#                                   offscreen, one line per step, and fails when a step fails
#   bash scripts/run.sh --postgres  the same against a throwaway PostgreSQL cluster
#   bash scripts/run.sh diag        the bus diagnostic program with a simulated cabinet (desktop)
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: bash scripts/run.sh [--postgres | diag]"
}
postgres=0
program=inventory
for arg in "$@"; do
  case $arg in
    --postgres) postgres=1 ;;
    diag) program=diag ;;
    -h | --help) usage; exit 0 ;;
    *) echo "run.sh: unknown argument '$arg'" >&2; usage >&2; exit 2 ;;
  esac
done
if [ "$program" = diag ] && [ "$postgres" = 1 ]; then
  usage >&2
  exit 2
fi

bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

out=build/gallery
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen build/release/tools/gallery/gallery "$out" >/dev/null
echo "Windows rendered to $out/"

desktop=${DISPLAY:-}${WAYLAND_DISPLAY:-}
run=$PWD/build/run
mkdir -p "$run"
inventory=$PWD/build/release/examples/inventory

if [ "$program" = inventory ]; then
  if [ -z "$desktop" ]; then
    # The flow changes the nurse's password: every run starts from a new installation.
    folder=$run/inventory-flow
    rm -rf "$folder"
    echo "No display: the inventory example's flow, offscreen$([ "$postgres" = 1 ] && echo ", on PostgreSQL"):"
    if [ "$postgres" = 1 ]; then
      bash scripts/pg-cluster.sh run "$inventory" --flow --postgres --folder "$folder"
    else
      "$inventory" --flow --folder "$folder"
    fi
    exit
  fi
  echo "Log in as pharmacist (password Shelf-2026) or nurse (Change-4me, changed at the first login)."
  if [ "$postgres" = 1 ]; then
    folder=$run/inventory-postgres
    rm -rf "$folder"
    bash scripts/pg-cluster.sh run "$inventory" --postgres --folder "$folder"
  else
    "$inventory" --folder "$run/inventory"
  fi
  exit
fi

if [ -z "$desktop" ]; then
  echo "No display: the diagnostic program needs a desktop session to open its window."
  exit 0
fi

# A private registry store maps COM1 to the simulated cabinet's pseudo-terminal.
printf 'QUORVANTA REGISTRY 1\n\n[HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\SerialPorts]\n"COM1"="%s/cabsim-tty"\n' \
  "$run" > "$run/registry.reg"
# The technician password program is a separate product; this stand-in lets the demo technician in.
printf '#!/bin/sh\necho ok > p.bin\n' > "$run/tolvexpw.exe"
chmod +x "$run/tolvexpw.exe"
# The sample scripts for Run Script: the settings file beside the program lists them, the run folder
# (the program's current folder) holds them.
mkdir -p "$run/scripts"
cp diag/scripts/*.txt "$run/scripts/"
cp diag/scripts/diag.INI build/release/diag/diag.INI

build/release/tools/cabsim/cabsim --count 4 --baud 0 --link "$run/cabsim-tty" &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$run/cabsim-tty" ] && break; sleep 0.1; done
echo "Log in, choose Com Port Options (COM1), then Find Nodes."
(cd "$run" && PATH="$run:$PATH" QUORVANTA_REGISTRY="$run/registry.reg" "$OLDPWD/build/release/diag/diag")
