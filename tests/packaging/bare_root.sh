# Shared by the package tests (sourced; source_dir and work set): the
# program of packages unpacked into a bare root of its own, run in a user and
# mount namespace with /proc bound in, and its stop checked.
# shellcheck source=tests/shared/stop.sh
. "$(dirname "${BASH_SOURCE[0]}")/../shared/stop.sh"
failed=0
# run_in_bare_root [--without-copy] CASE EXPECTED UNPACK PACKAGE...: UNPACK
# ROOT PACKAGE puts one package into ROOT; the stop is EXPECTED (stop.sh). With
# --without-copy the program's loaded copy of its table is renamed away, so
# that only a debug package can name the line.
run_in_bare_root() {
  local hide="" root=$work/root
  if [ "$1" = --without-copy ]; then hide=1; shift; fi
  local name=$1 expected=$2 unpack=$3; shift 3
  "$source_dir/tools/test-systems/remove-tree.sh" "$root"
  mkdir -p "$root/proc"
  for package in "$@"; do "$unpack" "$root" "$package"; done
  if [ -n "$hide" ]; then objcopy --rename-section .lines=.xlines "$root/usr/bin/somma"; fi
  if stop_is "$expected" unshare --map-root-user --mount sh -c \
       'mount --rbind /proc "$1/proc" && exec chroot "$1" /usr/bin/somma' - "$root"; then
    echo "ok   $name: $stop_said"
  else
    echo "FAIL $name: $stop_said"; failed=1
  fi
}
