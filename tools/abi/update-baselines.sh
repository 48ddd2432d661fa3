#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# After a change of the interface made on purpose (and, for an incompatible one, a
# new version in CMakeLists.txt): tools/abi/update-baselines.sh [BUILD_QT5 BUILD_QT6]
# Builds both libraries of each Qt variant (default folders build/ and build-qt6/,
# configured RelWithDebInfo if they are not yet), then rewrites the abidw baselines
# and the exported-symbol lists in tools/abi/. Commit what changed.
set -euo pipefail
cd "$(dirname "$0")/../.."
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build build-qt6)
qt=5
for build in "${builds[@]}"; do
    if [ -f "$build/CMakeCache.txt" ]; then
        qt=$(sed -n 's/^WDV_QT_MAJOR:[A-Z]*=//p' "$build/CMakeCache.txt")
    else
        cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWDV_QT_MAJOR="$qt" >/dev/null
    fi
    cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target wdv_host widedataview >&2
    for library in "$build"/src/host/libwdv_host*.so "$build"/src/libwidedataview*.so; do
        name=$(basename "$library" .so)
        bash tools/abi/check-symbols.sh "$library" "tools/abi/$name.txt" --update
    done
    qt=6
done
bash tools/abi/check-abi.sh --update "${builds[@]}"
