#!/usr/bin/env bash
# Makes the arm64 Debian 12 system with wine64 in which the win-arm64
# build's programs run, as an ordinary user (tools/debian-system.sh; root
# works too), from the mirror this machine's apt already uses. It is kept:
# once made, a second run does nothing. Its aarch64 programs need qemu-aarch64
# registered with binfmt_misc meanwhile:
#
#   tools/binfmt.sh aarch64 tools/wine-arm64/setup.sh       as root, or
#   tools/wine-arm64/setup.sh                               where one is registered
#   tools/wine-arm64/setup.sh --remove                      removes it
set -euo pipefail
# shellcheck source=tools/wine-arm64/system.sh
. "$(dirname "$0")/system.sh"

system_init SOMMA_WINE_ARM64_DIR wine-arm64 "$wine_arm64_release/arm64"
if [ "${1:-}" = --remove ]; then
  claim_system SOMMA_WINE_ARM64_DIR remove
  exit 0
fi
claim_system SOMMA_WINE_ARM64_DIR
if [ "$made_state" != complete ]; then
  require_emulator
  # mmdebstrap checks with it that the machine runs arm64 programs.
  command -v arch-test >/dev/null || fail "arch-test is not installed (apt-get install arch-test)"
  make_system --arch=arm64 --include=wine64 "$wine_arm64_release"
fi
echo "wine-arm64: the arm64 system with wine in $system_root is ready"
