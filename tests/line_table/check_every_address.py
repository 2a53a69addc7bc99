#!/usr/bin/env python3
"""Every instruction of the covered routines, named by the program's own
lookup as DWARF names it.

check_every_address.py --stabwriter T --image P --objdump D --lookup L [--emulator E] ROUTINES

ROUTINES are the line-table tool's SYMBOL=STABNAME:LINE,... arguments,
joined by ';'. For each instruction address a of each routine, the lookup
(L, stab_lookup.cpp, run under E where the image is of another
machine) is asked for a + 1, the return address of a call that ends at a,
and names the statement of the byte at a; DWARF's line there is the one
the tool's --dwarf-lines gives (through inlined calls, the line of the
outermost one).

A table of one record per statement cannot name every address as DWARF
does; these differences are listed, each with its kind, and pass:
- resumes: a statement's code resumes after a later statement's start (a
  loop's step at its bottom, code put after the routine's last statement);
- ahead: an instruction of a statement moved ahead of its start;
- no line: code DWARF gives line 0 (no statement's);
- behind: a statement whose record stands behind another's at one address,
  from where its own code begins further on (DWARF marks both starts at
  that address, or the statement has no row of its own: its code is all
  inlined from another routine).
Any other difference fails: above all, at an address where records stand
together, a name other than the statement whose code begins there.
"""
import argparse
import re
import sys

from stab_reading import lookup, output

parser = argparse.ArgumentParser()
for name in ('stabwriter', 'image', 'objdump', 'lookup'):
    parser.add_argument('--' + name, required=True)
parser.add_argument('--emulator', default='')
parser.add_argument('routines')
args = parser.parse_args()


def dwarf_routines(symbols):
    """Each routine's range and the line DWARF names from each address on."""
    routines, current = {}, None
    for line in output(args.stabwriter, '--dwarf-lines', args.image, *symbols).splitlines():
        fields = line.split()
        if fields[0] == 'routine':
            current = routines[fields[1]] = {'low': int(fields[2], 16), 'high': int(fields[3], 16), 'runs': []}
        else:
            current['runs'].append((int(fields[0], 16), int(fields[1])))
    return routines


def dwarf_line(runs, address):
    return [line for start, line in runs if start <= address][-1]


def instructions():
    """The addresses of the image's instructions; not of data among them (a
    literal pool, ppc64's traceback table), which objdump lists as .word,
    .long and the like."""
    listing = output(args.objdump, '-d', '--no-show-raw-insn', args.image)
    return sorted({int(m.group(1), 16) for m in re.finditer(r'^\s*([0-9a-f]+):\s+([^.\s]\S*)', listing, re.M)})


def table_records():
    """Each routine's line records, in table order, as objdump lists them."""
    records, routine = {}, None
    for line in output(args.objdump, '-G', args.image).splitlines():
        fields = line.split()
        if len(fields) < 6 or not fields[0].isdigit():
            continue
        kind, line_number, value = fields[1], int(fields[3]), int(fields[4], 16)
        if kind == 'FUN':
            routine = records.setdefault(fields[6].split(':')[0], {'start': value, 'lines': []})
        elif kind == 'SLINE' and routine is not None:
            routine['lines'].append((routine['start'] + value, line_number))
    return records


wanted = [r.split('=', 1) for r in args.routines.split(';')]
symbols = [symbol for symbol, _ in wanted]
dwarf = dwarf_routines(symbols)
records = table_records()
every = instructions()
failures = 0
for symbol, named_as in wanted:
    stab_name = named_as.split(':')[0]
    routine = dwarf[symbol]
    # An instruction of one byte at the routine's very end is left out: the
    # address after it is where what follows begins.
    addresses = [a for a in every if routine['low'] <= a and a + 1 < routine['high']]
    lines = records[stab_name]['lines']
    record_of = {}
    for at, line in lines:
        record_of.setdefault(line, at)
    same, kinds, differences, wrong = 0, {}, [], []
    for a, (function, named) in zip(addresses, lookup(args.lookup, args.objdump, args.image, [a + 1 for a in addresses], args.emulator)):
        line = dwarf_line(routine['runs'], a)
        # The records at the highest address at or below a; the lookup takes
        # the first of them.
        at = max(r for r, _ in lines if r <= a)
        group = [l for r, l in lines if r == at]
        if function != stab_name:
            wrong.append(f'{a:#x}: named {function}, not {stab_name}')
            continue
        if named == line:
            same += 1
            continue
        what = f'{a:#x}  DWARF {line}, named {named}'
        if a == at and line in group:
            wrong.append(f'{what}: line {line}\'s code begins here, and its record is not the first here')
            continue
        if line == 0:
            kind = 'no line'
        elif line not in record_of:
            wrong.append(f'{what}: line {line} has no record')
            continue
        elif record_of[line] < at:
            kind = 'resumes'
        elif record_of[line] > a:
            kind = 'ahead'
        else:
            kind = 'behind'
        kinds[kind] = kinds.get(kind, 0) + 1
        differences.append(f'{what}: {kind}')
    counted = ', '.join(f'{n} {k}' for k, n in sorted(kinds.items())) or 'none'
    print(f'{stab_name}: {len(addresses)} instruction addresses, {same} named as DWARF names them; '
          f'differences a table of one record per statement cannot avoid: {counted}')
    for d in differences:
        print(f'  {d}')
    for w in wrong:
        print(f'  FAIL {w}')
    if not addresses:
        print(f'  FAIL no instruction of {symbol} found')
        failures += 1
    failures += len(wrong)
sys.exit(1 if failures else 0)
