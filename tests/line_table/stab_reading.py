"""What the tests of the line table share: the program's own lookup
(stab_lookup.cpp) run on an image, at the base the image asks for."""
import re
import subprocess


def output(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout


def preferred_base(objdump, image):
    """The base a PE image asks for, or an ELF image's lowest segment."""
    headers = output(objdump, '-p', image)
    if m := re.search(r'^ImageBase\s+([0-9a-fA-F]+)', headers, re.M):
        return int(m.group(1), 16)
    return min(int(v, 16) for v in re.findall(r'LOAD\s+off\s+\S+\s+vaddr\s+(0x[0-9a-f]+)', headers))


def lookup(stab_lookup, objdump, image, addresses, emulator=''):
    """The function and line that the lookup names for each address (None
    and 0 where it names none), run under `emulator` where one is given."""
    command = ([emulator] if emulator else []) + [stab_lookup, image, hex(preferred_base(objdump, image))]
    named = output(*command, *[hex(a) for a in addresses]).splitlines()
    if len(named) != len(addresses):
        raise SystemExit(f'the lookup named {len(named)} of {len(addresses)} addresses')
    result = []
    for n in named:
        m = re.search(r'\s(\S+),\s+line (\d+) of ', n)
        result.append((m.group(1), int(m.group(2))) if m else (None, 0))
    return result
