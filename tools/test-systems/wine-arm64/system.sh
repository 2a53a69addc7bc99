# Shared by the scripts here (sourced): the arm64 Debian 12 system with wine64
# in which the win-arm64 build's programs run, in SOMMA_WINE_ARM64_DIR (by
# default wine-arm64 in the tools' cache: tools/test-systems/private-dir.sh),
# private to its user. Its tree, DIR/root, belongs to that user, who runs its
# programs and removes it as any of its own files. It is made whole or not at
# all: in a run's tree in DIR first, renamed into place once complete.
#
# Its programs run under bubblewrap, with that tree as their root, as the
# caller: /proc, /dev and /tmp of this machine, the current directory and
# the directories named in SOMMA_WINE_ARM64_SHARE (":" between them) are
# bound in at their own paths. The kernel runs its aarch64 programs under
# qemu-aarch64 through a binfmt_misc entry that opened qemu beforehand (F),
# so that it is found inside; tools/test-systems/binfmt.sh makes one.

wine_arm64_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fail() { echo "wine-arm64: $*" >&2; exit 1; }
tool_name=wine-arm64
# shellcheck source=tools/test-systems/private-dir.sh
. "$wine_arm64_tools/../private-dir.sh"
wine_arm64_release=bookworm

wine_arm64_dir() {
  if [ -n "${SOMMA_WINE_ARM64_DIR:-}" ]; then
    private_dir "$SOMMA_WINE_ARM64_DIR"
    system_dir=$SOMMA_WINE_ARM64_DIR
  else
    system_dir=$(cache_dir)/wine-arm64
    private_dir "$system_dir"
  fi
  system_root=$system_dir/root
}

require_emulator() {
  "$wine_arm64_tools/../binfmt.sh" --check aarch64 ||
    fail "no emulator for aarch64 programs is registered: run this under tools/test-systems/binfmt.sh aarch64 (as root), or register one to last (tools/test-systems/binfmt.sh --keep aarch64, or Debian's qemu-user-binfmt)"
}

# run_wine PROGRAM [ARG...]: a program of the system's wine, as above.
run_wine() {
  local binds=() dir
  wine_arm64_dir
  [ -x "$system_root/usr/lib/wine/wine64" ] ||
    fail "no arm64 system with wine in $system_dir: make it with tools/test-systems/wine-arm64/setup.sh"
  command -v bwrap >/dev/null || fail "bubblewrap is not installed (apt-get install bubblewrap)"
  require_emulator
  IFS=: read -r -a dirs <<<"/tmp:${SOMMA_WINE_ARM64_SHARE:-}:$PWD"
  # The machine's root is the system's, not bound over it.
  for dir in "${dirs[@]}"; do
    [ -n "$dir" ] && [ "$dir" != / ] && [ -d "$dir" ] && binds+=(--bind "$dir" "$dir")
  done
  exec bwrap --bind "$system_root" / --dev /dev --proc /proc "${binds[@]}" --chdir "$PWD" -- "$@"
}
