#!/usr/bin/env bash
# Studies of many intervals (tests/long: hourly studies of 24 to 168
# intervals, trace level 0):
#   - the time of one Newton step of PQPIPD, in-process (Google Benchmark,
#     bench/qp_bench.cpp), at 24, 48, 96 and 168 intervals, and the exponent
#     of its growth (least squares on log time against log intervals); the
#     same for its instruction count when valgrind is installed;
#   - whole runs side by side with a general NLP solver on the same data file
#     (the Ipopt peer: give its path in IPOPT_PEER; skipped without it) and
#     with the floor program, at 24 and 168 intervals: medians of runs in
#     rounds of alternating order (hyperfine), with the report written to its
#     file on disk and to a file in memory (/dev/shm; the program refuses a
#     device such as /dev/null as its report): the difference is the cost of
#     the disk, the formatting is in both;
#   - the peak memory of each (/usr/bin/time -v, largest resident set).
#
#   IPOPT_PEER=/path/to/hts_ipopt bash bench/long.sh [RUNS]     (RUNS per command, default 20)
#
# Builds into build-bench/ (Release, -DTALVORE_BENCH=ON) like bench/run.sh, or
# into TALVORE_BENCH_BUILD. Needs hyperfine, libbenchmark-dev and python3
# (valgrind optional).
set -euo pipefail

runs=${1:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVORE_BENCH_BUILD:-$root/build-bench}
configure=(-DCMAKE_BUILD_TYPE=Release -DTALVORE_BENCH=ON)
[ -n "${TALVORE_BENCH_BUILD:-}" ] || configure+=(-DTALVORE_TESTS=OFF)
for tool in hyperfine python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench/long.sh needs $tool" >&2; exit 1; }
done
cmake -S "$root" -B "$build" "${configure[@]}" >/dev/null
cmake --build "$build" -j2 --target talvore floor qp_bench >/dev/null
program=$build/src/talvore
floor=$build/bench/floor
peer=${IPOPT_PEER:-}

work=$(mktemp -d)
memory=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work" "$memory"' EXIT

# Time of one Newton step, in-process: rounds of the four sizes one after the
# other (a drift of the machine's speed reaches every size alike), the median
# over the rounds of each round's median of 3 repetitions; and, where valgrind
# is installed, the instructions of one step (callgrind: PQPIPD's inclusive
# count over a whole run, divided by the Newton steps the console reports),
# which do not depend on the machine's load.
echo "Newton step of PQPIPD, in-process"
: >"$work/steps.txt"
for round in 1 2 3 4 5 6 7; do
  (cd "$root" && "$build/bench/qp_bench" --benchmark_filter='BM_Pqpipd/(24|48|96|168)$' --benchmark_repetitions=3 \
     --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null) >"$work/round.json"
  python3 - "$work/round.json" >>"$work/steps.txt" <<'PY'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["name"].endswith("_median"):
        print(b["name"].split("/")[1].split("_")[0], b["newton_step"], int(b["newton_steps"]))
PY
done
if command -v valgrind >/dev/null && command -v callgrind_annotate >/dev/null; then
  for n in 24 48 96 168; do
    mkdir -p "$work/cg$n" && cp "$root/tests/long/s$n.dad" "$work/cg$n/"
    (cd "$work/cg$n" && echo "s$n" | valgrind --tool=callgrind --callgrind-out-file=cg.out "$program" >console 2>/dev/null)
    steps=$(grep -o "Obtida em *[0-9]*" "$work/cg$n/console" | awk '{ s += $3 } END { print s }')
    ir=$(callgrind_annotate --inclusive=yes "$work/cg$n/cg.out" 2>/dev/null |
         awk '/qp::PQPIPD\(/ && !found { gsub(",", "", $1); print $1; found = 1 }')
    echo "instructions $n $ir $steps" >>"$work/steps.txt"
  done
fi
python3 - "$work/steps.txt" <<'PY'
import math, statistics, sys
times, steps, instructions = {}, {}, {}
for line in open(sys.argv[1]):
    f = line.split()
    if f[0] == "instructions":
        instructions[int(f[1])] = int(f[2]) / int(f[3])
    else:
        times.setdefault(int(f[0]), []).append(float(f[1]))
        steps[int(f[0])] = int(f[2])

def exponent(points):
    xs = [math.log(n) for n, _ in points]
    ys = [math.log(v) for _, v in points]
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)

med = sorted((n, statistics.median(v)) for n, v in times.items())
for n, t in med:
    extra = f"   {instructions[n] / 1e3:8.0f} k instructions" if n in instructions else ""
    print(f"  {n:4d} intervals  {t * 1e6:8.1f} us per step ({steps[n]} steps in the QP, {len(times[n])} rounds){extra}")
print(f"  fitted exponent of the time:          {exponent(med):.3f}")
if len(instructions) > 1:
    print(f"  fitted exponent of the instructions:  {exponent(sorted(instructions.items())):.3f}")
PY

# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Largest resident set of one run, in MiB (median of five).
peak() {
  for _ in 1 2 3 4 5; do
    /usr/bin/time -f %M sh -c "$1" 2>&1 >/dev/null | tail -1
  done | median | awk '{ printf "%.1f", $1 / 1024 }'
}

for n in 24 168; do
  name=s$n
  cp "$root/tests/long/$name.dad" "$work/"
  echo "$name" >"$work/$name.in"
  cp "$root/tests/long/$name.dad" "$memory/" && echo "$name" >"$memory/$name.in"
  cd "$work"
  commands=("$program < $name.in > /dev/null" "cd $memory && $program < $name.in > /dev/null" "$floor < $name.in > /dev/null")
  [ -n "$peer" ] && commands+=("$peer $name.dad > /dev/null")
  # Rounds in alternating order, so that a drift of the machine's speed reaches every command alike.
  rounds=5
  per_round=$(((runs + rounds - 1) / rounds))
  : >"$work/$name.times"
  for ((r = 0; r < rounds; r++)); do
    order=("${commands[@]}")
    if ((r % 2 == 1)); then
      order=()
      for ((c = ${#commands[@]} - 1; c >= 0; c--)); do order+=("${commands[c]}"); done
    fi
    hyperfine --style none --warmup 2 --runs "$per_round" --export-json "$work/$name.json" "${order[@]}" >/dev/null 2>"$work/hyperfine.log" ||
      { cat "$work/hyperfine.log" >&2; exit 1; }
    python3 - "$work/$name.json" >>"$work/$name.times" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    for t in r["times"]:
        print(r["command"].replace(" ", "_"), t)
PY
  done
  echo
  echo "$name.dad: $n intervals, trace level 0, whole process (median of $((per_round * rounds)) runs each, interleaved)"
  python3 - "$work/$name.times" "${commands[@]}" <<'PY'
import statistics, sys
times = {}
for line in open(sys.argv[1]):
    command, t = line.split()
    times.setdefault(command, []).append(float(t))
labels = ["program", "program, report in memory", "floor", "Ipopt peer"]
med = [statistics.median(times[c.replace(" ", "_")]) for c in sys.argv[2:]]
for label, m in zip(labels, med):
    print(f"  {label:32s} {m * 1e3:8.2f} ms")
if len(med) > 3:
    print(f"  program / Ipopt peer             {med[0] / med[3]:8.3f}")
print(f"  report on disk minus in memory     {(med[0] - med[1]) * 1e3:6.2f} ms")
PY
  echo "  peak memory: program $(peak "$program < $name.in") MiB" \
       "${peer:+, Ipopt peer $(peak "$peer $name.dad") MiB}"
  cd "$root"
done
