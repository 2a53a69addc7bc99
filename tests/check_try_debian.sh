#!/usr/bin/env bash
# The tools that make a Debian system (tools/try-debian.sh,
# tools/wine-arm64/setup.sh) keep to their own directory: one they did not
# make, that holds another release, that others could change or that
# another run holds is refused and left as it is. As root, also one of
# another user's, and one of their own with something mounted inside (a run
# killed midway): nothing is removed, and what is mounted there survives;
# those cases run in a mount namespace of their own, so that its mounts go
# with it however it ends.
#
#   check_try_debian.sh SOURCE_DIR
set -euo pipefail
source_dir=$1

if [ "$(id -u)" = 0 ] && [ -z "${CHECK_TRY_DEBIAN_NAMESPACE:-}" ] && unshare --mount true 2>/dev/null; then
  CHECK_TRY_DEBIAN_NAMESPACE=1 exec unshare --mount --propagation private -- bash "$0" "$@"
fi

work=$(mktemp -d)
# Nobody but this user may change the directory a system stands in.
chmod 700 "$work"
sys=$work/system kept=$work/kept
cleanup() {
  umount "$sys/root/dev" 2>/dev/null || true
  chmod -R u+rwX "$work"
  "$source_dir/tools/remove-tree.sh" "$work"
}
trap cleanup EXIT

failed=0
# try TOOL CASE EXPECTED_MESSAGE: the tool fails with that message and
# leaves the directory's files as they were.
try() {
  local output status=0
  case $1 in
    try-debian) output=$(SOMMA_DEBIAN_DIR=$sys timeout "${wait:-20}" "$source_dir/tools/try-debian.sh" trixie 2>&1) || status=$? ;;
    wine-arm64) output=$(SOMMA_WINE_ARM64_DIR=$sys timeout "${wait:-20}" "$source_dir/tools/wine-arm64/setup.sh" 2>&1) || status=$? ;;
  esac
  if [ "$status" = 0 ] || [[ $output != *"$3"* ]]; then
    echo "$1, $2: expected a refusal saying [$3], got status $status: $output"; failed=1
  elif [ "$(cat "$kept/node" 2>/dev/null)" != device ] || [ ! -e "$sys/root/dev" ] || [ ! -e "$sys/keep" ]; then
    echo "$1, $2: files were removed"; failed=1
  else
    echo "$1, $2: refused ($output)"
  fi
}

# Each tool with the release it makes.
for tool in try-debian:trixie wine-arm64:bookworm/arm64; do
  release=${tool#*:} tool=${tool%%:*}
  "$source_dir/tools/remove-tree.sh" "$sys"
  "$source_dir/tools/remove-tree.sh" "$kept"
  mkdir -p "$sys/root/dev" "$kept"
  echo device > "$kept/node"
  touch "$sys/keep"
  try "$tool" "no mark" "not a system this tool made"
  echo sid > "$sys/mark"
  try "$tool" "another release" "holds Debian sid, not $release"
  echo "$release" > "$sys/mark"
  chmod 777 "$work"
  try "$tool" "a directory above that others can change" "$work can be changed by other users"
  chmod 700 "$work"
  # Another run holds the directory: this one waits, and is ended meanwhile.
  (exec 8>>"$sys/lock" && flock 8 && exec sleep 30) &
  holder=$!
  while flock -n "$sys/lock" true; do sleep 0.1; done
  wait=2 try "$tool" "held by another run" "waiting for another run that uses $sys"
  kill "$holder"; wait "$holder" 2>/dev/null || true
  if [ "$(id -u)" = 0 ]; then
    chown nobody "$sys"
    try "$tool" "another user's" "$sys belongs to another user"
    chown root "$sys"
    # Its own, unfinished, with the keeper bound inside, as /dev is while
    # it runs.
    mount --bind "$kept" "$sys/root/dev"
    try "$tool" "a mount inside" "is mounted inside"
    umount "$sys/root/dev"
  fi
done
exit $failed
