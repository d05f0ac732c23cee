#!/usr/bin/env python3
"""Writes studies of many hourly intervals (.dad, the data file's fixed columns).

    python3 bench/make_long_studies.py N [N ...] [--out DIR] [--iprint L]
                                       [--zero-minimum] [--zero-duration K]
                                       [--title TEXT] [--name NAME]

Each study has N one-hour intervals whose load follows a daily wave,
300 + 150 sin(2 pi (k-1)/24) MW, one decimal; the thermal and hydro data of
the example studies; a water target of 1.75 Hm3 per interval; the outer loop
starting at pt = 200 MW, ph = 100 MW with the slacks that go with them; every
QP starting from x = z = 1, y = 0. The file is sN.dad (or NAME.dad).

--zero-minimum sets ptmin = phmin = 0 (the lower-limit right-hand sides are
then -0); --zero-duration K gives interval K a duration of 0 hours;
--iprint sets the trace level of record 16.
"""
import argparse
import math
import os
import sys


def field(v):
    s = v if isinstance(v, str) else str(v) if isinstance(v, int) else repr(float(v))
    if len(s) > 10:
        sys.exit(f"value {v!r} does not fit 10 columns")
    return s.rjust(10)


def lines_of(values, per_line=8, first=None):
    """Fields of 10 columns, per_line to a line (the first line may hold fewer)."""
    out, i = [], 0
    width = first if first is not None else per_line
    while i < len(values) or not out:
        out.append("".join(field(v) for v in values[i:i + width]))
        i += width
        width = per_line
    return out


def study(n, iprint, zero_minimum, zero_duration, title):
    dur = [1.0] * n
    if zero_duration:
        dur[zero_duration - 1] = 0.0
    load = [round(300.0 + 150.0 * math.sin(2.0 * math.pi * k / 24.0), 1) for k in range(n)]
    pbase = 100.0
    ptmin, ptmax, phmin, phmax = (0.0 if zero_minimum else 20.0), 300.0, 0.0, 250.0
    pt, ph = 2.0, 1.0  # per unit
    xext = ([pt] * n + [ph] * n + [round(ptmax / pbase - pt, 6)] * n + [round(pt - ptmin / pbase, 6)] * n
            + [round(phmax / pbase - ph, 6)] * n + [round(ph - phmin / pbase, 6)] * n)
    out = [title]
    out += lines_of([n] + dur, first=8)                       # 2: I10 then the durations
    out += lines_of(load)                                    # 3
    out += lines_of([40, 30])                                # 4
    out += lines_of([20, "1.0D-5", 1.0])                     # 5
    out += lines_of([pbase])                                 # 6
    out += lines_of([100.0, 10.0, 0.02, ptmin, ptmax])       # 7
    out += lines_of([0.5, 0.01, phmin, phmax, 1.75 * n])     # 8
    out += lines_of([1.0, 0.01, 0.02, 0.0001, 0.0002])       # 9
    out += lines_of(xext)                                    # 10
    out += lines_of([1.0] * (6 * n))                         # 11 xini
    out += lines_of([-3.0] * (2 * n))                        # 12 xlowbd
    out += lines_of([0.0] * (5 * n + 1))                     # 13 yini
    out += lines_of([1.0] * (6 * n))                         # 14 zini
    out += lines_of([0.95, "1.0D-6", 50, "1.0D+6", 0.1, "1.0D-9", "1.0D-12", 1.0])  # 15
    out += lines_of([iprint])                                # 16
    return "\r\n".join(out) + "\r\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("n", type=int, nargs="+")
    ap.add_argument("--out", default=".")
    ap.add_argument("--iprint", type=int, default=0)
    ap.add_argument("--zero-minimum", action="store_true")
    ap.add_argument("--zero-duration", type=int, default=0)
    ap.add_argument("--title")
    ap.add_argument("--name")
    a = ap.parse_args()
    for n in a.n:
        title = a.title or f"Teste {n}"
        name = a.name or f"s{n}"
        with open(os.path.join(a.out, name + ".dad"), "w", newline="") as f:
            f.write(study(n, a.iprint, a.zero_minimum, a.zero_duration, title))


if __name__ == "__main__":
    main()
