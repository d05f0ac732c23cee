#!/usr/bin/env bash
# Whole runs side by side, each against the floor program (bench/floor.cpp:
# it starts, reads the same data file and writes a small report):
#   - examples/semana.dad, 7 intervals, trace level 0;
#   - bench/data/cinco3.dad, 5 intervals, trace level 3 (a report of about 29 MB).
# Prints median wall times, the ratio program/floor and the report throughput
# (report bytes / median wall time of the program).
#
#   bash bench/run.sh [RUNS]            whole runs, RUNS timed runs each (default 30)
#   bash bench/run.sh --micro [RUNS]    also the Google Benchmark programs
#
# Timing is hyperfine's (Debian package hyperfine): each run starts through a
# shell, for the redirections, and hyperfine takes the shell's own start-up
# time off. The build goes to build-bench/ (Release, -DTALVORE_BENCH=ON,
# without the tests), or to an existing build directory named by
# TALVORE_BENCH_BUILD (configured Release with -DTALVORE_BENCH=ON).
# Missing packages (hyperfine, libbenchmark-dev, cmake, g++) are installed
# with apt-get when the script runs as root; otherwise it says what to install.
set -euo pipefail

micro=0
if [ "${1:-}" = "--micro" ]; then
  micro=1
  shift
fi
runs=${1:-30}

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVORE_BENCH_BUILD:-$root/build-bench}
configure=(-DCMAKE_BUILD_TYPE=Release -DTALVORE_BENCH=ON)
[ -n "${TALVORE_BENCH_BUILD:-}" ] || configure+=(-DTALVORE_TESTS=OFF)

need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++ make)
[ -e /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
  else
    echo "bench/run.sh needs: sudo apt-get install ${need[*]}" >&2
    exit 1
  fi
fi

cmake -S "$root" -B "$build" "${configure[@]}" >/dev/null
cmake --build "$build" -j2 --target talvore floor format_bench qp_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/semana.dad" "$root/bench/data/cinco3.dad" "$work/"
cd "$work"

program=$build/src/talvore
floor=$build/bench/floor

# The times of one hyperfine JSON export, one line each: "program SECONDS" or "floor SECONDS".
times_of() {
  awk -v program="$program" '
    /"command":/ { who = index($0, program) ? "program" : "floor" }
    /"times": \[/ { in_times = 1; next }
    in_times && /\]/ { in_times = 0 }
    in_times { gsub(/[ ,]/, ""); print who, $0 }' "$1"
}

# The median, minimum and maximum of the numbers on standard input.
median_min_max() {
  sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'
}

# One study: the program once for its report size, then both commands timed
# in rounds whose order alternates, so that a drift of the machine's speed
# reaches both alike.
side_by_side() {
  local name=$1 title=$2 rounds=5
  echo "$name" >"$name.in"
  "$program" <"$name.in" >/dev/null
  local bytes
  bytes=$(stat -c %s "$name.res")
  local a="$program < $name.in > /dev/null" b="$floor < $name.in > /dev/null"
  local per_round=$(((runs + rounds - 1) / rounds))
  : >"$name.times"
  for ((r = 0; r < rounds; r++)); do
    if ((r % 2 == 0)); then set -- "$a" "$b"; else set -- "$b" "$a"; fi
    hyperfine --style none --warmup 2 --runs "$per_round" --export-json "$name.json" "$@" >/dev/null 2>"$name.log" ||
      { cat "$name.log" >&2; exit 1; }
    times_of "$name.json" >>"$name.times"
  done
  local p f
  p=$(awk '$1 == "program" { print $2 }' "$name.times" | median_min_max)
  f=$(awk '$1 == "floor" { print $2 }' "$name.times" | median_min_max)
  awk -v title="$title" -v bytes="$bytes" -v n="$((per_round * rounds))" -v p="$p" -v f="$f" '
    BEGIN {
      split(p, P, " "); split(f, F, " ")
      printf "%s\n", title
      printf "  program  median %8.2f ms   (min %.2f, max %.2f; %d runs)\n", P[1] * 1e3, P[2] * 1e3, P[3] * 1e3, n
      printf "  floor    median %8.2f ms   (min %.2f, max %.2f; %d runs)\n", F[1] * 1e3, F[2] * 1e3, F[3] * 1e3, n
      printf "  ratio program/floor  %.2f\n", P[1] / F[1]
      printf "  report   %d bytes, %.1f MB/s\n\n", bytes, bytes / 1e6 / P[1]
    }'
}

side_by_side semana "semana.dad: 7 intervals, trace level 0"
side_by_side cinco3 "cinco3.dad: 5 intervals, trace level 3"

if [ "$micro" -eq 1 ]; then
  for b in format_bench qp_bench; do
    "$build/bench/$b" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true 2>/dev/null |
      grep -E "^(Benchmark|BM_.*_median)"
  done
fi
