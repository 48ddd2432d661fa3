#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# ./run.sh [--qt 5|6] demo [args] | test [--sanitize address|thread] | fuzz [seconds] | bench [--build-only | --quick | --only N,M] | example [args] | docs | package
# Installs the Debian packages that are missing, builds into build/ (build-asan, build-tsan,
# build-fuzz for the sanitizer and fuzz runs) and runs. --qt 6 builds against Qt 6 instead of
# Qt 5, in folders of its own (build-qt6/, build-asan-qt6/, ...).
set -euo pipefail
cd "$(dirname "$0")"

# --qt 5|6, anywhere among the arguments. Qt 6 builds add -qt6 to every build folder's name, so
# that the two never share a CMake cache.
qt=5
args=()
while [ $# -gt 0 ]; do
  if [ "$1" = --qt ]; then
    case "${2:-}" in
      5 | 6) qt=$2 ;;
      *) echo "--qt takes 5 or 6" >&2; exit 2 ;;
    esac
    shift 2
  else
    args+=("$1")
    shift
  fi
done
set -- "${args[@]}"
if [ "$qt" = 6 ]; then qt_package=qt6-base-dev suffix=-qt6; else qt_package=qtbase5-dev suffix=; fi

PACKAGES=(cmake g++ make pkg-config "$qt_package" libboost-dev libboost-thread-dev libboost-date-time-dev
          liblog4cxx-dev fonts-noto-cjk)
