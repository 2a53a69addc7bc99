#!/usr/bin/env bash
# Tries the README as a new user of a Debian release would: a fresh minimal
# system of that release, the README's install lines inside it, then the
# README's run command (a dialogue, and a stop that names its line), its
# test command, and each preset named after the release.
#
#   tools/test-systems/try-debian.sh RELEASE [PRESET...]      RELEASE: bookworm, trixie, sid, ...
#   tools/test-systems/try-debian.sh --clean                  removes what killed runs left
#
# It runs as an ordinary user with subordinate ids (/etc/subuid), or as
# root. One run of mmdebstrap in unshare mode does it all: it makes the
# system in a temporary directory from the mirror this machine's apt reads
# (SOMMA_DEBIAN_MIRROR names another), runs the steps inside it through its
# hooks, and discards it. Between runs only the downloaded packages are kept,
# in apt/RELEASE of the tools' cache (SOMMA_CACHE_DIR, by default
# ~/.cache/somma, private to its user). A run works in a tree of its own in
# ${TMPDIR:-/tmp}; what a killed run left there is removed by the next run,
# or by --clean. A preset whose
# programs need an emulator (win32 where the kernel runs no 32-bit x86 code
# and the release's wine has no WoW64) needs it registered on this machine
# first (tools/test-systems/binfmt.sh --keep i386, as root).
set -euo pipefail

fail() { echo "try-debian: $*" >&2; exit 1; }
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

# The README's lines: the install line of each kind of build (marked by its
# comment; it may run a set-up script of the project's before apt-get), the
# run command and the test command.
readme_lines() {
  local readme=$1 preset
  install_line() {
    sed -n "s/^    \([^#]*apt-get install [^#]*[^ #]\) *# $1\$/\1/p" "$readme" | head -n 1
  }
  command_after() {
    awk -v heading="$1" 'found && /^    / { sub(/^    /, ""); print; exit } $0 == heading { found = 1 }' "$readme"
  }
  run_command=$(command_after "Build and run:")
  test_command=$(command_after "Build and pass all tests:")
  installs=("$(install_line build)")
  for preset in "${presets[@]}"; do
    installs+=("$(install_line "$preset")")
  done
  for line in "${installs[@]}" "$run_command" "$test_command"; do
    [ -n "$line" ] || fail "the README lacks one of its install lines or commands"
  done
}

# Inside the system, as its root, in /src: the steps themselves.
if [ "${1:-}" = --inside ]; then
  shift
  release=$1; shift
  presets=("$@")
  readme_lines /src/README.md
  step() { printf '\n== try-debian %s: %s\n' "$release" "$*"; }
  cd /src
  step "apt-get update"
  apt-get update -q >/dev/null
  for line in "${installs[@]}"; do
    step "$line"
    # Without recommended packages: the fewest a user can have.
    bash -c "${line/apt-get install/apt-get install -y -q --no-install-recommends}" >/dev/null
  done
  for tool in g++ cmake ld; do $tool --version | head -n 1; done
  apt-cache policy llvm-dev | sed -n 2p

  step "$run_command"
  dialogue=$(printf '3\r\n4\r\n\r\n' | bash -c "$run_command") ||
    { printf '%s\n' "$dialogue"; fail "the run command failed"; }
  printf '%s\n' "$dialogue"
  case $dialogue in *"3 + 4 = 7") ;; *) fail "the run command did not give the dialogue 3 + 4 = 7" ;; esac

  step "a stop at the first number"
  # shellcheck source=tests/shared/stop.sh
  . tests/shared/stop.sh
  stop_is named build/somma || fail "the stop is not the one at line 38: $stop_said"
  echo "$stop_said"

  step "$test_command"
  bash -c "$test_command"
  for preset in "${presets[@]}"; do
    step "cmake --workflow --preset $preset"
    cmake --workflow --preset "$preset"
  done
  exit 0
fi

# shellcheck source=tools/test-systems/private-dir.sh
. "$source_dir/tools/test-systems/private-dir.sh"
clean=""
if [ "${1:-}" = --clean ]; then clean=1; shift; fi
[ -n "$clean" ] || [ $# -ge 1 ] || fail "usage: $0 RELEASE [PRESET...] | $0 --clean"
release=${1:-}; shift || true
presets=("$@")
# Names that stand in mmdebstrap's hooks as they are.
[ -n "$clean" ] || for name in "$release" "${presets[@]}"; do
  [[ $name =~ ^[a-z0-9][a-z0-9.-]*$ ]] || fail "no such release or preset: '$name'"
done

cache=$(cache_dir)
tool_name=try-debian
if [ -n "$clean" ]; then
  left_behind "${TMPDIR:-/tmp}" "somma-$(id -u)"
  exit 0
fi
scratch_run
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
[[ $jobs =~ ^[0-9]+$ ]] || fail "CMAKE_BUILD_PARALLEL_LEVEL is no number: '$jobs'"
for path in "$cache" "$scratch"; do
  [[ $path != *[[:space:]\'\"\$\\]* ]] || fail "$path has a blank or quote, which mmdebstrap's hooks cannot take"
done

readme_lines "$source_dir/README.md"
command -v mmdebstrap >/dev/null || fail "mmdebstrap is not installed (apt-get install mmdebstrap uidmap)"
mirror=$(debian_mirror)
packages=$cache/apt/$release
private_dir "$packages"

# The source as a clone would have it: the files git knows and new ones not
# ignored, no build trees.
mkdir "$scratch/src"
"$source_dir/tools/test-systems/copy-source.sh" "$source_dir" "$scratch/src"

echo "== try-debian $release: making a minimal Debian $release from $mirror"
# Every step runs inside the system, its output on standard output (which
# mmdebstrap gives its hooks as descriptor 3); its apt settings are written
# there by mmdebstrap, and the source and the packages kept between runs
# are copied in and out by its own hooks. dpkg syncs no file (a test system
# that a crash would damage is made again), and an index past its date is
# taken (still checked against the archive's keys): unstable's mirrors
# serve one.
status=0
TMPDIR=$scratch mmdebstrap --mode=unshare --variant=minbase --dpkgopt=force-unsafe-io \
  --aptopt='Acquire::Check-Valid-Until "false"' --skip=essential/unlink \
  --setup-hook='mkdir -p "$1/var/cache/apt/archives"' \
  --setup-hook="sync-in $packages /var/cache/apt/archives/" \
  --customize-hook='mkdir "$1/src"' --customize-hook="sync-in $scratch/src /src" --customize-hook='chroot "$1" chown -R 0:0 /src' \
  --customize-hook='chroot "$1" sh -c "mkdir -p /var/cache/apt/archives/partial && chown -R _apt:root /var/cache/apt/archives/partial"' \
  --customize-hook="chroot \"\$1\" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive CMAKE_BUILD_PARALLEL_LEVEL=$jobs bash /src/tools/test-systems/try-debian.sh --inside $release ${presets[*]} >&3 2>&1" \
  --customize-hook="sync-out /var/cache/apt/archives $packages" \
  "$release" /dev/null "$mirror" 3>&1 2>"$scratch/log" || status=$?
if [ "$status" != 0 ] && grep -q '^E: .*command failed: chroot .*--inside' "$scratch/log"; then
  fail "Debian $release: a step failed inside the system (its account is above)"
fi
[ "$status" = 0 ] || mmdebstrap_failed "$scratch/log" "Debian $release" "$status"
echo "== try-debian $release: passed"
