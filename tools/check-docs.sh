#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# API reference of an installed prefix: tools/check-docs.sh PREFIX OUTPUT
# Runs Doxygen (docs/Doxyfile) over PREFIX/include/widedataview into OUTPUT/html,
# with docs/integrating.md as the main page, and fails on any warning: an
# undocumented public class, function, signal, enum, parameter or result among them.
set -euo pipefail
prefix=${1:?usage: tools/check-docs.sh PREFIX OUTPUT}
output=${2:?usage: tools/check-docs.sh PREFIX OUTPUT}
root=$(cd "$(dirname "$0")/.." && pwd)
command -v doxygen >/dev/null || { echo "doxygen is not installed (apt-get install doxygen)" >&2; exit 1; }
# include/widedataview/ of the Qt 5 build, include/widedataview-qt6/widedataview/ of the Qt 6 one.
headers=$(find "$prefix/include" -mindepth 1 -maxdepth 2 -type d -name widedataview | head -n 1)
[ -n "$headers" ] || { echo "no headers under $prefix/include" >&2; exit 1; }
rm -rf "$output"
mkdir -p "$output"
{ cat "$root/docs/Doxyfile"
  echo "INPUT = $(cd "$headers" && pwd) $root/docs/integrating.md"
  echo "USE_MDFILE_AS_MAINPAGE = $root/docs/integrating.md"
  echo "OUTPUT_DIRECTORY = $(cd "$output" && pwd)"
  echo "WARN_LOGFILE = $(cd "$output" && pwd)/warnings.log"; } | doxygen - >/dev/null || status=$?
if [ -s "$output/warnings.log" ] || [ "${status:-0}" -ne 0 ]; then
    cat "$output/warnings.log" >&2
    echo "API reference: $(wc -l <"$output/warnings.log" 2>/dev/null || echo 0) warnings, doxygen status ${status:-0}" >&2
    exit 1
fi
echo "API reference: $output/html/index.html, no warning"
