#!/usr/bin/env bash
# System studies (NAME.toml) on generated systems of 10 thermal units and 4
# hydro plants with reservoirs (two in a cascade with a delay of 2 intervals,
# a full loss matrix), seeds 1 to 5, at 24, 48, 96 and 168 intervals:
#   - the Newton step: its time in-process (bench/system_newton.cpp, the best
#     of 5 runs of 12 steps of the first QP) and, with valgrind, its
#     instructions (callgrind, PQPIPD's inclusive count over the 12 steps);
#     the exponent of its growth from 24 to 168 intervals (least squares on
#     log against log intervals, over the medians of the seeds);
#   - the three forms of the Hessian (the Lagrangian's diagonal, its
#     Gershgorin majorant, the exact Hessian through loss modes): outer
#     iterations, Newton steps and the solve's time in-process, per study,
#     on the generated systems and on the example studies;
#   - whole runs at 168 intervals beside the general NLP solver on the same
#     study file, in interleaved pairs (talvore, the peer, talvore, ...):
#     the medians of the wall and CPU times and of the pairs' ratios;
#   - the peak memory of a whole run at 168 intervals;
#   - with BASE_TALVORE, a data file study now against that older build:
#     examples/semana.dad and tests/long/s168.dad, interleaved pairs.
#
#   SYSTEM_GENERATOR=/path/to/gen_system.py SYSTEM_PEER=/path/to/hts_multi \
#   [BASE_TALVORE=/path/to/old/talvore] bash bench/system.sh [PAIRS]
#
# Builds into build-bench/ (Release, -DTALVORE_BENCH=ON), or into
# TALVORE_BENCH_BUILD. Needs python3 and /usr/bin/time; valgrind optional.
set -euo pipefail

pairs=${1:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVORE_BENCH_BUILD:-$root/build-bench}
generator=${SYSTEM_GENERATOR:?give the generator of systems in SYSTEM_GENERATOR}
peer=${SYSTEM_PEER:-}
base=${BASE_TALVORE:-}
configure=(-DCMAKE_BUILD_TYPE=Release -DTALVORE_BENCH=ON)
[ -n "${TALVORE_BENCH_BUILD:-}" ] || configure+=(-DTALVORE_TESTS=OFF)
cmake -S "$root" -B "$build" "${configure[@]}" >/dev/null
cmake --build "$build" -j2 --target talvore system_newton system_solve >/dev/null
program=$build/src/talvore

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(24 48 96 168)
seeds=(1 2 3 4 5)
for n in "${sizes[@]}"; do
  for s in "${seeds[@]}"; do
    python3 "$generator" --thermal 10 --hydro 4 --cascade 2 --delay 2 --intervals "$n" --seed "$s" "$work/g${n}_$s.toml"
  done
done

echo "== Newton step (first QP, 12 steps, best of 5), by intervals"
for n in "${sizes[@]}"; do
  "$build/bench/system_newton" "$work"/g"${n}"_*.toml
done >"$work/steps.txt"
if command -v valgrind >/dev/null; then
  for n in "${sizes[@]}"; do
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" --toggle-collect='talvore::qp::PQPIPD*' \
      "$build/bench/system_newton" --repeat 1 "$work/g${n}_1.toml" 2>&1 |
      awk -v n="$n" '/refs:/ { gsub(",", "", $4); print n, $4 / 12 }'
  done >"$work/instructions.txt"
fi
python3 - "$work/steps.txt" "$work/instructions.txt" <<'PY'
import math, statistics, sys, os
rows = [l.split() for l in open(sys.argv[1])]
by_n = {}
for r in rows:
    by_n.setdefault(int(r[1]), []).append(float(r[5]))
print("intervals  variables  rows  factor entries  us per step (median of seeds)")
for r in rows:
    if r[0].endswith("_1.toml"):
        n = int(r[1])
        print("%9d %10s %5s %15s %12.1f" % (n, r[2], r[3], r[4], statistics.median(by_n[n])))
def exponent(pairs):
    xs = [math.log(n) for n, _ in pairs]; ys = [math.log(t) for _, t in pairs]
    mx = sum(xs) / len(xs); my = sum(ys) / len(ys)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
print("exponent of the time per step, 24 to 168 intervals: %.3f" % exponent([(n, statistics.median(v)) for n, v in sorted(by_n.items())]))
if os.path.exists(sys.argv[2]) and os.path.getsize(sys.argv[2]) > 0:
    ins = [(int(a), float(b)) for a, b in (l.split() for l in open(sys.argv[2]))]
    print("instructions per step (seed 1): " + ", ".join("%d: %.0f k" % (n, i / 1e3) for n, i in ins))
    print("exponent of the instructions per step: %.3f" % exponent(ins))
