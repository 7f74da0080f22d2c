#!/usr/bin/env bash
# The main job: installs what is missing, builds the project, runs the game
# project headless in the engine host and then the benchmarks under bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
vx_install_missing "${VX_PACKAGES[@]}"

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
build/default/engine/vx_host --project game --frames 300 --fixed-fps 60
for b in build/default/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
