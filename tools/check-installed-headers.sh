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
failed=()
for header in "${headers[@]}"; do
    name=$(basename "$header")
    # Twice: the second include must be a no-op.
    # shellcheck disable=SC2086
    if ! printf '#include <widedataview/%s>\n#include <widedataview/%s>\n' "$name" "$name" \
         | "$CXX" "${strict[@]}" $cflags -x c++ -fsyntax-only - 2>"/tmp/wdv-header-$$.log"; then
        echo "== $name does not compile alone:" >&2
        head -n 20 "/tmp/wdv-header-$$.log" >&2
        failed+=("$name")
    fi
done
rm -f "/tmp/wdv-header-$$.log"
if [ ${#failed[@]} -gt 0 ]; then
    echo "installed headers that do not compile alone: ${failed[*]}" >&2
    exit 1
fi
echo "installed headers: ${#headers[@]} compile alone with ${strict[*]}"
