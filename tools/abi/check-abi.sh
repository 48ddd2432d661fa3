#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The binary interface of the built libraries against the checked-in baselines
# (tools/abi/<library>.abi, written by abidw): tools/abi/check-abi.sh BUILD...
# BUILD is a configured and built folder with debug information (RelWithDebInfo
# or Debug), one per Qt variant. Only the types of the installed headers count.
# An incompatible change (a class that grew, a function gone or changed, a
# virtual table moved) fails unless the SONAME moved with it; then it passes
# with a note that the baselines want regenerating. Added functions are fine.
#   tools/abi/check-abi.sh --update BUILD...   rewrites the baselines (what
#   tools/abi/update-baselines.sh does after building the libraries).
set -euo pipefail
abi_dir=$(cd "$(dirname "$0")" && pwd)
update=false
if [ "${1:-}" = --update ]; then update=true; shift; fi
[ $# -gt 0 ] || { echo "usage: tools/abi/check-abi.sh [--update] BUILD..." >&2; exit 2; }
if ! command -v abidw >/dev/null || ! command -v abidiff >/dev/null; then
    echo "abidw and abidiff are missing: apt-get install abigail-tools" >&2
    exit 1
fi

# No source locations or build paths in the baselines: they depend on where the tree was built.
abidw_flags=(--drop-private-types --no-show-locs --no-comp-dir-path --no-corpus-path --drop-undefined-syms
             --type-id-style hash)
# Additions keep every existing client working.
abidiff_flags=(--no-added-syms)

soname_of() { sed -n "s/.*<abi-corpus [^>]*soname='\([^']*\)'.*/\1/p" "$1" | head -n 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Install each build as a client gets it (not stripped), then describe every library with abidw,
# one per core.
libraries=()
for build in "$@"; do
    [ -f "$build/CMakeCache.txt" ] || { echo "$build is not a configured build folder" >&2; exit 1; }
    stage=$work/stage-$(basename "$build")
    cmake --install "$build" --prefix "$stage" >/dev/null
    for library in "$stage"/lib/lib*.so.*.*.*; do
        if [ ! -f "$library" ] || [ -L "$library" ]; then continue; fi
        if ! readelf -S "$library" | grep -q '\.debug_info'; then
            echo "$library has no debug information: configure $build with RelWithDebInfo or Debug" >&2
            exit 1
        fi
        libraries+=("$library")
    done
done
[ ${#libraries[@]} -gt 0 ] || { echo "no library installed by $*" >&2; exit 1; }
export work
export abidw_flags_text="${abidw_flags[*]}"
# shellcheck disable=SC2016
printf '%s\n' "${libraries[@]}" | xargs -P "$(nproc 2>/dev/null || echo 2)" -I{} bash -c '
    library=$1
    name=$(basename "$library"); name=${name%%.so.*}
    include=${library%/lib/*}/include
    # shellcheck disable=SC2086 # a list of flags
    abidw $abidw_flags_text --headers-dir "$include" --out-file "$work/$name.abi" "$library" \
        2>"$work/$name.abidw.log" || { cat "$work/$name.abidw.log" >&2; exit 1; }
' _ {}

failed=()
for library in "${libraries[@]}"; do
    name=$(basename "$library"); name=${name%%.so.*}
    current=$work/$name.abi
    baseline=$abi_dir/$name.abi
    if $update; then
        cp "$current" "$baseline"
        echo "$baseline: ABI of $(soname_of "$current")"
        continue
    fi
    if [ ! -f "$baseline" ]; then
        echo "$name: no baseline $baseline; write it with tools/abi/update-baselines.sh" >&2
        failed+=("$name")
        continue
    fi
    old_soname=$(soname_of "$baseline")
    new_soname=$(soname_of "$current")
    status=0
    abidiff "${abidiff_flags[@]}" "$baseline" "$current" >"$work/$name.diff" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
        echo "$name: ABI as in tools/abi/$name.abi ($new_soname)"
        if [ "$old_soname" != "$new_soname" ]; then
            echo "  note: the SONAME moved ($old_soname -> $new_soname) over an unchanged ABI; record it with tools/abi/update-baselines.sh"
        fi
    elif [ $((status & 3)) -ne 0 ]; then
        echo "$name: abidiff could not compare $baseline with the build (exit $status):" >&2
        cat "$work/$name.diff" >&2
        failed+=("$name")
    elif [ "$old_soname" = "$new_soname" ]; then
        head -n 120 "$work/$name.diff" >&2
        echo "$name: the ABI changed incompatibly under the unchanged SONAME $new_soname (abidiff above)." >&2
        echo "  A client built against the baseline would load this library and break. Raise the" >&2
        echo "  version in CMakeLists.txt (the minor one while it is 0.x) so that the SONAME moves," >&2
        echo "  add the break to CHANGELOG.md, then run tools/abi/update-baselines.sh." >&2
        failed+=("$name")
    else
        echo "$name: the SONAME moved ($old_soname -> $new_soname), so no client of the old library loads"
        echo "  this one: what changed against the baseline is allowed."
        echo "  note: $(grep -m1 -E '^Functions changes summary' "$work/$name.diff" || echo 'only the SONAME changed')"
        echo "  note: the baseline is the old release's; record the new ABI with tools/abi/update-baselines.sh"
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "ABI check failed: ${failed[*]}" >&2
    exit 1
fi
