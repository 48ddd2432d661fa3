#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file of the repository carries its licence line in its first lines (after a #! line).
set -euo pipefail
cd "$(dirname "$0")/.."
missing=$(git ls-files -- '*.cpp' '*.h' '*.h.in' '*.cmake' '*.cmake.in' '*.pc.in' '*.map' '*.sh' '*.supp' \
            'CMakeLists.txt' '*/CMakeLists.txt' run.sh .ci/run |
          while read -r f; do head -n 3 "$f" | grep -q 'SPDX-License-Identifier: MIT' || echo "$f"; done)
if [ -n "$missing" ]; then
  echo "source files without an SPDX-License-Identifier line:" >&2
  echo "$missing" >&2
  exit 1
fi
echo "every source file carries its licence line"
