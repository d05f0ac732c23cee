#!/usr/bin/env python3
"""Turn a study file (NAME.toml) into the JSON fixture the system tests and
benchmarks load: the study record as the reader fills it (every per-interval
value written out, a downstream plant by its index, a loss base applied).

    study_to_json.py STUDY.toml [OUT.json]

Standard library only (tomllib). Only what the tests need from the format:
no data check beyond what resolving the record requires.
"""
import csv, json, os, sys, tomllib


def series(value, n, where, folder):
    if isinstance(value, (int, float)):
        return [float(value)] * n
    if isinstance(value, list):
        if len(value) != n:
            sys.exit('%s: %d values, the horizon has %d' % (where, len(value), n))
        return [float(v) for v in value]
    if isinstance(value, dict):
        with open(os.path.join(folder, value['csv']), newline='') as f:
            rows = list(csv.DictReader(f))
        return [float(r[value['column']]) for r in rows[:n]]
    sys.exit('%s: not a number, an array or a CSV table' % where)


def main(argv):
    path = argv[0]
    folder = os.path.dirname(path)
    with open(path, 'rb') as f:
        d = tomllib.load(f)
    h = d['horizon']
    if 'durations' in h:
        durations = series(h['durations'], len(h['durations']) if isinstance(h['durations'], list) else 0, 'durations', folder)
    else:
        durations = [float(h['duration'])] * int(h['intervals'])
    n = len(durations)
    out = {'file': os.path.basename(path), 'title': d.get('title', ''), 'durations': durations,
           'load': series(h['load'], n, 'load', folder), 'thermal': [], 'hydro': []}
    for u in d.get('thermal', []):
        out['thermal'].append({'name': u['name'], 'cost': [float(c) for c in u['cost']],
                               'min': series(u['min'], n, 'min', folder), 'max': series(u['max'], n, 'max', folder)})
    names = [p['name'] for p in d.get('hydro', [])]
    for p in d.get('hydro', []):
        q = {'name': p['name'], 'discharge': [float(c) for c in p['discharge']],
             'min': series(p['min'], n, 'min', folder), 'max': series(p['max'], n, 'max', folder)}
        if 'water' in p:
            q['water'] = float(p['water'])
        else:
            r = p['reservoir']
            res = {'initial': float(r['initial']), 'min': series(r['min'], n, 'min', folder),
                   'max': series(r['max'], n, 'max', folder), 'inflow': series(r['inflow'], n, 'inflow', folder),
                   'spill': bool(r.get('spill', False))}
            if 'final' in r:
                res['final'] = float(r['final'])
            if 'downstream' in r:
                res['downstream'] = names.index(r['downstream'])
                res['delay'] = int(r.get('delay', 0))
                res['past_release'] = [float(v) for v in r.get('past_release', [0.0] * res['delay'])]
            q['reservoir'] = res
        out['hydro'].append(q)
    if 'losses' in d:
        L = d['losses']
        base = float(L.get('base', 1.0))
        K = len(out['thermal']) + len(out['hydro'])
        out['losses'] = {'B': [float(b) / base for row in L['B'] for b in row],
                         'B0': [float(b) for b in L.get('B0', [0.0] * K)],
                         'B00': float(L.get('B00', 0.0)) * base}
    out['solver'] = d.get('solver', {})
    text = json.dumps(out)
    if len(argv) > 1:
        with open(argv[1], 'w') as f:
            f.write(text)
    else:
        print(text)


if __name__ == '__main__':
    main(sys.argv[1:])
