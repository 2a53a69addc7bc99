#!/usr/bin/env bash
# Makes the arm64 Debian 12 system with wine64 in which the win-arm64 build's
# programs run, as an ordinary user with subordinate ids (/etc/subuid) or as
# root, from the mirror this machine's apt already uses
# (tools/test-systems/wine-arm64/system.sh says where). It is kept: once made, a
# second run does nothing. Its aarch64 programs need qemu-aarch64 registered
# with binfmt_misc meanwhile:
#
#   tools/test-systems/binfmt.sh aarch64 tools/test-systems/wine-arm64/setup.sh
#                                                   as root, or
#   tools/test-systems/wine-arm64/setup.sh          where one is registered
#   tools/test-systems/wine-arm64/setup.sh --remove removes it
set -euo pipefail
# shellcheck source=tools/test-systems/wine-arm64/system.sh
. "$(dirname "$0")/system.sh"

wine_arm64_dir
# What killed runs left in the system's directory (and, on the way out, in
# the scratch one: scratch_run removes it on the way in).
left_behind "$system_dir" run
if [ "${1:-}" = --remove ]; then
  remove_ours "$system_root"
  exec {left_lock}>&-
  left_behind "${TMPDIR:-/tmp}" "somma-$(id -u)"
  exit 0
fi
if [ -e "$system_root" ] || [ -L "$system_root" ]; then
  echo "wine-arm64: the arm64 system with wine in $system_root is ready"
  exit 0
fi
new_run "$system_dir" run
tree=$run
scratch_run
require_emulator
command -v mmdebstrap >/dev/null || fail "mmdebstrap is not installed (apt-get install mmdebstrap uidmap)"
# mmdebstrap checks with it that the machine runs arm64 programs.
command -v arch-test >/dev/null || fail "arch-test is not installed (apt-get install arch-test)"
mirror=$(debian_mirror)
echo "wine-arm64: making Debian $wine_arm64_release for arm64 with wine from $mirror"
# mmdebstrap makes it in its own namespace and hands its tree over as a
# tar stream, unpacked as this user's own files (no device nodes: /dev is
# the machine's, bound in). dpkg syncs no file: a system that a crash would
# damage is made again.
mkdir "$tree/root"
status=0
TMPDIR=$scratch mmdebstrap --mode=unshare --variant=minbase --arch=arm64 --include=wine64 \
  --dpkgopt=force-unsafe-io "$wine_arm64_release" - "$mirror" 2>"$scratch/log" |
  tar -C "$tree/root" --no-same-owner --no-same-permissions --exclude='./dev/*' -xf - || status=$?
[ "$status" = 0 ] || mmdebstrap_failed "$scratch/log" "Debian $wine_arm64_release for arm64" "$status"
# Whole, it takes its place; where another run put one there first, that one.
mv -T "$tree/root" "$system_root" 2>/dev/null || true
echo "wine-arm64: the arm64 system with wine in $system_root is ready"
