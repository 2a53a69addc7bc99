# Shared by the package tests (sourced; source_dir and work set): the
# program of packages unpacked into a bare root of its own, run in a user and
# mount namespace with /proc bound in, and its stop checked.
failed=0
# run_in_bare_root [--without-copy] CASE EXPECTED UNPACK PACKAGE...: UNPACK
# ROOT PACKAGE puts one package into ROOT; the stop's first location line
# names main's line 38 (EXPECTED named) or the address alone (bare). With
# --without-copy the program's loaded copy of its table is renamed away, so
# that only a debug package can name the line.
run_in_bare_root() {
  local hide="" root=$work/root line ok
  if [ "$1" = --without-copy ]; then hide=1; shift; fi
  local name=$1 expected=$2 unpack=$3; shift 3
  "$source_dir/tools/remove-tree.sh" "$root"
  mkdir -p "$root/proc"
  for package in "$@"; do "$unpack" "$root" "$package"; done
  if [ -n "$hide" ]; then objcopy --rename-section .lines=.xlines "$root/usr/bin/somma"; fi
  line=$(printf 'abc\r\n' | unshare --map-root-user --mount sh -c \
    'mount --rbind /proc "$1/proc" && exec chroot "$1" /usr/bin/somma' - "$root" | sed -n 3p | tr -d '\r') || true
  if [ "$expected" = named ]; then
    [[ $line == *"main,  line 38 of somma.cpp"* ]] && ok=1 || ok=""
  else
    [[ $line == "  \$"* && $line != *line* ]] && ok=1 || ok=""
  fi
  if [ -n "$ok" ]; then echo "ok   $name: [$line]"; else echo "FAIL $name: [$line]"; failed=1; fi
}
