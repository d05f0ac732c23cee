#!/usr/bin/env bash
# Prints every layout literal of the program (src/), one C++ string literal per
# line, for the formatter's fuzz target: fuzz/program_layouts.inc.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "// Every layout the program writes or reads with; made by fuzz/extract_layouts.sh."
find src -name '*.cpp' -o -name '*.hpp' | LC_ALL=C sort | while read -r f; do
  perl -0777 -ne 'while (/Layout\s+k\w+\s*\{\s*("(?:[^"\\]|\\.)*")\s*\}/g) { print "$1,\n"; }' "$f"
done | LC_ALL=C sort -u
