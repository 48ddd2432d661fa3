#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Soak: the dashboard on the simulated host from a Tuesday 9:25 to the Thursday 17:30 after it
# (three closes, two rollovers) at --speed 600, offscreen with the mouse moving; resident memory
# each simulated minute, figures checked after each close and rollover. Runs once in the
# process's own timezone and once under TZ=America/New_York, side by side (about 6 minutes).
#   tools/soak.sh [wdv-soak options, e.g. --speed 1200 or --end 2026-12-23T17:30]
# CI runs two simulated days of it (.ci/run). Memory curves: build-soak/soak-memory-<zone>.csv.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-soak -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWDV_BUILD_SOAK=ON -DWDV_BUILD_TESTS=OFF >/dev/null
cmake --build build-soak -j "$(nproc)" --target wdv-soak

run() {
  local name=$1 zone=$2
  shift 2
  if [ -n "$zone" ]; then export TZ=$zone; fi
  build-soak/tools/soak/wdv-soak --csv "build-soak/soak-memory-$name.csv" "$@" >"build-soak/soak-$name.log" 2>&1
}

run local "" "$@" &
local_pid=$!
run new-york America/New_York "$@" &
ny_pid=$!
status=0
wait "$local_pid" || status=1
wait "$ny_pid" || status=1
for name in local new-york; do
  echo "== $name"
  grep '^soak:' "build-soak/soak-$name.log" || tail -n 20 "build-soak/soak-$name.log"
done
exit "$status"
