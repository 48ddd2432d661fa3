#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compiles every installed header alone, as a strict client would include it:
# tools/check-installed-headers.sh PREFIX. Every variant installed in PREFIX is
# checked (widedataview.pc and widedataview-qt6.pc when both builds share it),
# each with every compiler of $CXX (default: g++ and clang++, those installed):
# clang warns on narrowing conversions that g++ leaves to -Wsign-conversion.
# The flags come from the installed pkg-config files, so their Cflags are checked as well.
set -euo pipefail
prefix=${1:?usage: tools/check-installed-headers.sh PREFIX}
prefix=$(cd "$prefix" && pwd)
compilers=()
for compiler in ${CXX:-g++ clang++}; do
    command -v "$compiler" >/dev/null && compilers+=("$compiler")
done
[ ${#compilers[@]} -gt 0 ] || { echo "none of the compilers ${CXX:-g++ clang++} is installed" >&2; exit 1; }

mapfile -t pc_files < <(find "$prefix" -name 'widedataview*.pc' -path '*/pkgconfig/*' | sort)
[ ${#pc_files[@]} -gt 0 ] || { echo "no widedataview .pc file under $prefix" >&2; exit 1; }

strict=(-std=c++17 -fPIC -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_NO_KEYWORDS
        -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Wconversion -Wsign-conversion -Werror)

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# One line a compile: compiler, .pc file, header.
units=()
for pc in "${pc_files[@]}"; do
    pc_name=$(basename "$pc" .pc)
    # include/widedataview/ of the Qt 5 build, include/widedataview-qt6/widedataview/ of the Qt 6 one.
    includedir=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --variable=includedir "$pc_name")
    headers=("$includedir"/widedataview/*.h)
    [ -e "${headers[0]}" ] || { echo "no headers under $includedir/widedataview ($pc_name)" >&2; exit 1; }
    for compiler in "${compilers[@]}"; do
        for header in "${headers[@]}"; do
            units+=("$compiler $pc $(basename "$header")")
        done
    done
    echo "$pc_name: ${#headers[@]} headers under $includedir/widedataview"
done
export logs prefix
export strict_flags="${strict[*]}"
# One compiler a core; each header twice in its unit: the second include must be a no-op.
# shellcheck disable=SC2016
printf '%s\n' "${units[@]}" | xargs -P "$(nproc 2>/dev/null || echo 2)" -L 1 bash -c '
    compiler=$1 pc=$2 name=$3
    pc_name=$(basename "$pc" .pc)
    # Warnings count in our headers only: the include folders of Qt and the others as system ones.
    cflags=
    for flag in $(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags "$pc_name"); do
        case $flag in
            -I"$prefix"/*) cflags+=" $flag" ;;
            -I*) cflags+=" -isystem ${flag#-I}" ;;
            *) cflags+=" $flag" ;;
        esac
    done
    log="$logs/$compiler.$pc_name.$name"
    # shellcheck disable=SC2086 # lists of flags
    printf "#include <widedataview/%s>\n#include <widedataview/%s>\n" "$name" "$name" \
        | $compiler $strict_flags $cflags -x c++ -fsyntax-only - >"$log.log" 2>&1 || touch "$log.failed"
' _
failed=()
for unit in "${units[@]}"; do
    read -r compiler pc name <<<"$unit"
    log="$logs/$compiler.$(basename "$pc" .pc).$name"
    if [ -e "$log.failed" ]; then
        echo "== $name ($(basename "$pc" .pc), $compiler) does not compile alone:" >&2
        head -n 20 "$log.log" >&2
        failed+=("$name ($(basename "$pc" .pc), $compiler)")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "installed headers that do not compile alone:" >&2
    printf '  %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "installed headers: ${#units[@]} compiles (${#pc_files[@]} variants, ${compilers[*]}), each alone with ${strict[*]}"
