#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the fuzz targets
# (corpus replay and a time-boxed run each), the ThreadSanitizer run of the
# threaded tests, and last the ASan/UBSan build, which runs every test of the
# project. The default build is the main job's (scripts/run.sh); building it
# here as well would double the run's time for no test that the sanitizer
# build does not already run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
vx_install_missing "${VX_PACKAGES[@]}"

jobs=$(nproc)
run_preset() {
  local preset=$1
  shift
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" "$@"
  ctest --preset "$preset"
}

run_preset fuzz
# ThreadSanitizer covers the binaries with threads: the core and the network transport.
run_preset tsan --target vx_util_tests vx_def_tests vx_state_tests vx_protocol_tests vx_net_tests vx_net_node_tests vx_server_tests
run_preset sanitize
