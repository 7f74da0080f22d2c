#!/usr/bin/env bash
# The main job: installs what is missing, builds the engine host, the game's
# extension and the loopback servers, then runs the game headless through one
# end-to-end scenario against the loopback servers and says how it went.
#
#   bash scripts/run.sh                  # the smoke scenario
#   bash scripts/run.sh 0004             # one scenario by id
#   bash scripts/run.sh all              # every scenario in turn (the 0001 pair included)
#   bash scripts/run.sh --capture DIR    # also a PNG per simulated second in DIR
#
# VX_BUILD_DIR picks another build folder (default build/default, the
# default preset's); VX_JOBS the number of build jobs (default: all cores).
# The exit code is 0 only when every run passed.
set -euo pipefail
cd "$(dirname "$0")/.."

capture=""
what="smoke"
while [ $# -gt 0 ]; do
  case "$1" in
    --capture)
      [ $# -ge 2 ] || { echo "run.sh: --capture needs a folder" >&2; exit 2; }
      capture="$2"; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    -*) echo "run.sh: unknown option '$1'" >&2; exit 2 ;;
    *) what="$1"; shift ;;
  esac
done

# Every scenario id and the servers' start it needs for its pass run.
ids=(smoke 0001 0002 0003 0004 0005 0006 0007 0008 0009 0010 0011)
server_args_for() {
  case "$1" in
    0002|0009) echo "--profile docked" ;;
    *) echo "" ;;
  esac
}
if [ "$what" = all ]; then
  runs=("${ids[@]}")
else
  known=0
  for id in "${ids[@]}" 0001-actor 0001-observer; do [ "$id" = "$what" ] && known=1; done
  if [ "$known" -eq 0 ]; then
    echo "run.sh: unknown scenario '$what' (one of: ${ids[*]}, all)" >&2
    exit 2
  fi
  runs=("$what")
fi

source scripts/packages.sh
vx_install_missing "${VX_PACKAGES[@]}"

build="${VX_BUILD_DIR:-build/default}"
if [ "$build" = build/default ]; then
  cmake --preset default >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "${VX_JOBS:-$(nproc)}" --target vx_host vx_extension vx_testserver

passed=0
failed=()
for id in "${runs[@]}"; do
  echo "== scenario $id"
  args=(--host "$build/engine/vx_host" --server "$build/servers/vx_testserver"
        --extension "$build/extension/libvx_extension.so" --project game --scenario "$id")
  # shellcheck disable=SC2207  # the knobs are plain words
  args+=($(server_args_for "$id"))
  if [ -n "$capture" ]; then
    dir="$capture"
    [ "${#runs[@]}" -gt 1 ] && dir="$capture/$id"
    args+=(--capture "$dir")
  fi
  if bash tests/e2e/run_scenario.sh "${args[@]}"; then
    passed=$((passed + 1))
  else
    failed+=("$id")
  fi
done

if [ "${#failed[@]}" -eq 0 ]; then
  echo "e2e: ${passed} of ${#runs[@]} passed"
  exit 0
fi
echo "e2e: ${passed} of ${#runs[@]} passed; failed: ${failed[*]}"
exit 1
