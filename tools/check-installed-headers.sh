#!/usr/bin/env bash
# Compiles every installed header alone, as a strict client would include it:
# tools/check-installed-headers.sh PREFIX. The flags come from the installed
# pkg-config file, so its Cflags are checked as well.
set -euo pipefail
prefix=${1:?usage: tools/check-installed-headers.sh PREFIX}
prefix=$(cd "$prefix" && pwd)
CXX=${CXX:-g++}

pc_dir=$(dirname "$(find "$prefix" -name 'widedataview*.pc' -path '*/pkgconfig/*' | head -n 1)")
[ -d "$pc_dir" ] || { echo "no widedataview .pc file under $prefix" >&2; exit 1; }
pc_name=$(basename "$(ls "$pc_dir"/widedataview*.pc | head -n 1)" .pc)
cflags=$(PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags "$pc_name")

strict=(-std=c++17 -fPIC -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_NO_KEYWORDS
        -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Werror)

headers=("$prefix"/include/widedataview/*.h)
[ -e "${headers[0]}" ] || { echo "no headers under $prefix/include/widedataview" >&2; exit 1; }
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export CXX cflags logs
export strict_flags="${strict[*]}"
# One compiler a core; each header twice in its unit: the second include must be a no-op.
# shellcheck disable=SC2016
printf '%s\n' "${headers[@]}" | xargs -P "$(nproc 2>/dev/null || echo 2)" -I{} bash -c '
    name=$(basename "$1")
    printf "#include <widedataview/%s>\n#include <widedataview/%s>\n" "$name" "$name" \
        | $CXX $strict_flags $cflags -x c++ -fsyntax-only - >"$logs/$name.log" 2>&1 || touch "$logs/$name.failed"
' _ {}
failed=()
for header in "${headers[@]}"; do
    name=$(basename "$header")
    if [ -e "$logs/$name.failed" ]; then
        echo "== $name does not compile alone:" >&2
        head -n 20 "$logs/$name.log" >&2
        failed+=("$name")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "installed headers that do not compile alone: ${failed[*]}" >&2
    exit 1
fi
echo "installed headers: ${#headers[@]} compile alone with ${strict[*]}"
