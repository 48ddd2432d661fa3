#!/usr/bin/env bash
# ./run.sh demo [args] | test [--sanitize address|thread] | fuzz [seconds] | bench [--build-only | --quick | --only N,M] | example [args] | docs
# Installs the Debian packages that are missing, builds into build/ (build-asan, build-tsan,
# build-fuzz for the sanitizer and fuzz runs) and runs.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ make pkg-config qtbase5-dev libboost-dev libboost-thread-dev libboost-date-time-dev
          liblog4cxx-dev fonts-noto-cjk)
BENCH_PACKAGES=(libbenchmark-dev libqcustomplot-dev)
DOCS_PACKAGES=(doxygen)
# clang 14 finds libFuzzer and its sanitizer runtimes in libclang-rt-14-dev.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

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
    # Every installed header compiles alone, with the strictest client flags.
    bash tools/check-installed-headers.sh build/stage >&2
    cmake -S examples/minimal-host -B build/minimal-host -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_PREFIX_PATH="$PWD/build/stage" >/dev/null
    cmake --build build/minimal-host -j "$(jobs)" >&2
    [ $# -gt 0 ] || set -- --screenshot build/minimal-host/minimal-host.png
    exec ./build/minimal-host/minimal-host "$@"
    ;;
  docs)
    # API reference of the installed headers, as a client gets them, in build/docs/html; any
    # warning (an undocumented class, function, signal or enum among them) fails the run.
    ensure_packages "${PACKAGES[@]}" "${DOCS_PACKAGES[@]}" >&2
    configure_and_build build --target wdv_host --target widedataview
    rm -rf build/docs-stage
    cmake --install build --prefix build/docs-stage >/dev/null
    bash tools/check-docs.sh build/docs-stage build/docs
    ;;
  test)
    dir=build
    sanitize=()
    if [ "${1:-}" = "--sanitize" ]; then
      case "${2:-}" in
        address) dir=build-asan ;;
        thread) dir=build-tsan ;;
        *) echo "usage: ./run.sh test [--sanitize address|thread]" >&2; exit 2 ;;
      esac
      sanitize=(-DWDV_SANITIZE="$2")
      shift 2
    fi
    ensure_packages "${PACKAGES[@]}"
    configure_and_build "$dir" "${sanitize[@]}"
    cd "$dir"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(jobs)"
    ;;
  fuzz)
    seconds=${1:-60}
    if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
      echo "usage: ./run.sh fuzz [seconds per target, default 60]" >&2
      exit 2
    fi
    ensure_packages "${PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWDV_BUILD_FUZZ=ON \
      -DWDV_BUILD_TESTS=OFF >/dev/null
    cmake --build build-fuzz -j "$(jobs)" --target wdv_fuzz
    failed=()
    for source in fuzz/fuzz_*.cpp; do
      target=$(basename "$source" .cpp)
      # New inputs go to the build folder; the committed seeds stay as they are.
      mkdir -p "build-fuzz/corpus/$target" build-fuzz/crashes
      log="build-fuzz/$target.log"
      if ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "build-fuzz/fuzz/$target" \
           -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 \
           -artifact_prefix="build-fuzz/crashes/$target-" "build-fuzz/corpus/$target" "fuzz/corpus/$target" \
           >"$log" 2>&1; then
        echo "$target: $(sed -n 's/^stat::number_of_executed_units: //p' "$log") executions in ${seconds} s"
      else
        echo "$target: FAILED (log: $log, input: build-fuzz/crashes/)" >&2
        grep -A30 -m1 -E '^==[0-9]+==|runtime error|invariant failed' "$log" >&2 || tail -n 30 "$log" >&2
        failed+=("$target")
      fi
    done
    [ ${#failed[@]} -eq 0 ] || { echo "fuzz targets failed: ${failed[*]}" >&2; exit 1; }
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
    cmake --build build-bench -j "$(jobs)" --target wdv_bench wdv_bench_stocklist
    $build_only && exit 0
    QT_QPA_PLATFORM=offscreen ./build-bench/bench/wdv_bench --json build-bench/bench-results.json "${bench_args[@]}"
    QT_QPA_PLATFORM=offscreen ./build-bench/bench/wdv_bench_stocklist
    ;;
  *)
    echo "usage: ./run.sh demo [args] | test [--sanitize address|thread] | fuzz [seconds] | bench [--build-only | --quick | --only N,M] | example [args] | docs" >&2
    exit 2
    ;;
esac
