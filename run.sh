#!/usr/bin/env bash
# ./run.sh demo [args] | test | bench [--build-only] [bench args]
# Installs the Debian packages that are missing, builds into build/ and runs.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make pkg-config qtbase5-dev libboost-dev libboost-thread-dev libboost-date-time-dev
          liblog4cxx-dev fonts-noto-cjk)
BENCH_PACKAGES=(libbenchmark-dev libqcustomplot-dev)

ensure_packages() {
  local missing=()
  for p in "$@"; do
    # sed reads all of dpkg's output, so pipefail never sees a broken pipe.
    [ "$(dpkg -s "$p" 2>/dev/null | sed -n 's/^Status: //p')" = "install ok installed" ] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! apt-get install -y -q "${missing[@]}"; then
    apt-get update -q
    apt-get install -y -q "${missing[@]}"
  fi
}

jobs() { nproc 2>/dev/null || echo 2; }

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$(jobs)"
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  demo)
    ensure_packages "${PACKAGES[@]}"
    configure_and_build build
    exec ./build/demo/widedata-demo "$@"
    ;;
  test)
    ensure_packages "${PACKAGES[@]}"
    configure_and_build build
    cd build
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(jobs)"
    ;;
  bench)
    # --build-only (CI) builds the benchmarks without running them; any other
    # argument goes to wdv_bench (--quick, --only 1,3, --json FILE).
    build_only=false
    bench_args=()
    for a in "$@"; do
      if [ "$a" = --build-only ]; then build_only=true; else bench_args+=("$a"); fi
    done
    ensure_packages "${PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
    # Release, in a folder of its own: the figures are not those of a debug build.
    cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DWDV_BUILD_BENCH=ON -DWDV_BUILD_TESTS=OFF >/dev/null
    cmake --build build-bench -j "$(jobs)" --target wdv_bench
    $build_only && exit 0
    QT_QPA_PLATFORM=offscreen ./build-bench/bench/wdv_bench --json build-bench/bench-results.json "${bench_args[@]}"
    ;;
  *)
    echo "usage: ./run.sh demo [args] | test | bench [--build-only | --quick | --only N,M]" >&2
    exit 2
    ;;
esac
