#!/usr/bin/env bash
# Builds the three programs (Release, in build/, as example.sh does) and
# exports a bundled example study with talvore-export: the schedule, the run
# record and the chart page land in run/NAME.csv, run/NAME.json and
# run/NAME.html (open the page in a browser).
set -euo pipefail
cd "$(dirname "$0")/.."
study=${1:-semana}

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTALVORE_TESTS=OFF
cmake --build build -j2 --target talvore talvore-export talvore-study
mkdir -p run
cp "examples/$study.dad" run/
cd run
../build/src/talvore-export "$study"
echo
echo "Page written to run/$study.html"
