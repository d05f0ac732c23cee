#!/usr/bin/env bash
# Whole runs side by side:
#   - examples/semana.dad, 7 intervals, trace level 0, against the floor
#     program (bench/floor.cpp: it starts, reads the same data file and writes
#     a small report);
#   - bench/data/cinco3.dad, 5 intervals, trace level 3 (a report of about
#     29 MB), against the floor and against the plain writer
#     (bench/plain_writer.cpp: the same report bytes written with write() in
#     64 KiB blocks and nothing else), whose ratio of times is the program's
#     share of the plain writer's throughput.
# Prints median wall times, the ratio of the medians and the report
# throughput (report bytes / median wall time).
#
#   bash bench/run.sh [RUNS]            whole runs, RUNS timed runs each (default 30)
#   bash bench/run.sh --micro [RUNS]    also the Google Benchmark programs and,
#                                       with valgrind, instructions per field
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
cmake --build "$build" -j2 --target talvore floor plain_writer field_instructions format_bench qp_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/semana.dad" "$root/bench/data/cinco3.dad" "$work/"
cd "$work"

program=$build/src/talvore
floor=$build/bench/floor
plain=$build/bench/plain_writer

# The times of one hyperfine JSON export, one line each: "program SECONDS" or "other SECONDS".
times_of() {
  awk -v program="$program" '
    /"command":/ { who = index($0, program) ? "program" : "other" }
    /"times": \[/ { in_times = 1; next }
    in_times && /\]/ { in_times = 0 }
    in_times { gsub(/[ ,]/, ""); print who, $0 }' "$1"
}

# The median, minimum and maximum of the numbers on standard input.
median_min_max() {
  sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'
}

# One study against another command: the program once for its report (size,
# and the plain writer's source), then both commands timed in rounds whose
# order alternates, so that a drift of the machine's speed reaches both alike.
#   side_by_side NAME TITLE OTHER_LABEL OTHER_COMMAND
side_by_side() {
  local name=$1 title=$2 label=$3 other=$4 rounds=5
  echo "$name" >"$name.in"
  "$program" <"$name.in" >/dev/null
  cp "$name.res" "$name.report"
  local bytes
  bytes=$(stat -c %s "$name.res")
  local a="$program < $name.in > /dev/null"
  local per_round=$(((runs + rounds - 1) / rounds))
  : >"$name.times"
  for ((r = 0; r < rounds; r++)); do
    if ((r % 2 == 0)); then set -- "$a" "$other"; else set -- "$other" "$a"; fi
    hyperfine --style none --warmup 2 --runs "$per_round" --export-json "$name.json" "$@" >/dev/null 2>"$name.log" ||
      { cat "$name.log" >&2; exit 1; }
    times_of "$name.json" >>"$name.times"
  done
  local p o
  p=$(awk '$1 == "program" { print $2 }' "$name.times" | median_min_max)
  o=$(awk '$1 == "other" { print $2 }' "$name.times" | median_min_max)
  awk -v title="$title" -v label="$label" -v bytes="$bytes" -v n="$((per_round * rounds))" -v p="$p" -v o="$o" '
    BEGIN {
      split(p, P, " "); split(o, O, " ")
      printf "%s\n", title
      printf "  program      median %8.2f ms   (min %.2f, max %.2f; %d runs)\n", P[1] * 1e3, P[2] * 1e3, P[3] * 1e3, n
      printf "  %-12s median %8.2f ms   (min %.2f, max %.2f; %d runs)\n", label, O[1] * 1e3, O[2] * 1e3, O[3] * 1e3, n
      printf "  ratio program/%s  %.2f   (%s/program %.2f)\n", label, P[1] / O[1], label, O[1] / P[1]
      printf "  report   %d bytes, program %.1f MB/s", bytes, bytes / 1e6 / P[1]
      if (label == "plain") printf ", plain %.1f MB/s", bytes / 1e6 / O[1]
      printf "\n\n"
    }'
}

side_by_side semana "semana.dad: 7 intervals, trace level 0" floor "$floor < semana.in > /dev/null"
side_by_side cinco3 "cinco3.dad: 5 intervals, trace level 3" floor "$floor < cinco3.in > /dev/null"
# The plain writer's throughput is the limit; the second ratio is the program's share of it.
side_by_side cinco3 "cinco3.dad: 5 intervals, trace level 3, against the same bytes written plainly" plain \
  "$plain cinco3.report plain.res"

if [ "$micro" -eq 1 ]; then
  for b in format_bench qp_bench; do
    "$build/bench/$b" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true 2>/dev/null |
      grep -E "^(Benchmark|BM_.*_median)"
  done
  if command -v valgrind >/dev/null; then
    # Instructions per field: two counts 100000 fields apart, so that start-up cancels.
    instructions() {
      valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/bench/field_instructions" "$1" "$2" 2>&1 |
        awk '/Collected/ { print $4 }'
    }
    for kind in zero nonzero row; do
      i1=$(instructions "$kind" 100000)
      i2=$(instructions "$kind" 200000)
      echo "instructions per field ($kind): $(((i2 - i1) / 100000))"
    done
  fi
fi
