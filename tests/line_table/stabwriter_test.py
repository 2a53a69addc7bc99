#!/usr/bin/env python3
"""The line-table tool's rules, on small fixtures (stab_rows.cpp).

stabwriter_test.py --stabwriter T --source S --plain F --lookup L --objcopy O --objdump D
                   --addr2line A --nm N [--split P]

S names the fixture as its DWARF does (from the source tree).

The placement of each record is checked through the program's own lookup
(L, stab_lookup.cpp) on a copy of the fixture with the table in it,
against what the fixture's DWARF says of each address (addr2line).
"""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

from stab_reading import lookup, output

parser = argparse.ArgumentParser()
for name in ('stabwriter', 'source', 'plain', 'lookup', 'objcopy', 'objdump', 'addr2line', 'nm'):
    parser.add_argument('--' + name, required=True)
parser.add_argument('--split')
args = parser.parse_args()
source = args.source
work = tempfile.mkdtemp(prefix='stabwriter-test-')
failures = []
passed = []


def run(image, *routines):
    """The table's line records (source line -> offset in its routine) and the
    tabled copy of the image, or None and the tool's message."""
    stab, stabstr = os.path.join(work, 'stab'), os.path.join(work, 'stabstr')
    r = subprocess.run([args.stabwriter, image, source, stab, stabstr, *routines], capture_output=True, text=True)
    if r.returncode != 0:
        return None, r.stderr
    data = open(stab, 'rb').read()
    lines = {}
    for at in range(12, len(data), 12):
        _, kind, _, desc, value = struct.unpack_from('<IBBHI', data, at)
        if kind == 68:
            lines[desc] = value
    tabled = os.path.join(work, 'tabled')
    output(args.objcopy, '--add-section', '.stab=' + stab, '--add-section', '.stabstr=' + stabstr, image, tabled)
    return lines, tabled


def expect(what, ok):
    print(('ok   ' if ok else 'FAIL ') + what)
    (passed if ok else failures).append(what)


def symbol_range(image, name):
    for line in output(args.nm, '-S', image).splitlines():
        fields = line.split()
        if len(fields) == 4 and fields[3] == name:
            return int(fields[0], 16), int(fields[0], 16) + int(fields[1], 16)
    raise SystemExit(f'{name} not in {image}')


def dwarf_lines(image, addresses):
    """The source line of each address, from DWARF (0 where there is none)."""
    named = output(args.addr2line, '-e', image, *[hex(a) for a in addresses]).splitlines()
    return [int(m.group(1)) if (m := re.search(r':(\d+)', n)) else 0 for n in named]


def lookup_lines(image, addresses):
    """The line that the program's own lookup names for each address (0: none)."""
    return [line for _, line in lookup(args.lookup, args.objdump, image, addresses)]


# Line 7 declares a variable and has no code, so no rows of its own.
listed = [6, 7, 8, 9, 10]
every, tabled = run(args.plain, '_Z8straighti=straight:F1:' + ','.join(map(str, listed)))
expect('a routine with a statement without rows is written', every is not None)
if every:
    starts = [every[line] for line in listed]
    expect('statements keep their order', starts == sorted(starts) and every[6] < every[8] < every[9])
    # A location names the statement whose code holds the address just below
    # it (a return address names the call's statement), never the statement
    # without rows.
    low, high = symbol_range(args.plain, '_Z8straighti')
    points = list(range(low + 1, high))
    dwarf = dwarf_lines(args.plain, [a - 1 for a in points])
    ours = lookup_lines(tabled, points)
    wrong = [(hex(a), d, o) for a, d, o in zip(points, dwarf, ours) if d in listed and d != o]
    expect('every address is named with the statement whose code it follows (address, DWARF, lookup): '
           + str(wrong[:4]), not wrong and 8 in ours and 9 in ours)
    expect('the statement without rows is never named', 7 not in ours)
    # Listed last, it is never named either: the last statement keeps its code.
    _, tabled = run(args.plain, '_Z8straighti=straight:F1:6,7')
    ours = lookup_lines(tabled, points) if tabled else []
    expect('a last statement without rows leaves the code to the one before it', ours and 7 not in ours and 6 in ours)
    # Listed first, where the next listed statement starts the routine (line
    # 5, the function's head), it stands after that statement's record: the
    # lookup names the routine's first statement, never the one without rows.
    _, tabled = run(args.plain, '_Z8straighti=straight:F1:4,5,6')
    ours = lookup_lines(tabled, points) if tabled else []
    expect('a first statement without rows leaves the routine\'s start to the statement there: ' + str(ours[:4]),
           ours and ours[0] == 5 and 4 not in ours)

# The table's copy, for the image's .lines section: its two sections, then
# zeros, as long as the section; a table that does not fit leaves it empty.
stab, stabstr, copy = (os.path.join(work, n) for n in ('stab', 'stabstr', 'copy'))
output(args.stabwriter, args.plain, source, stab, stabstr, '_Z8straighti=straight:F1:6,8')
exact = os.path.getsize(stab) + os.path.getsize(stabstr)
for room in (1024, exact, 16, None):
    image = args.plain
    if room:
        open(os.path.join(work, 'room'), 'wb').write(bytes(room))
        image = os.path.join(work, 'with-room')
        output(args.objcopy, '--add-section', '.lines=' + os.path.join(work, 'room'), args.plain, image)
    r = subprocess.run([args.stabwriter, '--copy=' + copy, image, source, stab, stabstr, '_Z8straighti=straight:F1:6,8'],
                       capture_output=True, text=True)
    if room is None:
        expect('an image without room for the copy is refused with the reason: ' + r.stderr.strip(),
               r.returncode == 1 and 'has no .lines section' in r.stderr)
        continue
    table = open(stab, 'rb').read() + open(stabstr, 'rb').read() if r.returncode == 0 else b''
    made = open(copy, 'rb').read() if r.returncode == 0 else b''
    if room >= len(table):
        expect(f'the copy in {room} bytes is the table, then zeros',
               r.returncode == 0 and made == table + bytes(room - len(table)) and not r.stderr)
    else:
        expect(f'a table that does not fit in {room} bytes leaves them empty, with a warning: ' + r.stderr.strip(),
               r.returncode == 0 and made == bytes(room) and 'does not fit in .lines (16 bytes)' in r.stderr)

if args.split:
    _, err = run(args.split, '_Z14with_cold_parti=f:F1:12,13,14')
    expect('a routine split into hot and cold parts is refused with the reason: ' + err.strip(),
           'is split into 2 address ranges (hot and cold parts)' in err)

shutil.rmtree(work)
print(f'stabwriter: {len(passed)} passed, {len(failures)} failed')
sys.exit(1 if failures else 0)
