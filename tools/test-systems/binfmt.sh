#!/usr/bin/env bash
# Registers qemu-user with the kernel's binfmt_misc, as root, so that the
# programs of another machine run: the one tool of this project that does.
#
#   tools/test-systems/binfmt.sh MACHINE COMMAND [ARG...]   for COMMAND's run only
#   tools/test-systems/binfmt.sh --keep MACHINE             to last, as qemu-user-binfmt's do
#   tools/test-systems/binfmt.sh --check MACHINE            whether one is registered (status)
#   tools/test-systems/binfmt.sh --private MACHINE COMMAND [ARG...]
#                                                           COMMAND in a binfmt_misc of its own
#
# MACHINE: aarch64 or i386. Where the machine has an enabled entry for those
# programs that opens its interpreter beforehand (F), whoever made it, none
# is made. A run's entry is somma-run-MACHINE-RANDOM, named to COMMAND in
# SOMMA_BINFMT_ENTRY and removed when COMMAND ends; an interrupt, TERM or
# HUP is passed on to COMMAND first. Only a KILL of this script leaves it,
# until `echo -1 > /proc/sys/fs/binfmt_misc/NAME` or a reboot. A run's entry
# counts for no other: not for --keep and --check, which look for one that
# lasts (or the run's own that they run under). The lasting entry is
# somma-MACHINE. No other entry is ever removed.
# binfmt_misc is mounted where the system mounts it where it is not, and left
# so: the kernel drops every entry when its last mount goes.
#
# --private needs no root and changes nothing on the machine: COMMAND runs as
# root of a new user namespace, in a new mount namespace with a binfmt_misc
# of its own (Linux 6.7 on), where only this emulator is registered; it keeps
# an emulated route tested on a machine whose kernel runs those programs
# itself. Status 125 where the kernel gives no such binfmt_misc.
set -euo pipefail

fail() { echo "binfmt: $*" >&2; exit 1; }

keep="" check="" private=""
case ${1:-} in
  --keep) keep=1; shift ;;
  --check) check=1; shift ;;
  --private) private=1; shift ;;
esac
[ $# -ge 1 ] && { [ -n "$keep$check" ] || [ $# -ge 2 ]; } ||
  fail "usage: $0 MACHINE COMMAND [ARG...] | $0 --keep MACHINE | $0 --check MACHINE | $0 --private MACHINE COMMAND [ARG...]"
machine=$1; shift

# The programs of each machine, as binfmt_misc is told them: static and
# dynamic ELF executables.
case $machine in
  aarch64)
    magic='\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00'
    mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff' ;;
  i386)
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff' ;;
  *) fail "no emulator known for $machine (aarch64, i386)" ;;
esac
binfmt=/proc/sys/fs/binfmt_misc

if [ -n "$private" ]; then
  qemu=$(command -v "qemu-$machine-static" || command -v "qemu-$machine") ||
    fail "qemu-$machine is not installed (qemu-user-static, or qemu-user)"
  exec unshare --user --map-root-user --mount -- sh -c '
    binfmt=$1 name=$2 entry=$3; shift 3
    if ! mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null; then
      echo "binfmt: this kernel gives a user namespace no binfmt_misc of its own (Linux 6.7 on does)" >&2
      exit 125
    fi
    printf "%s" "$entry" > "$binfmt/register" || { echo "binfmt: cannot register $name in a binfmt_misc of its own" >&2; exit 1; }
    exec "$@"' - "$binfmt" "somma-$machine" ":somma-$machine:M::$magic:$mask:$qemu:F" "$@"
fi

# How binfmt_misc lists a magic: hexadecimal, without separators.
magic_listed=$(printf '%b' "$magic" | od -An -tx1 | tr -d ' \n')

# An enabled entry for these programs that opened its interpreter, whoever
# made it; not another run's, which may go before this one ends.
registered() {
  local entry name
  for entry in "$binfmt"/*; do
    name=${entry##*/}
    case $name in register | status) continue ;; esac
    case $name in somma-run-*) [ "$name" = "${SOMMA_BINFMT_ENTRY:-}" ] || continue ;; esac
    [ -f "$entry" ] && grep -qx enabled "$entry" && grep -qx "magic $magic_listed" "$entry" &&
      grep -q '^flags: .*F' "$entry" && return 0
  done 2>/dev/null
  return 1
}

run() {
  if [ -n "$keep$check" ]; then exit 0; fi
  exec "$@"
}

if findmnt -n -t binfmt_misc "$binfmt" >/dev/null && registered; then run "$@"; fi
[ -z "$check" ] || exit 1
[ "$(id -u)" = 0 ] ||
  fail "no emulator for $machine programs is registered: run this as root, or install qemu-user-binfmt"
# In a user namespace binfmt_misc would be one of its own, gone with it.
[ "$(awk '{ print $1, $2, $3 }' /proc/self/uid_map)" = "0 0 4294967295" ] ||
  fail "no emulator for $machine programs is registered, and none can be from a user namespace: register it on the machine itself (tools/test-systems/binfmt.sh --keep $machine, as root)"
if ! findmnt -n -t binfmt_misc "$binfmt" >/dev/null; then
  mount -t binfmt_misc binfmt_misc "$binfmt" ||
    fail "binfmt_misc is not mounted at $binfmt and cannot be (no binfmt_misc in this kernel?)"
fi
if registered; then run "$@"; fi

qemu=$(command -v "qemu-$machine-static" || command -v "qemu-$machine") ||
  fail "qemu-$machine is not installed (qemu-user-static, or qemu-user)"
name=somma-$machine
[ -n "$keep" ] || name=somma-run-$machine-$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')
# F: the interpreter is opened now, so that it is found in any mount
# namespace or chroot.
printf '%s' ":$name:M::$magic:$mask:$qemu:F" > "$binfmt/register" ||
  fail "cannot register qemu-$machine with binfmt_misc"
if [ -n "$keep" ]; then
  echo "binfmt: $machine programs run under $qemu (entry $name, kept)"
  exit 0
fi
remove_entry() { { echo -1 > "$binfmt/$name"; } 2>/dev/null || true; }
trap remove_entry EXIT
# COMMAND runs beside this script, which passes it the signals that would
# end the script, waits for it and then removes the entry. (A command run in
# the background would ignore interrupts: env gives it their default, from
# coreutils 9 on.)
defaults=(env)
if env --default-signal=INT true 2>/dev/null; then defaults=(env --default-signal=INT,QUIT); fi
SOMMA_BINFMT_ENTRY=$name "${defaults[@]}" "$@" <&0 &
command_pid=$!
for signal in INT TERM HUP; do
  trap "kill -s $signal $command_pid 2>/dev/null || true" "$signal"
done
status=0
while :; do
  wait "$command_pid" && status=0 || status=$?
  # A signal's trap ends the wait early; the command may still run.
  kill -0 "$command_pid" 2>/dev/null || break
done
exit "$status"
