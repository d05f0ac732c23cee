#!/usr/bin/env bash
# talvore-export against talvore on examples/semana.dad (7 intervals), whole
# processes side by side: the export solves the study exactly as talvore does
# (its report and console formatted and discarded) and writes the CSV, the
# JSON run record and the page; talvore writes its report. Prints the median
# wall time of each and the median ratio export/talvore (target: at most 1.5).
#
#   bash bench/export.sh [RUNS]     RUNS timed runs of each (default 30)
#
# Timing is hyperfine's (Debian package hyperfine), in rounds whose order
# alternates so that a drift of the machine's speed reaches both alike. The
# build goes to build-bench/ (Release), or to the build directory named by
# TALVORE_BENCH_BUILD.
set -euo pipefail
runs=${1:-30}

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVORE_BENCH_BUILD:-$root/build-bench}
if ! command -v hyperfine >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq hyperfine >/dev/null
  else
    echo "bench/export.sh needs: sudo apt-get install hyperfine" >&2
    exit 1
  fi
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target talvore talvore-export >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/semana.dad" "$work/"
cd "$work"
echo semana >semana.in

talvore=$build/src/talvore
export=$build/src/talvore-export
a="$export semana > /dev/null"
b="$talvore < semana.in > /dev/null"
rounds=5
per_round=$(((runs + rounds - 1) / rounds))
: >times
for ((r = 0; r < rounds; r++)); do
  if ((r % 2 == 0)); then set -- "$a" "$b"; else set -- "$b" "$a"; fi
  hyperfine --style none --warmup 2 --runs "$per_round" --export-json round.json "$@" >/dev/null 2>round.log ||
    { cat round.log >&2; exit 1; }
  # One line per timed run: "export SECONDS" or "talvore SECONDS".
  awk -v exporter="$export" '
    /"command":/ { who = index($0, exporter) ? "export" : "talvore" }
    /"times": \[/ { in_times = 1; next }
    in_times && /\]/ { in_times = 0 }
    in_times { gsub(/[ ,]/, ""); print who, $0 }' round.json >>times
done

median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
e=$(awk '$1 == "export" { print $2 }' times | median)
t=$(awk '$1 == "talvore" { print $2 }' times | median)
awk -v e="$e" -v t="$t" -v n="$((per_round * rounds))" 'BEGIN {
  printf "semana.dad: 7 intervals, trace level 0 (%d runs each)\n", n
  printf "  talvore-export  median %7.2f ms  (CSV, JSON and page)\n", e * 1e3
  printf "  talvore         median %7.2f ms  (report)\n", t * 1e3
  printf "  ratio export/talvore  %.2f\n", e / t
}'
