# Shared by the scripts here (sourced): the arm64 Debian 12 system with
# wine64 in which the win-arm64 build's programs run (by default in
# ${XDG_CACHE_HOME:-$HOME/.cache}/somma/wine-arm64, or SOMMA_WINE_ARM64_DIR),
# made, entered and removed as tools/debian-system.sh does.
#
# Its programs run chrooted into it as the caller, in a mount namespace of
# their own: /proc, /dev and /tmp of this machine, the current directory and
# the directories named in SOMMA_WINE_ARM64_SHARE (":" between them) are
# bound in at their own paths. The kernel runs its aarch64 programs under
# qemu-aarch64 through a binfmt_misc entry that opened qemu beforehand (F),
# so that it is found inside the chroot; tools/binfmt.sh makes one.

wine_arm64_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fail() { echo "wine-arm64: $*" >&2; exit 1; }
system_tool=wine-arm64
# shellcheck source=tools/debian-system.sh
. "$wine_arm64_tools/../debian-system.sh"
wine_arm64_release=bookworm

require_emulator() {
  "$wine_arm64_tools/../binfmt.sh" --check aarch64 ||
    fail "no emulator for aarch64 programs is registered: run this under tools/binfmt.sh aarch64 (as root), or register one to last (tools/binfmt.sh --keep aarch64, or Debian's qemu-user-binfmt)"
}

# run_wine PROGRAM [ARG...]: a program of the system's wine, as above.
run_wine() {
  system_init_shared SOMMA_WINE_ARM64_DIR wine-arm64 "$wine_arm64_release/arm64"
  [ "$made_state" = complete ] ||
    fail "no arm64 system with wine in $system_dir: make it with tools/wine-arm64/setup.sh"
  require_emulator
  in_system caller "/tmp:${SOMMA_WINE_ARM64_SHARE:-}:$PWD" "$PWD" "$@"
}
