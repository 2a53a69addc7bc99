#!/usr/bin/env bash
# The tools that make a Debian system as root (tools/try-debian.sh,
# tools/wine-arm64/setup.sh) keep to their own directory: one they did not
# make, or that holds another release, is refused and left as it is; one of
# their own with something mounted inside (a run killed midway) is not
# removed, and what is mounted there survives. Runs as root in a mount namespace of its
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
# try TOOL CASE EXPECTED_MESSAGE: the tool fails with that message and
# leaves the directory's files as they were.
try() {
  local output status=0
  case $1 in
    try-debian) output=$(SOMMA_DEBIAN_DIR=$root "$source_dir/tools/try-debian.sh" trixie 2>&1) || status=$? ;;
    wine-arm64) output=$(SOMMA_WINE_ARM64_DIR=$root "$source_dir/tools/wine-arm64/setup.sh" 2>&1) || status=$? ;;
  esac
  if [ "$status" = 0 ] || [[ $output != *"$3"* ]]; then
    echo "$1, $2: expected a refusal saying [$3], got status $status: $output"; failed=1
  elif [ "$(cat "$kept/node" 2>/dev/null)" != device ] || [ ! -e "$root/dev" ]; then
    echo "$1, $2: files were removed"; failed=1
  else
    echo "$1, $2: refused ($output)"
  fi
}

# Each tool with the release it makes.
for tool in try-debian:trixie wine-arm64:bookworm/arm64; do
  release=${tool#*:} tool=${tool%%:*}
  rm -f "$root/.somma-debian"
  try "$tool" "no mark" "not a system this tool made"
  echo sid > "$root/.somma-debian"
  try "$tool" "another release" "holds Debian sid, not $release"
  # Its own, unfinished, with the keeper bound inside, as /dev is while it runs.
  echo "$release" > "$root/.somma-debian"
  mount --bind "$kept" "$root/dev"
  try "$tool" "a mount inside" "is mounted inside"
  umount "$root/dev"
done
exit $failed
