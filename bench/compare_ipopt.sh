#!/usr/bin/env bash
# Results of long horizons against the Ipopt peer (hts_ipopt, from the shared
# peers), to the printed digits:
#
#   bash bench/compare_ipopt.sh PEER [SAMPLE]
#
# - a day, two days, four days and a week of hours (examples/dia24,
#   examples/semana168 and two studies of 48 and 96 intervals written by
#   talvore-study): schedule, losses, Lambda, cost and water value;
# - then, with SAMPLE (e.g. 300), that many generated studies of 1 to 168
#   intervals written by talvore-study, each checked against its own data
#   (balance, limits, water, optimality) and against the peer.
#
# Uses the Release build in build/ (configured and built when missing).
set -euo pipefail
peer=$(cd "$(dirname "${1:?usage: compare_ipopt.sh PEER [SAMPLE]}")" && pwd)/$(basename "$1")
sample=${2:-}
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j2 --target talvore talvore-study studywriter_sample_tests >/dev/null
export TALVORE_IPOPT=$peer
"$root/build/tests/studywriter_sample_tests" --gtest_filter='IpoptPeer.*'
if [ -n "$sample" ]; then
  TALVORE_STUDY_SAMPLE=$sample TALVORE_STUDY_MAX_N=168 \
    "$root/build/tests/studywriter_sample_tests" --gtest_filter='ManyStudies.*'
fi
