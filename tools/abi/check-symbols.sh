#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Compares the dynamic symbols a shared library defines with the checked-in
# list of its interface: tools/abi/check-symbols.sh LIBRARY.so LIST.txt
# Fails on a symbol that is not in the list and on one of the list that is
# gone. After a change of the interface made on purpose:
#   tools/abi/check-symbols.sh LIBRARY.so LIST.txt --update
# The list holds demangled names, one a line, sorted (C locale).
set -euo pipefail
library=${1:?usage: check-symbols.sh LIBRARY.so LIST.txt [--update]}
list=${2:?usage: check-symbols.sh LIBRARY.so LIST.txt [--update]}
update=${3:-}
export LC_ALL=C

# Address and type letter dropped: a name either is part of the interface or is not. Local
# entries of the dynamic table (a lower-case letter but u; a Qt 6 build has a few std
# type-info names) are not exported.
exported=$(nm -DC --defined-only "$library" | sed -nE 's/^[0-9a-f]* *[A-Zu] //p' | sort -u)
if [ "$update" = --update ]; then
    printf '%s\n' "$exported" >"$list"
    echo "$list: $(wc -l <"$list") symbols of $(basename "$library")"
    exit 0
fi
[ -f "$list" ] || { echo "no symbol list $list for $library" >&2; exit 1; }

added=$(comm -13 <(sort -u "$list") <(printf '%s\n' "$exported"))
removed=$(comm -23 <(sort -u "$list") <(printf '%s\n' "$exported"))
if [ -n "$added" ] || [ -n "$removed" ]; then
    echo "$(basename "$library") does not export what $list lists." >&2
    [ -z "$added" ] || { echo "Exported, not in the list:" >&2; sed 's/^/  /' <<<"$added" >&2; }
    [ -z "$removed" ] || { echo "In the list, not exported:" >&2; sed 's/^/  /' <<<"$removed" >&2; }
    echo "If the interface changed on purpose: tools/abi/update-baselines.sh (this list and the abidw baselines)" >&2
    exit 1
fi
echo "$(basename "$library"): $(printf '%s\n' "$exported" | wc -l) exported symbols, all in $(basename "$list")"
