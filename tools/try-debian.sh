#!/usr/bin/env bash
# Tries the README as a new user of a Debian release would: a fresh minimal
# system of that release (debootstrap, from the mirror this machine's apt
# already uses), the README's install lines inside it, then the README's run
# command (a dialogue, and a stop that names its line), its test command, and
# each preset named after the release.
#
#   tools/try-debian.sh RELEASE [PRESET...]      as root; RELEASE: bookworm, trixie, sid, ...
#
# The system is made in $SOMMA_DEBIAN_DIR (default /var/tmp/somma-debian/RELEASE)
# and kept there: a second try of the same release reuses it, with the
# source copied in anew. SOMMA_DEBIAN_MIRROR names another mirror.
#
# It is root's tool and keeps to its own: it refuses a directory it did not
# make or that holds another release, mounts only inside a mount namespace
# of its own (every mount goes with it, however the run ends, a kill
# included), and removes nothing while something is mounted under it, then
# only with --one-file-system (tools/remove-tree.sh).
set -euo pipefail

fail() { echo "try-debian: $*" >&2; exit 1; }

[ $# -ge 1 ] || fail "usage: $0 RELEASE [PRESET...]"
release=$1; shift
presets=("$@")
[ "$(id -u)" = 0 ] || fail "must run as root (debootstrap, chroot and mounts)"

source_dir=$(cd "$(dirname "$0")/.." && pwd)
root=$(realpath -m -- "${SOMMA_DEBIAN_DIR:-/var/tmp/somma-debian/$release}")
[ "$root" != / ] || fail "SOMMA_DEBIAN_DIR may not be /"
remove_tree() { "$source_dir/tools/remove-tree.sh" "$1" || exit 1; }
# shellcheck source=tools/debian-system.sh
. "$source_dir/tools/debian-system.sh"

if [ -z "${SOMMA_TRY_DEBIAN_NAMESPACE:-}" ]; then
  unshare --mount true 2>/dev/null || fail "cannot make a mount namespace of its own (unshare --mount)"
  SOMMA_TRY_DEBIAN_NAMESPACE=1 exec unshare --mount --propagation private -- bash "$0" "$release" "${presets[@]}"
fi

# Ours but unfinished (a run ended midway): made anew.
claim_system "$root" "$release" SOMMA_DEBIAN_DIR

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

if [ "$made_state" != complete ]; then
  command -v debootstrap >/dev/null || fail "debootstrap is not installed (apt-get install debootstrap)"
  mirror=${SOMMA_DEBIAN_MIRROR:-$(find_mirror)}
  [ -n "$mirror" ] || fail "no Debian mirror in this machine's apt sources; set SOMMA_DEBIAN_MIRROR"
  step "debootstrap from $mirror"
  mkdir -p "$root"
  mark_system "$root" "$release"
  debootstrap --variant=minbase "$release" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
    { tail -n 20 "$root.debootstrap.log" >&2; fail "debootstrap of $release failed"; }
  mark_system "$root" "$release" complete
fi
# Unstable's index can be older than its validity date says.
echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99somma-valid-until"

# A set-up script run inside (win32's) may register an emulator with the
# kernel's binfmt_misc, which is the host's too: an entry that appeared
# while an install line ran goes at the end (never one of this project's
# own, named somma-..., which its other tools add and remove themselves
# while this runs), as do the mounts (undone here as well, though the
# namespace takes them with it).
binfmt=/proc/sys/fs/binfmt_misc
[ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || true
binfmt_entries() { ls "$binfmt" 2>/dev/null | grep -vx -e register -e status -e 'somma-.*' || true; }
binfmt_added=()
mounted=()
cleanup() {
  local i entry
  for entry in "${binfmt_added[@]}"; do
    echo -1 > "$binfmt/$entry" 2>/dev/null || true
  done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT
for fs in proc sys dev dev/pts; do
  mkdir -p "$root/$fs"
  mount --bind "/$fs" "$root/$fs"
  mounted+=("$root/$fs")
done

# The source as a clone would have it: the files git knows and new ones not
# ignored, no build trees.
step "copying the source"
remove_tree "$root/src"
"$source_dir/tools/copy-source.sh" "$source_dir" "$root/src"

in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
    bash -c "$1"
}

step "apt-get update"
in_root "apt-get update -q" >/dev/null
for line in "${installs[@]}"; do
  step "$line"
  before=$(binfmt_entries)
  # Without recommended packages: the fewest a user can have.
  in_root "cd /src && ${line/apt-get install/apt-get install -y -q --no-install-recommends}" >/dev/null
  while read -r entry; do
    [ -n "$entry" ] && ! grep -qxF "$entry" <<<"$before" && binfmt_added+=("$entry")
  done < <(binfmt_entries)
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
