#!/usr/bin/env bash
# ./run.sh demo [args] | test | bench | example [args]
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

# configure_and_build DIR [--target T]... [cmake -D options]...
# Build output goes to standard error: a command's standard output is its own.
configure_and_build() {
  local dir=$1; shift
  local targets=() options=()
  while [ $# -gt 0 ]; do
    if [ "$1" = --target ]; then targets+=(--target "$2"); shift 2; else options+=("$1"); shift; fi
  done
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
  cmake --build "$dir" -j "$(jobs)" "${targets[@]}" >&2
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  demo)
    ensure_packages "${PACKAGES[@]}" >&2
    configure_and_build build --target widedata-demo
    exec ./build/demo/widedata-demo "$@"
    ;;
  example)
    # The installed package as an integrator gets it: install to a staging
    # prefix, build examples/minimal-host against it, run it offscreen.
    ensure_packages "${PACKAGES[@]}" >&2
    configure_and_build build --target wdv_host --target widedataview
    rm -rf build/stage
    cmake --install build --prefix build/stage >&2
    cmake -S examples/minimal-host -B build/minimal-host -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_PREFIX_PATH="$PWD/build/stage" >/dev/null
    cmake --build build/minimal-host -j "$(jobs)" >&2
    [ $# -gt 0 ] || set -- --screenshot build/minimal-host/minimal-host.png
    exec ./build/minimal-host/minimal-host "$@"
    ;;
  test)
    ensure_packages "${PACKAGES[@]}"
    configure_and_build build
    cd build
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(jobs)"
    ;;
  bench)
    ensure_packages "${PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
    configure_and_build build -DWDV_BUILD_BENCH=ON
    for b in build/bench/wdv_bench_*; do
      if [ -f "$b" ] && [ -x "$b" ]; then QT_QPA_PLATFORM=offscreen "$b" "$@"; fi
    done
    ;;
  *)
    echo "usage: ./run.sh demo [args] | test | bench | example [args]" >&2
    exit 2
    ;;
esac
