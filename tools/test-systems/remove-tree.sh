#!/usr/bin/env bash
# Removes DIR and everything under it, never through a link or a mount: a
# DIR with a link anywhere in its path, or that another user could change,
# is refused before anything resolves it; while anything at or under DIR is
# mounted it refuses too, and removes nothing; and it removes on DIR's file
# system alone, so nothing mounted meanwhile is entered.
#
#   remove-tree.sh DIR
set -euo pipefail
fail() { echo "remove-tree: $*" >&2; exit 1; }
[ $# = 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
# shellcheck source=tools/test-systems/private-dir.sh
. "$(dirname "$0")/private-dir.sh"
case $1 in / | //*) fail "refusing to remove /" ;; esac
remove_ours "$1"
