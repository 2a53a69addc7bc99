#!/usr/bin/env bash
# The tools that keep test systems and caches, and the ones they run, keep
# to what is their user's own: one row per way a link, another user or a
# killed run could turn them, each with a planted path or state and what
# must come of it. None makes a system; rows that need root, binfmt_misc or
# qemu-aarch64 say where they were not tried.
#
#   check_tools.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
tools=$source_dir/tools/test-systems

# As root, in a mount namespace of its own, so that its mounts go with it.
if [ "$(id -u)" = 0 ] && [ -z "${CHECK_TOOLS_NAMESPACE:-}" ] && unshare --mount true 2>/dev/null; then
  CHECK_TOOLS_NAMESPACE=1 exec unshare --mount --propagation private -- bash "$0" "$@"
fi
work=$(mktemp -d)
cleanup() { umount -R "$work/mounted" 2>/dev/null || true; chmod -R u+rwX "$work"; rm -rf --one-file-system "$work"; }
trap cleanup EXIT
cd "$work"

failed=0
row() { echo "ok   $*"; }
bad() { echo "FAIL $*"; failed=1; }
# refused NAME PATTERN COMMAND...: COMMAND fails, saying PATTERN.
refused() {
  local name=$1 pattern=$2 output status=0; shift 2
  output=$("$@" 2>&1) || status=$?
  if [ "$status" != 0 ] && [[ $output == *"$pattern"* ]]; then row "$name: refused ($output)"
  else bad "$name: expected a refusal saying [$pattern], got status $status: $output"; fi
}
# A user's own files, which nothing may touch; the tools' scratch trees
# stand in this test's own directory.
mkdir -m 700 precious && echo mine > precious/file
tmp=$work/tmp me=$(id -u)
mkdir -m 700 "$tmp"
export TMPDIR=$tmp

# Paths from the user or the environment: links and directories that others
# could change are refused before anything resolves them.
mkdir -m 700 real && ln -s "$work/real" link
refused "a cache that is a link" "$work/link is a link" env SOMMA_CACHE_DIR="$work/link/somma" "$tools/try-debian.sh" --clean
refused "a system directory that is a link" "$work/link is a link" \
  env SOMMA_WINE_ARM64_DIR="$work/link" "$tools/wine-arm64/setup.sh" --remove
mkdir -m 777 open
refused "a directory above that others can change" "$work/open can be changed by other users" \
  env SOMMA_CACHE_DIR="$work/open/somma" "$tools/try-debian.sh" --clean
mkdir -m 755 readable
refused "a directory that others can read" "others may read $work/readable" \
  env SOMMA_WINE_ARM64_DIR="$work/readable" "$tools/wine-arm64/setup.sh" --remove
mkdir -m 700 theirs
if [ "$(id -u)" = 0 ] && chown nobody theirs 2>/dev/null; then
  refused "another user's directory" "$work/theirs belongs to another user" \
    env SOMMA_WINE_ARM64_DIR="$work/theirs" "$tools/wine-arm64/setup.sh" --remove
else
  echo "--   another user's directory: not tried (needs root, with another user's id)"
fi
(umask 077 && mkdir -p made/cache) && env SOMMA_CACHE_DIR="$work/made/cache/somma" "$tools/try-debian.sh" --clean
mode=$(stat -c %a made/cache/somma)
[ "$mode" = 700 ] && row "what the tools make is private (mode $mode)" || bad "the cache was made with mode $mode"

# Removing: never through a link, a link inside the tree, or a mount.
refused "removing a tree through a link to it" "$work/link is a link" "$tools/remove-tree.sh" "$work/link"
[ -d real ] && row "the link's target is still there" || bad "the link's target was removed"
system=$work/system
mkdir -m 700 "$system" && mkdir -p "$system/root/etc" "$system/root/tmp"
ln -s "$work/precious" "$system/root/src" && ln -s "$work/precious/file" "$system/root/etc/profile"
env SOMMA_WINE_ARM64_DIR="$system" "$tools/wine-arm64/setup.sh" --remove
if [ ! -e "$system/root" ] && [ "$(cat precious/file)" = mine ]; then row "a system with links planted inside is removed, their targets kept"
else bad "removing a system with links inside: $(ls -la "$system" precious)"; fi
if [ "$(id -u)" = 0 ] && command -v mount >/dev/null; then
  mkdir -p mounted/inside && mount --bind precious mounted/inside
  refused "removing a tree with a mount inside" "is mounted inside" "$tools/remove-tree.sh" "$work/mounted"
  [ -e precious/file ] && row "what was mounted there is kept" || bad "the mount's files were removed"
  umount mounted/inside
else
  echo "--   removing a tree with a mount inside: not tried (needs root and mount)"
fi

# A killed run leaves its tree, which the next run removes; a live one's
# (its lock held, by a program it started too) is kept.
mkdir -p "$tmp/somma-$me.killed/deep" "$tmp/somma-$me.live"
touch "$tmp/somma-$me.killed/deep/file" "$tmp/somma-$me.killed/lock"
# Another id's files, as mmdebstrap's namespace leaves them, where root can.
if [ "$me" = 0 ]; then chown -R 12345:12345 "$tmp/somma-$me.killed/deep" 2>/dev/null || true; fi
flock "$tmp/somma-$me.live/lock" sleep 30 &
holder=$!
while flock -n "$tmp/somma-$me.live/lock" true; do sleep 0.1; done
env SOMMA_CACHE_DIR="$work/made/cache/somma" "$tools/try-debian.sh" --clean 2>/dev/null
if [ ! -e "$tmp/somma-$me.killed" ] && [ -d "$tmp/somma-$me.live" ]; then row "a killed run's tree is removed by the next, a live one's kept"
else bad "after --clean: $(ls "$tmp")"; fi
pkill -P "$holder" || true; wait "$holder" 2>/dev/null || true

