#!/usr/bin/env python3
"""Runs Python code on one section of a program file, and writes it back.

    patch_section.py FILE SECTION CODE

FILE is ELF of either width and byte order, or PE. CODE runs once for each
section named SECTION, with the file in `f`, the section header's offset in
`h`, its name's in `at` and its contents' in `o`; `E` is the struct module's
mark of the file's byte order; for ELF, `W` packs a header's word, `OFF` and
`SIZE` are where its offset and size fields lie, `shoff` is the section
table's offset, and `BIG` is a size far beyond any file.
"""
import os  # noqa: F401 (for CODE)
import struct
import sys

path, section, code = sys.argv[1], sys.argv[2].encode(), sys.argv[3]
f = bytearray(open(path, 'rb').read())
found = []
E = '>' if f[:4] == b'\x7fELF' and f[5] == 2 else '<'
if f[:4] == b'\x7fELF':
    wide = f[4] == 2
    W, OFF, SIZE, BIG = (E + 'Q', 24, 32, 1 << 40) if wide else (E + 'I', 16, 20, 0xFFFFFF00)
    shoff, = struct.unpack_from(W, f, 40 if wide else 32)
    shentsize, shnum, shstrndx = struct.unpack_from(E + 'HHH', f, 58 if wide else 46)
    names, = struct.unpack_from(W, f, shoff + shentsize * shstrndx + OFF)
    for i in range(shnum):
        h = shoff + shentsize * i
        at = names + struct.unpack_from(E + 'I', f, h)[0]
        found.append((bytes(f[at:at + 64]).split(b'\0')[0], h, at, struct.unpack_from(W, f, h + OFF)[0]))
else:
    pe, = struct.unpack_from('<I', f, 0x3c)
    count, = struct.unpack_from('<H', f, pe + 6)
    symbols, nsym = struct.unpack_from('<II', f, pe + 12)
    optional, = struct.unpack_from('<H', f, pe + 20)
    for i in range(count):
        h = pe + 24 + optional + 40 * i
        short = bytes(f[h:h + 8]).rstrip(b'\0')
        at = symbols + 18 * nsym + int(short[1:]) if short[:1] == b'/' else h
        name = bytes(f[at:at + 64]).split(b'\0')[0] if at != h else short
        found.append((name, h, at, struct.unpack_from('<I', f, h + 20)[0]))
for name, h, at, o in found:
    if name == section:
        exec(code)
open(path, 'wb').write(f)
