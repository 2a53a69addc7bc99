#!/usr/bin/env bash
# Without /proc (a bare chroot, a sandbox that mounts none) the stop still
# names its line: the program finds its file by the path it was started by,
# which the kernel hands out from Linux 6.4 on. /proc is hidden in a user and
# mount namespace of the test's own; exits 77 (skipped) where none can be
# made, or the kernel is older.
#
#   check_without_proc.sh PROGRAM
set -euo pipefail
program=$1

IFS=. read -r major minor _ <<<"$(uname -r)"
if [ "$major" -lt 6 ] || { [ "$major" = 6 ] && [ "${minor%%[!0-9]*}" -lt 4 ]; }; then
  echo "Linux $(uname -r) hands out no auxiliary vector without /proc: skipped"; exit 77
fi
unshare --map-root-user --mount true 2>/dev/null || { echo "no user namespace can be made here: skipped"; exit 77; }
# shellcheck source=tests/shared/stop.sh
. "$(dirname "$0")/../shared/stop.sh"
status=0
stop_is named unshare --map-root-user --mount sh -c 'mount -t tmpfs none /proc && exec "$1"' - "$program" || status=1
echo "$stop_said"
exit $status