# Making the system takes its trees and locks in order, and says what is
# missing: here the emulator (where one that lasts is registered, it would
# make the system).
if "$tools/binfmt.sh" --check aarch64 2>/dev/null; then
  echo "--   making the arm64 system without an emulator: not tried (one is registered)"
else
  refused "making the arm64 system without an emulator" "no emulator for aarch64 programs is registered" \
    env SOMMA_WINE_ARM64_DIR="$work/made/wine" timeout 20 "$tools/wine-arm64/setup.sh"
fi

# The source as a clone has it.
if command -v git >/dev/null; then
  git init -q tree && mkdir tree/bench 'tree/b*' && echo kept > tree/bench/file && touch 'tree/b*/CMakeCache.txt'
  git -C tree add bench && git -C tree -c user.name=t -c user.email=t@t commit -qm t
  if "$tools/copy-source.sh" tree - | tar -tf - | grep -qx bench/file; then row "a build directory named b* leaves bench/ in the copy"
  else bad "a build directory named b* took bench/ out of the copy"; fi
  if [ "$(id -u)" = 0 ] && cp -a tree theirs-tree && chown -R nobody theirs-tree 2>/dev/null; then
    refused "a work tree git refuses" "git refuses $work/theirs-tree" "$tools/copy-source.sh" "$work/theirs-tree" "$work/copy"
  fi
fi
mkdir plain && touch plain/CMakeCache.txt plain/file
refused "a tree with a CMake cache at its top" "is a build directory, not a source tree" "$tools/copy-source.sh" "$work/plain" "$work/copy2"

# What went wrong is named: a full disk as one, not as a failed run.
printf '%s\n' "I: extracting archives..." "tar: ./usr/lib/x: Cannot write: No space left on device" \
  "E: tar failed: 512" "E: mmdebstrap failed to run" > full.log
refused "a full disk" "no space left on the device" \
  bash -c 'fail() { echo "try-debian: $*" >&2; exit 1; }; . "$1/private-dir.sh"; mmdebstrap_failed full.log "Debian trixie" 1' - "$tools"

# binfmt_misc: a run's entry is its own, goes with its command, and counts
# for no other run.
binfmt=/proc/sys/fs/binfmt_misc
machine_root() {
  [ "$(id -u)" = 0 ] && [ "$(awk '{ print $1, $2, $3 }' /proc/self/uid_map)" = "0 0 4294967295" ]
}
if ! machine_root || ! { command -v qemu-aarch64-static || command -v qemu-aarch64; } >/dev/null; then
  echo "--   binfmt.sh's runs: not tried (needs root of the machine and qemu-aarch64)"
elif "$tools/binfmt.sh" --check aarch64; then
  echo "--   binfmt.sh's runs: not tried (an aarch64 emulator that lasts is registered)"
else
  mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || true
  # Two runs, each in a PID namespace of its own: both are PID 1 there.
  output=$(for i in 1 2; do unshare --pid --fork "$tools/binfmt.sh" aarch64 \
             sh -c 'sleep 1; "$1" --check aarch64 && echo own; [ -e "/proc/sys/fs/binfmt_misc/$SOMMA_BINFMT_ENTRY" ] && echo entry' - "$tools/binfmt.sh" & done; wait) 2>&1
  [ "$(grep -c own <<<"$output")" = 2 ] && [ "$(grep -c entry <<<"$output")" = 2 ] &&
    row "two runs in PID namespaces each have an entry of their own" || bad "two runs in PID namespaces: $output"
  "$tools/binfmt.sh" aarch64 sh -c 'echo "$SOMMA_BINFMT_ENTRY" > entry; exec sleep 31' &
  runner=$!
  while [ ! -s entry ] && kill -0 "$runner" 2>/dev/null; do sleep 0.1; done
  if "$tools/binfmt.sh" --check aarch64; then bad "--check counts another run's entry"; else row "--check counts no other run's entry"; fi
  output=$("$tools/binfmt.sh" --keep aarch64 2>&1 && echo -1 > "$binfmt/somma-aarch64") || true
  [[ $output == *"entry somma-aarch64, kept"* ]] && row "--keep makes its entry beside a run's" || bad "--keep beside a run: $output"
  kill -TERM "$runner"
  wait "$runner" 2>/dev/null || true
  if ! pgrep -xf 'sleep 31' >/dev/null && [ ! -e "$binfmt/$(cat entry)" ]; then row "TERM ends the command and the entry"
  else bad "after TERM: $(ls "$binfmt") $(pgrep -af 'sleep 31')"; fi
  output=$("$tools/binfmt.sh" aarch64 true 2>&1)
  [ -z "$output" ] && row "a run says nothing of its own" || bad "a run said: $output"
fi
exit $failed
