#!/usr/bin/env bash
# API reference of an installed prefix: tools/check-docs.sh PREFIX OUTPUT
# Runs Doxygen (docs/Doxyfile) over PREFIX/include/widedataview into OUTPUT/html
# and fails on any warning: an undocumented public class, function, signal or
# enum among them.
set -euo pipefail
prefix=${1:?usage: tools/check-docs.sh PREFIX OUTPUT}
output=${2:?usage: tools/check-docs.sh PREFIX OUTPUT}
root=$(cd "$(dirname "$0")/.." && pwd)
command -v doxygen >/dev/null || { echo "doxygen is not installed (apt-get install doxygen)" >&2; exit 1; }
[ -d "$prefix/include/widedataview" ] || { echo "no headers under $prefix/include/widedataview" >&2; exit 1; }
rm -rf "$output"
mkdir -p "$output"
{ cat "$root/docs/Doxyfile"
  echo "INPUT = $(cd "$prefix/include/widedataview" && pwd)"
  echo "OUTPUT_DIRECTORY = $(cd "$output" && pwd)"
  echo "WARN_LOGFILE = $(cd "$output" && pwd)/warnings.log"; } | doxygen - >/dev/null || status=$?
if [ -s "$output/warnings.log" ] || [ "${status:-0}" -ne 0 ]; then
    cat "$output/warnings.log" >&2
    echo "API reference: $(wc -l <"$output/warnings.log" 2>/dev/null || echo 0) warnings, doxygen status ${status:-0}" >&2
    exit 1
fi
echo "API reference: $output/html/index.html, no warning"
