#!/usr/bin/env python3
"""The line-table tool's rules, on small fixtures (fixtures/stab_rows.cpp).

stabwriter_test.py STABWRITER PLAIN_FIXTURE [SPLIT_FIXTURE]
"""
import os
import struct
import subprocess
import sys
import tempfile

stabwriter, plain = sys.argv[1], sys.argv[2]
split = sys.argv[3] if len(sys.argv) > 3 else None
source = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'fixtures', 'stab_rows.cpp')
failures = []
passed = []


def run(image, *routines):
    with tempfile.TemporaryDirectory() as d:
        stab, stabstr = os.path.join(d, 'stab'), os.path.join(d, 'stabstr')
        r = subprocess.run([stabwriter, image, source, stab, stabstr, *routines], capture_output=True, text=True)
        if r.returncode != 0:
            return None, r.stderr
        data = open(stab, 'rb').read()
    lines = {}  # source line -> offset in its routine
    for at in range(12, len(data), 12):
        _, kind, _, desc, value = struct.unpack_from('<IBBHI', data, at)
        if kind == 68:
            lines[desc] = value
    return lines, ''


def expect(what, ok):
    print(('ok   ' if ok else 'FAIL ') + what)
    (passed if ok else failures).append(what)


# Line 7 declares a variable and has no code: its record stands where the
# next statement, line 8, begins.
every, err = run(plain, '_Z8straighti=straight:F1:6,7,8,9,10')
expect('a routine with a statement without rows is written', every is not None)
if every:
    expect('the statement without rows stands at the next statement', every[7] == every[8])
    expect('statements keep their order', every[6] < every[8] < every[9] < every[10])
    # Listed last, it stands at the routine's last row (the closing brace).
    last, _ = run(plain, '_Z8straighti=straight:F1:6,7')
    expect('the last statement without rows stands at the last row', last is not None and last[7] == every[10])

if split:
    _, err = run(split, '_Z14with_cold_parti=f:F1:12,13,14')
    expect('a routine split into hot and cold parts is refused with the reason: ' + err.strip(),
           'is split into 2 address ranges (hot and cold parts)' in err)

print(f'stabwriter: {len(passed)} passed, {len(failures)} failed')
sys.exit(1 if failures else 0)
