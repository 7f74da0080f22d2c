#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the fuzz targets
# (corpus replay and a time-boxed run each), the ThreadSanitizer run of the
# threaded tests, the default build and last the ASan/UBSan build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
vx_install_missing "${VX_PACKAGES[@]}"

jobs=$(nproc)
run_preset() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset"
}

run_preset fuzz
run_preset tsan
run_preset default
run_preset sanitize
