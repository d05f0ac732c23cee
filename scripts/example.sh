#!/usr/bin/env bash
# Builds the program and runs it on a bundled example study, typing the base
# name at the prompt. The report is left in run/NAME.res.
set -euo pipefail
cd "$(dirname "$0")/.."
study=${1:-tres}

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTALVORE_TESTS=OFF
cmake --build build -j2 --target talvore
mkdir -p run
cp "examples/$study.dad" run/
cd run
echo "$study" | ../build/src/talvore
echo
echo "Report written to run/$study.res"
