# Shared by the scripts here (sourced): where the arm64 Debian system with
# wine stands, how its programs are run, and the binfmt_misc entry that runs
# them.
#
# A program of the system runs chrooted into it, in a mount namespace of its
# own: /proc, /dev and /tmp of this machine, the current directory and the
# directories named in SOMMA_WINE_ARM64_SHARE (":" between them) are bound
# in at their own paths, and go with the namespace however the program ends.
# The kernel runs each of its aarch64 programs under qemu-aarch64 through a
# binfmt_misc entry that opened qemu beforehand (F), so that it is found
# inside the chroot.

wine_arm64_fail() { echo "wine-arm64: $*" >&2; exit 1; }

wine_arm64_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/debian-system.sh
. "$wine_arm64_tools/../debian-system.sh"
wine_arm64_root=$(realpath -m -- "${SOMMA_WINE_ARM64_DIR:-/var/tmp/somma-wine-arm64}")
wine_arm64_release=bookworm
binfmt=/proc/sys/fs/binfmt_misc
# The entry this project registers, under its own name.
binfmt_entry=$binfmt/somma-aarch64
# 64-bit little-endian ELF executables (static or dynamic) for aarch64, as
# binfmt_misc is told them and as it lists them.
binfmt_magic='\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00'
binfmt_mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
binfmt_magic_listed=$(printf '%b' "$binfmt_magic" | od -An -tx1 | tr -d ' \n')

require_system() {
  read_mark "$wine_arm64_root"
  [ "$made_state" = complete ] ||
    wine_arm64_fail "no arm64 system with wine in $wine_arm64_root: make it with tools/wine-arm64/setup.sh (as root)"
}

# An enabled entry for aarch64 executables that opened its interpreter
# beforehand, whoever registered it.
aarch64_registered() {
  local entry
  for entry in "$binfmt"/*; do
    case $entry in */register | */status) continue ;; esac
    [ -f "$entry" ] && grep -qx enabled "$entry" && grep -qx "magic $binfmt_magic_listed" "$entry" &&
      grep -q '^flags: .*F' "$entry" && return 0
  done 2>/dev/null
  return 1
}

# Registers this project's entry where the machine has none: qemu-aarch64,
# opened now (F), so that it is found whatever the program's file system.
# registered_here says whether this call registered it.
registered_here=""
register_aarch64() {
  aarch64_registered && return 0
  [ -e "$binfmt/register" ] ||
    wine_arm64_fail "binfmt_misc is not mounted at $binfmt: mount it (as root), or register qemu-aarch64 (qemu-user-binfmt)"
  local qemu
  qemu=$(command -v qemu-aarch64-static || command -v qemu-aarch64) ||
    wine_arm64_fail "qemu-aarch64 is not installed (qemu-user-static or qemu-user)"
  printf '%s' ":${binfmt_entry##*/}:M::$binfmt_magic:$binfmt_mask:$qemu:F" > "$binfmt/register" 2>/dev/null ||
    wine_arm64_fail "cannot register qemu-aarch64 with binfmt_misc: run as root, or register it (qemu-user-binfmt)"
  registered_here=1
}

# Removes this project's entry, if there is one.
unregister_aarch64() {
  [ -e "$binfmt_entry" ] && echo -1 > "$binfmt_entry" 2>/dev/null || true
}
# Removes it if this process registered it.
unregister_if_registered_here() {
  [ -z "$registered_here" ] || unregister_aarch64
}

# run_in_system PROGRAM [ARG...]: runs PROGRAM, a path inside the system,
# as above, in the current directory. Needs root, for the namespace and
# its mounts.
run_in_system() {
  [ "$(id -u)" = 0 ] || wine_arm64_fail "runs the arm64 system's programs in a mount namespace and a chroot: run as root"
  exec unshare --mount --propagation private -- bash "$wine_arm64_tools/enter.sh" "$wine_arm64_root" "$PWD" "$@"
}
