#!/usr/bin/env bash
# The stripped program takes its table from a debug file under the system's
# debug directory, as a distribution's debug package puts it there: by its
# build ID (Debian's -dbgsym), or by its debug link's name at the program's
# own directory (Fedora's -debuginfo); a file that is not the program's is
# not used. The debug directory is a private one, bound over /usr/lib/debug
# in a user and mount namespace of the test's own; exits 77 (skipped) where
# none can be made.
#
#   check_debug_directory.sh PROGRAM OBJCOPY STRIP
set -euo pipefail
program=$1 objcopy=$2 strip=$3

if [ -z "${CHECK_DEBUG_DIRECTORY_NAMESPACE:-}" ]; then
  [ -d /usr/lib/debug ] || { echo "no /usr/lib/debug to bind over: skipped"; exit 77; }
  unshare --map-root-user --mount true 2>/dev/null || { echo "no user namespace can be made here: skipped"; exit 77; }
  CHECK_DEBUG_DIRECTORY_NAMESPACE=1 exec unshare --map-root-user --mount --propagation private -- bash "$0" "$@"
fi

remove_tree=$(dirname "$0")/../../tools/test-systems/remove-tree.sh
work=$(mktemp -d)
trap 'umount /usr/lib/debug 2>/dev/null || true; "$remove_tree" "$work"' EXIT
mkdir -p "$work/bin" "$work/debug"
mount --bind "$work/debug" /usr/lib/debug

"$objcopy" --dump-section .note.gnu.build-id="$work/note" "$program" "$work/copy" 2>/dev/null || true
id=$( [ -f "$work/note" ] && od -An -tx1 -v -j16 "$work/note" | tr -d ' \n')
[ -n "$id" ] || { echo "the program has no build ID: skipped"; exit 77; }
"$objcopy" --only-keep-debug "$program" "$work/somma.debug"
# Without the table's loaded copy, which strip keeps and which would name
# the lines whatever the debug directory holds.
"$strip" --strip-debug -o "$work/stripped" "$program"
"$objcopy" --rename-section .lines=.xlines "$work/stripped" "$work/bin/somma"

failed=0
# shellcheck source=tests/shared/stop.sh
. "$(dirname "$0")/../shared/stop.sh"
# expect CASE named|bare: the stop is so (stop.sh).
expect() {
  if stop_is "$2" "$work/bin/somma"; then
    echo "$1: $stop_said"
  else
    echo "$1: expected the stop $2, got $stop_said"; failed=1
  fi
}

by_id=$work/debug/.build-id/${id:0:2}/${id:2}.debug
mkdir -p "${by_id%/*}"
cp "$work/somma.debug" "$by_id"
expect "by build ID" named
"$objcopy" --remove-section .note.gnu.build-id "$work/somma.debug" "$by_id"
expect "by build ID, a file without it" bare
"$remove_tree" "$work/debug/.build-id"

# By the link's name, under the debug directory at the program's directory.
"$objcopy" --add-gnu-debuglink="$work/somma.debug" "$work/bin/somma"
mkdir -p "$work/debug$work/bin"
cp "$work/somma.debug" "$work/debug$work/bin/somma.debug"
expect "by the link's name" named
echo x >> "$work/debug$work/bin/somma.debug"
expect "by the link's name, another CRC" bare
exit $failed
