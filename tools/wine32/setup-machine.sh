#!/usr/bin/env bash
# Prepares this machine, as root, to run the i686 Windows build: wine32 on
# qemu-i386 user-mode emulation (this kernel cannot execute 32-bit x86 code
# itself), and the i686 cross compiler with its C library (which it only
# recommends) for the preloaded fix of tools/wine32
# (gcc -m32, from gcc-multilib, cannot be installed beside the Linux cross
# compilers). Does nothing that is already done; where a step is refused it
# says what is missing, in one line, and fails.
set -euo pipefail

fail() { echo "setup-machine: $*" >&2; exit 1; }

[ "$(id -u)" = 0 ] || fail "must run as root (it installs packages and registers qemu-i386)"

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386 || fail "cannot add the i386 architecture to dpkg"
fi

# qemu-i386 as the release calls it: qemu-i386-static from qemu-user-static
# (Debian 12 and 13), qemu-i386 from qemu-user where that is all there is
# (unstable).
find_qemu() { command -v qemu-i386-static || command -v qemu-i386; }
missing=()
for package in wine32:i386 gcc-i686-linux-gnu libc6-dev-i386-cross; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ] || ! find_qemu >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update >/dev/null || fail "apt-get update failed"
  if ! find_qemu >/dev/null; then
    if [[ $(apt-cache policy qemu-user-static 2>/dev/null) == *"Candidate: "[0-9]* ]]; then
      missing+=(qemu-user-static)
    else
      missing+=(qemu-user)
    fi
  fi
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null || fail "cannot install ${missing[*]}"
fi

# 32-bit x86 programs run by qemu-i386, registered to last.
"$(dirname "$0")/../binfmt.sh" --keep i386 || exit 1
echo "setup-machine: wine32 on qemu-i386 is ready"
