#!/usr/bin/env bash
# Makes, as root, the arm64 Debian system in which the win-arm64 build's
# programs run under arm64 wine: a minimal Debian 12 for arm64 with wine64,
# from the mirror this machine's apt already uses (debootstrap: its first
# stage here, its second under qemu-aarch64). It stands in
# $SOMMA_WINE_ARM64_DIR (default /var/tmp/somma-wine-arm64) and is kept:
# once made, a second run does nothing. SOMMA_DEBIAN_MIRROR names another
# mirror.
#
# It keeps to its own: it refuses a directory it did not make, mounts only
# inside a mount namespace of its own (debootstrap's /proc goes with it,
# however the run ends), removes nothing through a mount
# (tools/remove-tree.sh), and registers qemu-aarch64 with binfmt_misc, where
# the machine has no entry for aarch64, only while it runs.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tools/wine-arm64/system.sh
. "$source_dir/tools/wine-arm64/system.sh"
fail() { wine_arm64_fail "$@"; }

[ "$(id -u)" = 0 ] || fail "setup.sh must run as root (debootstrap, chroot, binfmt_misc)"
root=$wine_arm64_root
[ "$root" != / ] || fail "SOMMA_WINE_ARM64_DIR may not be /"
what=$wine_arm64_release/arm64

if [ -z "${SOMMA_WINE_ARM64_NAMESPACE:-}" ]; then
  unshare --mount true 2>/dev/null || fail "cannot make a mount namespace of its own (unshare --mount)"
  SOMMA_WINE_ARM64_NAMESPACE=1 exec unshare --mount --propagation private -- bash "$0" "$@"
fi

claim_system "$root" "$what" SOMMA_WINE_ARM64_DIR
if [ "$made_state" = complete ]; then
  echo "wine-arm64: the arm64 system with wine in $root is ready"
  exit 0
fi

command -v debootstrap >/dev/null || fail "debootstrap is not installed (apt-get install debootstrap)"
mirror=${SOMMA_DEBIAN_MIRROR:-$(find_mirror)}
[ -n "$mirror" ] || fail "no Debian mirror in this machine's apt sources; set SOMMA_DEBIAN_MIRROR"
mkdir -p "$root"
mark_system "$root" "$what"
log=$root.debootstrap.log
echo "wine-arm64: debootstrap of $what with wine64 from $mirror (log: $log)"
debootstrap --arch=arm64 --foreign --variant=minbase --include=wine64 \
  "$wine_arm64_release" "$root" "$mirror" >"$log" 2>&1 ||
  { tail -n 20 "$log" >&2; fail "debootstrap's first stage failed"; }
register_aarch64
trap unregister_if_registered_here EXIT
trap 'exit 130' INT TERM HUP
chroot "$root" /debootstrap/debootstrap --second-stage >>"$log" 2>&1 ||
  { tail -n 20 "$log" >&2; fail "debootstrap's second stage failed"; }
mark_system "$root" "$what" complete
echo "wine-arm64: the arm64 system with wine in $root is ready"
