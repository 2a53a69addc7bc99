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
set -euo pipefail

fail() { echo "try-debian: $*" >&2; exit 1; }

[ $# -ge 1 ] || fail "usage: $0 RELEASE [PRESET...]"
release=$1; shift
presets=("$@")
[ "$(id -u)" = 0 ] || fail "must run as root (debootstrap, chroot and mounts)"
command -v debootstrap >/dev/null || fail "debootstrap is not installed (apt-get install debootstrap)"

source_dir=$(cd "$(dirname "$0")/.." && pwd)
root=${SOMMA_DEBIAN_DIR:-/var/tmp/somma-debian/$release}

# The mirror of the Debian archive that this machine's apt reads (deb822
# sources first, then the one-line form), never a security or updates archive.
find_mirror() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    awk 'tolower($1) == "uris:" { for (i = 2; i <= NF; i++) print $i }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$file" ] || continue
    awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++; print $i }' "$file"
  done
}
mirror=${SOMMA_DEBIAN_MIRROR:-$(find_mirror | grep -v -e security -e updates | grep -m1 '/debian/\?$' || true)}
[ -n "$mirror" ] || fail "no Debian mirror in this machine's apt sources; set SOMMA_DEBIAN_MIRROR"

# The README's lines: the install line of each kind of build (marked by its
# comment), the run command and the test command.
readme=$source_dir/README.md
install_line() {
  sed -n "s/^    \(apt-get install [^#]*[^ #]\) *# $1\$/\1/p" "$readme" | head -n 1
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

if [ ! -e "$root/.somma-debootstrapped" ]; then
  step "debootstrap from $mirror"
  rm -rf "$root"
  mkdir -p "$(dirname "$root")"
  debootstrap --variant=minbase "$release" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
    { tail -n 20 "$root.debootstrap.log" >&2; fail "debootstrap of $release failed"; }
  touch "$root/.somma-debootstrapped"
fi
# Unstable's index can be older than its validity date says.
echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99somma-valid-until"

mounted=()
cleanup() {
  local i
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
rm -rf "$root/src"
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
  # Without recommended packages: the fewest a user can have.
  in_root "${line/apt-get install/apt-get install -y -q --no-install-recommends}" >/dev/null
done
in_root 'for tool in g++ cmake ld; do $tool --version | head -n 1; done; apt-cache policy llvm-dev | sed -n 2p'

step "$run_command"
dialogue=$(in_root "cd /src && rm -rf build && printf '3\r\n4\r\n\r\n' | { $run_command; }") ||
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