PY

echo "== The Hessian's forms: outer iterations / Newton steps / solve time (best of 3)"
for form in diagonal row_sums loss_modes; do
  "$build/bench/system_solve" --form "$form" --repeat 3 "$work"/g*.toml "$root"/examples/*.toml |
    sed "s/^/$form /"
done >"$work/forms.txt"
python3 - "$work/forms.txt" <<'PY'
import re, sys
table = {}
for line in open(sys.argv[1]):
    m = re.match(r'(\S+) (\S+): outcome (\d+), outer (\d+), newton (\d+), best ([\d.]+) ms', line)
    if m:
        form, study, outcome, outer, newton, ms = m.groups()
        table.setdefault(study.split('/')[-1], {})[form] = (int(outcome), int(outer), int(newton), float(ms))
forms = ['diagonal', 'row_sums', 'loss_modes']
print('%-16s' % 'study' + ''.join('%22s' % f for f in forms))
totals = {f: [0, 0, 0.0] for f in forms}
for study in sorted(table, key=lambda s: (not s.startswith('g'), s)):
    cells = []
    for f in forms:
        o, outer, newton, ms = table[study][f]
        cells.append('%22s' % ('%d / %d / %.1f ms%s' % (outer, newton, ms, '' if o == 0 else ' !')))
        totals[f][0] += outer; totals[f][1] += newton; totals[f][2] += ms
    print('%-16s' % study + ''.join(cells))
print('%-16s' % 'total' + ''.join('%22s' % ('%d / %d / %.0f ms' % tuple(totals[f])) for f in forms))
PY

if [ -n "$peer" ]; then
  echo "== Whole runs at 168 intervals beside the general NLP solver ($pairs pairs each)"
  python3 - "$program" "$peer" "$pairs" "$work"/g168_*.toml <<'PY'
import resource, statistics, subprocess, sys
program, peer, pairs, studies = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
def once(command):
    r0 = resource.getrusage(resource.RUSAGE_CHILDREN)
    import time
    t0 = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    t1 = time.perf_counter()
    r1 = resource.getrusage(resource.RUSAGE_CHILDREN)
    return t1 - t0, (r1.ru_utime - r0.ru_utime) + (r1.ru_stime - r0.ru_stime)
ratios = []
for study in studies:
    ours, theirs = [], []
    for _ in range(pairs):
        ours.append(once([program, study]))
        theirs.append(once([peer, study]))
    ow = statistics.median(w for w, _ in ours); pw = statistics.median(w for w, _ in theirs)
    oc = statistics.median(c for _, c in ours); pc = statistics.median(c for _, c in theirs)
    pr = statistics.median(a[0] / b[0] for a, b in zip(ours, theirs))
    ratios.append(pr)
    print('%s: wall %.1f ms against %.1f ms (median of the pairs\' ratios %.2f), CPU %.1f ms against %.1f ms (%.2f)'
          % (study.split('/')[-1], ow * 1e3, pw * 1e3, pr, oc * 1e3, pc * 1e3, oc / pc))
print('median over the studies of the pairs\' ratio: %.2f' % statistics.median(ratios))
PY
fi

echo "== Peak memory of a whole run at 168 intervals"
for s in "${seeds[@]}"; do
  /usr/bin/time -f "%M" "$program" "$work/g168_$s.toml" 2>&1 >/dev/null | tail -1
done | python3 -c "import sys; v=[int(l) for l in sys.stdin]; print('largest resident set: %.1f MiB (of %d runs, largest)' % (max(v)/1024, len(v)))"

if [ -n "$base" ]; then
  echo "== Data files, now against $base ($pairs pairs each)"
  for study in examples/semana.dad tests/long/s168.dad; do
    name=$(basename "$study" .dad)
    mkdir -p "$work/old" "$work/new"
    cp "$root/$study" "$work/old/" && cp "$root/$study" "$work/new/"
    python3 - "$base" "$program" "$pairs" "$work" "$name" <<'PY'
import statistics, subprocess, sys, time
old, new, pairs, work, name = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
def once(program, folder):
    t0 = time.perf_counter()
    subprocess.run([program, name], cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - t0
ratios = [once(new, work + '/new') / once(old, work + '/old') for _ in range(pairs)]
print('%s: median ratio of wall times, now against before: %.3f' % (name, statistics.median(ratios)))
PY
  done
fi
