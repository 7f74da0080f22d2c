#!/usr/bin/env bash
# The main job: installs what is missing, builds the project and runs the
# benchmarks under bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
vx_install_missing "${VX_PACKAGES[@]}"

cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
for b in build/default/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2
done
