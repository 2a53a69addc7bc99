#!/usr/bin/env bash
# Removes DIR and everything under it, never through a mount: while anything
# at or under DIR is mounted (as this mount namespace sees it) it refuses, in
# one line, and removes nothing; and it removes with --one-file-system all
# the same, so nothing mounted meanwhile is entered.
#
#   remove-tree.sh DIR
set -euo pipefail

[ $# = 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
dir=$(realpath -m -- "$1")
[ "$dir" != / ] || { echo "remove-tree: refusing to remove /" >&2; exit 1; }
[ -e "$dir" ] || [ -L "$dir" ] || exit 0

# Every mount point this namespace sees, as findmnt lists them raw (\xHH
# escapes).
points=$(findmnt --raw --noheadings --output TARGET) ||
  { echo "remove-tree: cannot list the mounts (findmnt): nothing removed" >&2; exit 1; }
while read -r point; do
  point=$(printf '%b' "$point")
  case $point in
    "$dir" | "$dir"/*) echo "remove-tree: $point is mounted inside $dir: nothing removed" >&2; exit 1 ;;
  esac
done <<<"$points"
rm -rf --one-file-system -- "$dir"
