#!/usr/bin/env bash
# Prepares this machine, as root, to run the i686 Windows build under wine,
# the first way of these that the machine allows:
# - where the distribution's 64-bit wine has WoW64 (the 32-bit half of
#   Windows beside its own, as unstable's wine 10 has): that wine alone,
#   with no i386 architecture and no 32-bit ELF program;
# - where the kernel runs 32-bit x86 programs itself (most x86-64 kernels
#   do): wine32, natively; no emulator is installed or registered;
# - elsewhere: wine32 on qemu-i386 user-mode emulation, registered with
#   binfmt_misc to last (tools/test-systems/binfmt.sh --keep i386), and the i686 cross
#   compiler with its C library (which it only recommends) for the preloaded
#   fixes of tools/test-systems/wine32 (gcc -m32, from gcc-multilib, cannot be installed
#   beside the Linux cross compilers).
# The kernel is asked with a tiny 32-bit program (cmake/i386_probe.S). Where
# an entry of an earlier set-up (somma-i386) would run it under qemu on a
# kernel that runs it itself, that entry is removed; another's is left, and
# used. Does nothing that is already done; where a step is refused it says
# what is missing, in one line, and fails.
set -euo pipefail

fail() { echo "setup-machine: $*" >&2; exit 1; }

[ "$(id -u)" = 0 ] || fail "must run as root (it installs packages)"
probe_source=$(cd "$(dirname "$0")/../../../cmake" && pwd)/i386_probe.S
binfmt=/proc/sys/fs/binfmt_misc

export DEBIAN_FRONTEND=noninteractive
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
# Once a run, and again after an architecture is added.
updated=""
update() {
  [ -n "$updated" ] && return
  apt-get update >/dev/null || fail "apt-get update failed"
  updated=1
}
install() {
  local missing=() package
  for package in "$@"; do installed "$package" || missing+=("$package"); done
  [ ${#missing[@]} -eq 0 ] && return
  update
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null || fail "cannot install ${missing[*]}"
}

# The 64-bit wine: wine64, or where a release has only the one loader of
# wine 11 on, wine.
if ! installed wine64 && ! installed wine; then
  update
  if [[ $(apt-cache policy wine64 2>/dev/null) == *"Candidate: "[0-9]* ]]; then install wine64; else install wine; fi
fi
if [ -f /usr/lib/x86_64-linux-gnu/wine/i386-windows/ntdll.dll ]; then
  echo "setup-machine: wine runs 32-bit programs in its WoW64 mode (no i386 architecture needed)"
  exit 0
fi

# The probe, built with the machine's binutils in a directory of its own.
command -v as >/dev/null && command -v ld >/dev/null || install binutils
work=$(mktemp -d)
# Its two files by name: nothing else is ever in it, nor mounted there.
trap 'rm -f -- "$work/probe.o" "$work/probe"; rmdir -- "$work"' EXIT
as --32 -o "$work/probe.o" "$probe_source" && ld -m elf_i386 -o "$work/probe" "$work/probe.o" ||
  fail "cannot build the 32-bit probe with this machine's binutils (as --32, ld -m elf_i386)"
# 64: the kernel ran it; 32: an emulator did; anything else: nothing could.
ask() { local status=0; "$@" 2>/dev/null || status=$?; echo "$status"; }
answer=$(ask "$work/probe")
if [ "$answer" = 32 ] && [ -f "$binfmt/somma-i386" ]; then
  # In a binfmt_misc of its own (a user namespace's, Linux 6.7 on), the
  # kernel's own answer; where there is none, the entry stays.
  own=$(unshare --user --map-root-user --mount sh -c \
    'mount -t binfmt_misc binfmt_misc "$1" 2>/dev/null || exit 1; "$2"; echo $?' - "$binfmt" "$work/probe" 2>/dev/null) || own=""
  if [ "$own" = 64 ]; then
    echo -1 > "$binfmt/somma-i386" || fail "cannot remove the entry somma-i386 that an earlier set-up made"
    echo "setup-machine: removed somma-i386, which ran 32-bit programs under qemu on a kernel that runs them itself"
    answer=64
  fi
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386 || fail "cannot add the i386 architecture to dpkg"
  updated=""
fi
if [ "$answer" = 64 ]; then
  install wine32:i386
  echo "setup-machine: wine32 runs natively (this kernel runs 32-bit x86 programs itself)"
  exit 0
fi

# qemu-i386 as the release calls it: qemu-i386-static from qemu-user-static
# (Debian 12 and 13), qemu-i386 from qemu-user where that is all there is
# (unstable).
if ! command -v qemu-i386-static >/dev/null && ! command -v qemu-i386 >/dev/null; then
  update
  if [[ $(apt-cache policy qemu-user-static 2>/dev/null) == *"Candidate: "[0-9]* ]]; then
    install qemu-user-static
  else
    install qemu-user
  fi
fi
install wine32:i386 gcc-i686-linux-gnu libc6-dev-i386-cross
# 32-bit x86 programs run by qemu-i386, registered to last.
"$(dirname "$0")/../binfmt.sh" --keep i386 || exit 1
echo "setup-machine: wine32 runs on qemu-i386 (this kernel runs no 32-bit x86 programs itself)"
