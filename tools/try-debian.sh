#!/usr/bin/env bash
# Tries the README as a new user of a Debian release would: a fresh minimal
# system of that release (mmdebstrap, from the mirror this machine's apt
# already uses), the README's install lines inside it, then the README's run
# command (a dialogue, and a stop that names its line), its test command, and
# each preset named after the release.
#
#   tools/try-debian.sh RELEASE [PRESET...]      RELEASE: bookworm, trixie, sid, ...
#   tools/try-debian.sh --remove RELEASE         removes its system
#
# It runs as an ordinary user with subordinate ids, or as root
# (tools/debian-system.sh). The system is made in $SOMMA_DEBIAN_DIR (default
# ${XDG_CACHE_HOME:-$HOME/.cache}/somma/debian-RELEASE) and kept there: a
# second try of the same release reuses it, with the source copied in anew.
# SOMMA_DEBIAN_MIRROR names another mirror. A preset whose programs need an
# emulator (win32 where the kernel runs no 32-bit x86 code and the release's
# wine has no WoW64) needs it registered on this machine first
# (tools/binfmt.sh --keep i386, as root).
set -euo pipefail

fail() { echo "try-debian: $*" >&2; exit 1; }

remove=""
if [ "${1:-}" = --remove ]; then remove=1; shift; fi
[ $# -ge 1 ] || fail "usage: $0 RELEASE [PRESET...] | $0 --remove RELEASE"
release=$1; shift
presets=("$@")

source_dir=$(cd "$(dirname "$0")/.." && pwd)
system_tool=try-debian
# shellcheck source=tools/debian-system.sh
. "$source_dir/tools/debian-system.sh"
system_init SOMMA_DEBIAN_DIR "debian-$release" "$release"
if [ -n "$remove" ]; then
  claim_system SOMMA_DEBIAN_DIR remove
  exit 0
fi
# Ours but unfinished (a run ended midway): made anew.
claim_system SOMMA_DEBIAN_DIR

# The README's lines: the install line of each kind of build (marked by its
# comment; it may run a set-up script of the project's before apt-get), the
# run command and the test command.
readme=$source_dir/README.md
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

step() { printf '\n== try-debian %s: %s\n' "$release" "$*"; }

[ "$made_state" = complete ] || make_system "$release"
root=$system_root
# Unstable's index can be older than its validity date says.
as_system_root sh -c 'echo "Acquire::Check-Valid-Until \"false\";" > "$1"' - "$root/etc/apt/apt.conf.d/99somma-valid-until"

# The source as a clone would have it: the files git knows and new ones not
# ignored, no build trees; unpacked as the system's root.
step "copying the source"
as_system_root "$source_dir/tools/remove-tree.sh" "$root/src"
"$source_dir/tools/copy-source.sh" "$source_dir" - |
  as_system_root sh -c 'mkdir "$1" && exec tar -C "$1" --no-same-owner -xf -' - "$root/src"

in_root() {
  in_system root /sys / /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
    bash -c "$1"
}

step "apt-get update"
in_root "apt-get update -q" >/dev/null
for line in "${installs[@]}"; do
  step "$line"
  # Without recommended packages: the fewest a user can have.
  in_root "cd /src && ${line/apt-get install/apt-get install -y -q --no-install-recommends}" >/dev/null
done
in_root 'for tool in g++ cmake ld; do $tool --version | head -n 1; done; apt-cache policy llvm-dev | sed -n 2p'

step "$run_command"
dialogue=$(in_root "cd /src && tools/remove-tree.sh build && printf '3\r\n4\r\n\r\n' | { $run_command; }") ||
  { printf '%s\n' "$dialogue"; fail "the run command failed"; }
printf '%s\n' "$dialogue"
case $dialogue in *"3 + 4 = 7") ;; *) fail "the run command did not give the dialogue 3 + 4 = 7" ;; esac

step "a stop at the first number"
set +e
report=$(in_root "cd /src && printf 'abc\r\n' | build/somma")
status=$?
set -e
printf '%s\n' "$report"
[ "$status" = 106 ] || fail "the stop ended with status $status, not 106"
case $report in *"main,  line 38"*) ;; *) fail "the report does not name main,  line 38" ;; esac

step "$test_command"
in_root "cd /src && $test_command"

for preset in "${presets[@]}"; do
  step "cmake --workflow --preset $preset"
  in_root "cd /src && cmake --workflow --preset $preset"
done
step "passed"
