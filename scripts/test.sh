#!/usr/bin/env bash
# Builds the program and its tests (Release, in build-tests/, a folder of its
# own whatever else was built before) and runs the tests; fails when a test
# fails or when no test ran.
set -euo pipefail
cd "$(dirname "$0")/.."

# Chromium as well, as CI installs it: the browser tests open every example's
# page in it. Where it cannot be installed they are skipped, and say so.
if ! bash scripts/install-deps.sh chromium; then
  echo "test.sh: Chromium could not be installed; the browser tests will be skipped" >&2
  bash scripts/install-deps.sh
fi
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Release -DTALVORE_TESTS=ON
cmake --build build-tests -j2
ctest --test-dir build-tests --output-on-failure -j2 --no-tests=error
