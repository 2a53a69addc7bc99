#!/usr/bin/env bash
# tools/try-debian.sh keeps to its own directory: one it did not make, or
# that holds another release, is refused and left as it is; one of its own
# with something mounted inside (a run killed midway) is not removed, and
# what is mounted there survives. Runs as root in a mount namespace of its
# own, so that its mounts go with it however it ends; exits 77 (skipped)
# where it cannot.
#
#   check_try_debian.sh SOURCE_DIR
set -euo pipefail
source_dir=$1

if [ -z "${CHECK_TRY_DEBIAN_NAMESPACE:-}" ]; then
  [ "$(id -u)" = 0 ] || { echo "not root: skipped"; exit 77; }
  unshare --mount true 2>/dev/null || { echo "no mount namespace can be made here: skipped"; exit 77; }
  CHECK_TRY_DEBIAN_NAMESPACE=1 exec unshare --mount --propagation private -- bash "$0" "$@"
fi

work=$(mktemp -d)
kept=$work/kept root=$work/root
mkdir -p "$kept" "$root/dev"
echo device > "$kept/node"
cleanup() {
  umount "$root/dev" 2>/dev/null || true
  "$source_dir/tools/remove-tree.sh" "$work"
}
trap cleanup EXIT

failed=0
# try CASE EXPECTED_MESSAGE: the tool fails with that message and leaves
# the directory's files as they were.
try() {
  local output status=0
  output=$(SOMMA_DEBIAN_DIR=$root "$source_dir/tools/try-debian.sh" trixie 2>&1) || status=$?
  if [ "$status" = 0 ] || [[ $output != *"$2"* ]]; then
    echo "$1: expected a refusal saying [$2], got status $status: $output"; failed=1
  elif [ "$(cat "$kept/node" 2>/dev/null)" != device ] || [ ! -e "$root/dev" ]; then
    echo "$1: files were removed"; failed=1
  else
    echo "$1: refused ($output)"
  fi
}

try "no mark" "not a system this tool made"
echo sid > "$root/.somma-debian"
try "another release" "holds Debian sid, not trixie"
# Its own, unfinished, with the keeper bound inside, as /dev is while it runs.
echo trixie > "$root/.somma-debian"
mount --bind "$kept" "$root/dev"
try "a mount inside" "is mounted inside"
umount "$root/dev"
exit $failed