BENCH_PACKAGES=(libbenchmark-dev libqcustomplot-dev)
DOCS_PACKAGES=(doxygen)
# dpkg-shlibdeps (the runtime package's dependencies) is in dpkg-dev.
PACKAGE_PACKAGES=(dpkg-dev lintian)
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
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWDV_QT_MAJOR="$qt" "${options[@]}" >/dev/null
  cmake --build "$dir" -j "$(jobs)" "${targets[@]}" >&2
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
  demo)
    ensure_packages "${PACKAGES[@]}" >&2
    configure_and_build "build$suffix" --target widedata-demo
    exec "./build$suffix/demo/widedata-demo" "$@"
    ;;
  example)
    # The installed package as an integrator gets it: install to a staging
    # prefix, build examples/minimal-host against it, run it offscreen. The same
    # source is also built as a C++14 consumer (the package raises it to 17) and
    # through pkg-config as C++20 (the .pc file does not lower it).
    ensure_packages "${PACKAGES[@]}" >&2
    dir=build$suffix
    configure_and_build "$dir" --target wdv_host --target widedataview
    rm -rf "$dir/stage"
    cmake --install "$dir" --prefix "$dir/stage" >&2
    # Every installed header compiles alone, with the strictest client flags.
    bash tools/check-installed-headers.sh "$dir/stage" >&2
    for std in default 14; do
      host_dir=$dir/minimal-host
      std_option=()
      [ "$std" = default ] || { host_dir=$dir/minimal-host-cxx$std; std_option=(-DCMAKE_CXX_STANDARD="$std"); }
      cmake -S examples/minimal-host -B "$host_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWDV_QT_MAJOR="$qt" \
        -DCMAKE_PREFIX_PATH="$PWD/$dir/stage" "${std_option[@]}" >/dev/null
      cmake --build "$host_dir" -j "$(jobs)" >&2
    done
    # -fPIC: Qt's rule for code that links it. The .pc file leaves the standard to the client: a
    # C++20 build stays C++20, and a C++14 one stops at the headers' message that names the fix.
    pc_dir=$PWD/$dir/stage/lib/pkgconfig
    pc_flags=$(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs "widedataview$suffix" liblog4cxx)
    pc_cflags=$(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags "widedataview$suffix")
    # shellcheck disable=SC2086 # pc_flags is a list of flags
    g++ -std=c++20 -fPIC -o "$dir/minimal-host-pkgconfig" examples/minimal-host/main.cpp $pc_flags \
      -Wl,-rpath,"$PWD/$dir/stage/lib" >&2
    # shellcheck disable=SC2086
    printf '#include <widedataview/CWideDataView.h>\nstatic_assert(__cplusplus >= 202002L, "the .pc file lowered C++20");\n' |
      g++ -std=c++20 -fPIC $pc_cflags -x c++ -fsyntax-only - >&2
    # shellcheck disable=SC2086
    if printf '#include <widedataview/CWideDataView.h>\n' |
      g++ -std=c++14 -fPIC $pc_cflags -x c++ -fsyntax-only - >"$dir/pkgconfig-cxx14.log" 2>&1; then
      echo "the installed headers compiled as C++14: nothing states that they need C++17" >&2
      exit 1
    fi
    grep -q "need C++17 or newer" "$dir/pkgconfig-cxx14.log" ||
      { echo "a C++14 build of the headers failed without saying that they need C++17:" >&2; head -n 20 "$dir/pkgconfig-cxx14.log" >&2; exit 1; }
    [ $# -gt 0 ] || set -- --screenshot "$dir/minimal-host/minimal-host.png"
    exec "./$dir/minimal-host/minimal-host" "$@"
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
  package)
    # The .deb of each install component (runtime and -dev), from the build folder the suite
    # uses, into build/packages/ (build-qt6/packages/ for Qt 6). Lintian must find no error.
    ensure_packages "${PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" >&2
    dir=build$suffix
    configure_and_build "$dir"
    rm -rf "$dir/packages"
    (cd "$dir" && cpack -G DEB >&2)
    debs=("$dir"/packages/*.deb)
    [ -e "${debs[0]}" ] || { echo "cpack wrote no .deb into $dir/packages" >&2; exit 1; }
    for deb in "${debs[@]}"; do
      echo "== lintian $(basename "$deb")"
      lintian --fail-on error --tag-display-limit 0 "$deb" || { echo "lintian reports errors for $deb" >&2; exit 1; }
    done
    printf '%s\n' "${debs[@]}"
    ;;
  test)
    dir=build$suffix
    sanitize=()
    if [ "${1:-}" = "--sanitize" ]; then
      case "${2:-}" in
        address) dir=build-asan$suffix ;;
        thread) dir=build-tsan$suffix ;;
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
    fuzz_dir=build-fuzz$suffix
    CC=clang CXX=clang++ cmake -S . -B "$fuzz_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWDV_QT_MAJOR="$qt" -DWDV_BUILD_FUZZ=ON \
      -DWDV_BUILD_TESTS=OFF >/dev/null
    cmake --build "$fuzz_dir" -j "$(jobs)" --target wdv_fuzz
    failed=()
    for source in fuzz/fuzz_*.cpp; do
      target=$(basename "$source" .cpp)
      # New inputs go to the build folder; the committed seeds stay as they are.
      mkdir -p "$fuzz_dir/corpus/$target" "$fuzz_dir/crashes"
      log="$fuzz_dir/$target.log"
      if ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "$fuzz_dir/fuzz/$target" \
           -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 \
           -artifact_prefix="$fuzz_dir/crashes/$target-" "$fuzz_dir/corpus/$target" "fuzz/corpus/$target" \
           >"$log" 2>&1; then
        echo "$target: $(sed -n 's/^stat::number_of_executed_units: //p' "$log") executions in ${seconds} s"
      else
        echo "$target: FAILED (log: $log, input: $fuzz_dir/crashes/)" >&2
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
    bench_dir=build-bench$suffix
    # Release, in a folder of its own: the figures are not those of a debug build.
    cmake -S . -B "$bench_dir" -DCMAKE_BUILD_TYPE=Release -DWDV_QT_MAJOR="$qt" -DWDV_BUILD_BENCH=ON -DWDV_BUILD_TESTS=OFF >/dev/null
    cmake --build "$bench_dir" -j "$(jobs)" --target wdv_bench wdv_bench_stocklist
    $build_only && exit 0
    QT_QPA_PLATFORM=offscreen "./$bench_dir/bench/wdv_bench" --json "$bench_dir/bench-results.json" "${bench_args[@]}"
    QT_QPA_PLATFORM=offscreen "./$bench_dir/bench/wdv_bench_stocklist"
    ;;
  *)
    echo "usage: ./run.sh [--qt 5|6] demo [args] | test [--sanitize address|thread] | fuzz [seconds] | bench [--build-only | --quick | --only N,M] | example [args] | docs | package" >&2
    exit 2
    ;;
esac
