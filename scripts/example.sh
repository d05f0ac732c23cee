#!/usr/bin/env bash
# Builds the three programs (Release, in build/, without the tests) and runs
# talvore on a bundled example study, typing the base name at the prompt
# through a pipe:
#
#   bash scripts/example.sh [NAME]     NAME: a study of examples/, modelo by default
#
# The data file is copied to run/ and the report is left in run/NAME.res. The
# script ends with the program's exit status.
set -euo pipefail
cd "$(dirname "$0")/.."
study=${1:-modelo}
if [ ! -f "examples/$study.dad" ]; then
  echo "example.sh: no study examples/$study.dad; the examples are:" $(cd examples && ls *.dad | sed 's/\.dad$//') >&2
  exit 1
fi

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTALVORE_TESTS=OFF
cmake --build build -j2 --target talvore talvore-export talvore-study
mkdir -p run
cp "examples/$study.dad" run/
cd run
status=0
echo "$study" | ../build/src/talvore || status=$?
echo
echo "Report written to run/$study.res (exit status $status)"
exit "$status"
