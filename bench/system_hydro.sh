#!/usr/bin/env bash
# A Newton step's work as the hydro plants grow, against the general NLP
# solver: 10 thermal units and 8, 16, 32 and 64 hydro plants with
# reservoirs (the first CASCADE in a chain with a delay of 2 intervals, a full
# loss matrix), 168 intervals, by seed:
#   - talvore, in-process: the whole solve (bench/system_solve.cpp, best of
#     3) over its Newton steps, and one Newton step of the first QP
#     (bench/system_newton.cpp, 12 steps, best of 5), each as CPU time,
#     which a machine shared with other work disturbs less than the wall
#     clock; with valgrind, the instructions of that step (callgrind,
#     PQPIPD's inclusive count);
#   - the peer, solving twice in one run (--repeat 2): the fastest solve
#     (solve_us_min) and the run's CPU time over two (/usr/bin/time, the
#     reading of the study included), each over its iterations;
#   - for each, the growth per doubling of the plants.
#
#   SYSTEM_GENERATOR=/path/to/gen_system.py SYSTEM_PEER=/path/to/hts_multi \
#   [PLANTS="8 16 32 64"] [SEEDS="1"] [CASCADE=4] bash bench/system_hydro.sh
#
# The generator sets the load to 82 % of the installed capacity at the daily
# peak with every plant at half its maximum in its reference schedule: past
# about 6 plants beside 10 thermal units the thermal units cannot carry the
# rest. The copy used here sets it to 82 % of the thermal capacity at the
# peak plus half the hydro capacity, so that the reference schedule fits
# whatever the plants; everything else is the generator's.
#
# Builds into build-bench/ (Release, -DTALVORE_BENCH=ON), or into
# TALVORE_BENCH_BUILD. Needs python3 and /usr/bin/time; valgrind optional. The peer takes
# minutes per solve at 64 plants.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TALVORE_BENCH_BUILD:-$root/build-bench}
generator=${SYSTEM_GENERATOR:?give the generator of systems in SYSTEM_GENERATOR}
peer=${SYSTEM_PEER:-}
plants=(${PLANTS:-8 16 32 64})
seeds=(${SEEDS:-1})
configure=(-DCMAKE_BUILD_TYPE=Release -DTALVORE_BENCH=ON)
[ -n "${TALVORE_BENCH_BUILD:-}" ] || configure+=(-DTALVORE_TESTS=OFF)
cmake -S "$root" -B "$build" "${configure[@]}" >/dev/null
cmake --build "$build" -j2 --target system_newton system_solve >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed 's/shape \* 0\.82 \* (CT + CH)/shape * 0.82 * CT + 0.5 * CH/' "$generator" >"$work/generator.py"
grep -q 'shape \* 0.82 \* CT + 0.5 \* CH' "$work/generator.py" || { echo "the generator's load line has changed" >&2; exit 1; }

for h in "${plants[@]}"; do
  for s in "${seeds[@]}"; do
    study="$work/h${h}_$s.toml"
    python3 "$work/generator.py" --thermal 10 --hydro "$h" --cascade "${CASCADE:-4}" --delay 2 --intervals 168 --seed "$s" "$study"
    solve=$("$build/bench/system_solve" --repeat 3 "$study")
    step=$("$build/bench/system_newton" --repeat 5 "$study")
    instructions=-
    if command -v valgrind >/dev/null; then
      instructions=$(valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" --toggle-collect='talvore::qp::PQPIPD*' \
        "$build/bench/system_newton" --repeat 1 "$study" 2>&1 | awk '/refs:/ { gsub(",", "", $4); print $4 / 12 }')
    fi
    ipopt="- - -"
    if [ -n "$peer" ]; then
      cpu=$( { /usr/bin/time -f "%U %S" "$peer" --repeat 2 "$study" >"$work/peer.json"; } 2>&1 | tail -1 |
        awk '{ print ($1 + $2) * 1e6 / 2 }')
      ipopt="$(python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); print(d["iterations"], d["solve_us_min"])' \
        "$work/peer.json") $cpu"
    fi
    echo "$h $s $(echo "$solve" | sed -E 's/.*newton ([0-9]+), best [0-9.]+ ms, cpu ([0-9.]+) ms.*/\1 \2/') $(echo "$step" | awk '{ print $7 }') $instructions $ipopt"
  done
done >"$work/rows.txt"

python3 - "$work/rows.txt" <<'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1])]
by = {}
for h, s, steps, ms, step_us, ins, its, peer_us, peer_cpu in rows:
    r = by.setdefault(int(h), {k: [] for k in ('solve', 'step', 'ins', 'peer', 'peer_cpu')})
    r['solve'].append(float(ms) * 1e3 / int(steps))
    r['step'].append(float(step_us))
    if ins != '-': r['ins'].append(float(ins))
    if its != '-':
        r['peer'].append(float(peer_us) / int(its))
        r['peer_cpu'].append(float(peer_cpu) / int(its))
def med(v): return statistics.median(v) if v else float('nan')
keys = ('solve', 'step', 'ins', 'peer', 'peer_cpu')
print('per Newton step (talvore: CPU us of the whole solve, CPU us of the first QP, instructions of the first QP;')
print('per iteration (the peer): us of solve_us_min, CPU us), medians over the seeds; then the growth per doubling')
last = None
for h in sorted(by):
    r = {k: med(by[h][k]) for k in keys}
    line = '%3d plants: %9.0f %9.0f %12.0f | %10.0f %10.0f' % ((h,) + tuple(r[k] for k in keys))
    if last is not None:
        line += '   x %.2f %.2f %.2f | %.2f %.2f' % tuple(r[k] / last[k] for k in keys)
    print(line)
    last = r
PY
