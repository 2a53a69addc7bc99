#!/usr/bin/env python3
"""Draws reading time against input size, the program and the floor of any
reader side by side, from somma_bench's JSON output, as an SVG file.

    build/bench/somma_bench --benchmark_filter='read|floor' --benchmark_repetitions=5 \\
        --benchmark_out=reading.json --benchmark_out_format=json
    bench/plot_reading.py reading.json bench/reading.svg
"""
import json
import sys

series = {'BM_read_number_after_blanks': ('somma: a number after blanks and empty lines', '#c0392b'),
          'BM_floor_reads': ('the floor: bare 256-byte reads of the same file, each buffer skipped', '#2c7fb8')}
times = {name: {} for name in series}  # name -> MiB -> ms (median)
for b in json.load(open(sys.argv[1]))['benchmarks']:
    name, _, size = b['run_name'].partition('/')
    if name in series and b.get('aggregate_name', 'median') == 'median':
        scale = {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}[b['time_unit']]
        times[name][int(size) >> 20] = b['real_time'] * scale

sizes = sorted(times['BM_floor_reads'])
top = max(max(t.values()) for t in times.values()) * 1.08
W, H, L, R, T, B = 640, 400, 70, 20, 40, 60
x = lambda mib: L + (W - L - R) * mib / sizes[-1]
y = lambda ms: H - B - (H - T - B) * ms / top
out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" font-family="sans-serif" font-size="12">',
       f'<rect width="{W}" height="{H}" fill="white"/>',
       f'<text x="{W / 2}" y="22" text-anchor="middle" font-size="14">Reading a number after blanks: time against input size</text>',
       f'<line x1="{L}" y1="{H - B}" x2="{W - R}" y2="{H - B}" stroke="black"/>',
       f'<line x1="{L}" y1="{T}" x2="{L}" y2="{H - B}" stroke="black"/>',
       f'<text x="{(L + W - R) / 2}" y="{H - 20}" text-anchor="middle">input (MiB)</text>',
       f'<text x="18" y="{(T + H - B) / 2}" text-anchor="middle" transform="rotate(-90 18 {(T + H - B) / 2})">time (ms)</text>']
labelled = -100.0
for mib in sizes:  # each size a tick; a label where it does not touch the last one
    out.append(f'<line x1="{x(mib):.1f}" y1="{H - B}" x2="{x(mib):.1f}" y2="{H - B + 4}" stroke="black"/>')
    if x(mib) - labelled >= 20:
        out.append(f'<text x="{x(mib):.1f}" y="{H - B + 16}" text-anchor="middle">{mib}</text>')
        labelled = x(mib)
step = 50 if top < 600 else 100
for ms in range(0, int(top) + 1, step):
    out.append(f'<line x1="{L - 4}" y1="{y(ms):.1f}" x2="{W - R}" y2="{y(ms):.1f}" stroke="#ddd"/>')
    out.append(f'<text x="{L - 8}" y="{y(ms) + 4:.1f}" text-anchor="end">{ms}</text>')
for i, (name, (label, colour)) in enumerate(series.items()):
    points = ' '.join(f'{x(m):.1f},{y(times[name][m]):.1f}' for m in sizes)
    out.append(f'<polyline points="{points}" fill="none" stroke="{colour}" stroke-width="2"/>')
    out += [f'<circle cx="{x(m):.1f}" cy="{y(times[name][m]):.1f}" r="3" fill="{colour}"/>' for m in sizes]
    out.append(f'<rect x="{L + 20}" y="{T + 10 + 20 * i}" width="14" height="4" fill="{colour}"/>')
    out.append(f'<text x="{L + 40}" y="{T + 16 + 20 * i}">{label}</text>')
out.append('</svg>')
open(sys.argv[2], 'w').write('\n'.join(out) + '\n')
for m in sizes:
    p, r = times['BM_read_number_after_blanks'][m], times['BM_floor_reads'][m]
    print(f'{m:3} MiB  somma {p:8.1f} ms  floor {r:8.1f} ms  ratio {p / r:.3f}')
