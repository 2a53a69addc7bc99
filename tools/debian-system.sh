# Shared by the tools that make and use a Debian system (sourced; the caller
# defines fail): where a system stands, its lock and mark, making it with
# mmdebstrap, running its programs and removing it. None of it needs root.
#
# A system is a directory of its user's own, DIR: DIR/root is the system,
# DIR/mark says what it is made of (a release, with its architecture where
# it is not the machine's) and, once made, "complete"; DIR/lock is held
# while a run makes, enters or removes it; DIR/log is mmdebstrap's account.
# For an ordinary user the system's files belong to the user's subordinate
# ids (/etc/subuid), and its programs run in a user namespace that maps
# them: the system's root to the first of them, the user to 65536.

# The mirror of the Debian archive that this machine's apt reads, as apt
# lists it: Debian's own archive (neither its security, updates nor
# backports suites), signed by a key apt trusts, with main.
find_mirror() {
  apt-get indextargets --format '$(REPO_URI) $(ORIGIN) $(LABEL) $(SUITE) $(COMPONENT) $(TRUSTED)' \
      'Identifier: Packages' 2>/dev/null |
    awk '$2 == "Debian" && $3 == "Debian" && $4 !~ /-(security|updates|backports|proposed-updates)$/ &&
         $5 == "main" && $6 == "yes" { sub(/\/$/, "", $1); print $1; exit }'
}

# private_path PATH: PATH and every directory above it that exists belong
# to root or to this user, and none that others could change: writable by
# group or others only where sticky (as /tmp), where only their owner can
# rename what is inside.
private_path() {
  local path=$1 me owner mode
  me=$(id -u)
  while :; do
    if [ -e "$path" ] || [ -L "$path" ]; then
      read -r owner mode < <(stat -c '%u %a' -- "$path")
      [ "$owner" = 0 ] || [ "$owner" = "$me" ] ||
        fail "$path belongs to another user (uid $owner): give the system a directory of your own"
      if [ $((8#$mode & 8#022)) != 0 ] && { [ "$path" = "$1" ] || [ $((8#$mode & 8#1000)) = 0 ]; }; then
        fail "$path can be changed by other users (mode $mode): give the system a directory of your own"
      fi
    fi
    [ "$path" != / ] || return 0
    path=$(dirname -- "$path")
  done
}

# system_init VARIABLE NAME WHAT: the system that VARIABLE names (by default
# NAME in this user's cache), of WHAT; made private and locked by this run
# (exclusive, or shared with system_init_shared for a run of its programs).
system_init() {
  local variable=$1 name=$2
  system_what=$3
  system_dir=$(realpath -m -- "${!variable:-${XDG_CACHE_HOME:-$HOME/.cache}/somma/$name}")
  system_root=$system_dir/root
  [ "$system_dir" != / ] || fail "$variable may not be /"
  private_path "$system_dir"
  # Made for this user alone, the directories above it too where new.
  (umask 077 && mkdir -p -- "$system_dir") || fail "cannot make $system_dir"
  private_path "$system_dir"
  exec 9>>"$system_dir/lock"
  if ! flock "${system_lock_mode:--x}" -n 9; then
    echo "${system_tool}: waiting for another run that uses $system_dir" >&2
    flock "${system_lock_mode:--x}" 9
  fi
  system_read_mark
}
system_init_shared() { system_lock_mode=-s system_init "$@"; }

# Sets made_what and made_state (empty where there is no mark, or it is
# unfinished).
system_read_mark() {
  made_what="" made_state=""
  [ -f "$system_dir/mark" ] || return 0
  read -r made_what made_state < "$system_dir/mark" || true
}
system_mark() { echo "$system_what${1:+ $1}" > "$system_dir/mark"; }

# claim_system VARIABLE [remove]: the directory is new or empty, or holds a
# system of WHAT that this tool made; an unfinished one (a run that ended
# midway) is removed, to be made anew, and with remove a complete one too.
# Fails, in one line that names VARIABLE, on anything else.
claim_system() {
  local variable=$1 remove=${2:-}
  if [ -f "$system_dir/mark" ]; then
    [ "$made_what" = "$system_what" ] ||
      fail "$system_dir holds Debian ${made_what:-(unknown)}, not $system_what: give $variable another directory"
  elif [ -n "$(ls -A -- "$system_dir" | grep -vx lock)" ]; then
    fail "$system_dir is not a system this tool made (it has no mark): give $variable a new or empty directory"
  fi
  if [ -n "$remove" ] || [ "$made_state" != complete ]; then remove_system; fi
}

# The user namespace of an ordinary user's systems: the first block of its
# subordinate ids for the system's ids from 0, the user itself at 65536.
system_owner=0
[ "$(id -u)" = 0 ] || system_owner=65536
system_userns=()
system_ids() {
  getsubids $1 "$(id -un)" 2>/dev/null | awk 'NR == 1 && $4 >= 65536 { print $3; exit }'
}

# as_system_root COMMAND [ARG...]: runs COMMAND as the owner of the system's
# files (root, in that user namespace for an ordinary user), on this
# machine's files.
as_system_root() {
  if [ "$system_owner" = 0 ]; then "$@"; return; fi
  if [ ${#system_userns[@]} = 0 ]; then
    local uids gids
    command -v getsubids >/dev/null || fail "getsubids is not installed (apt-get install uidmap)"
    uids=$(system_ids '') gids=$(system_ids -g)
    [ -n "$uids" ] && [ -n "$gids" ] ||
      fail "$(id -un) has no block of 65536 subordinate user and group ids (/etc/subuid, /etc/subgid)"
    system_userns=(--map-user=65536 --map-group=65536 --map-users="$uids,0,65536"
      --map-groups="$gids,0,65536" --setuid 0 --setgid 0)
  fi
  unshare "${system_userns[@]}" -- "$@"
}

# in_system USER BINDS DIRECTORY PROGRAM [ARG...]: runs PROGRAM, a path in
# the system, chrooted into it in DIRECTORY, in a mount namespace of its own:
# as its root (USER root) or as the caller (USER caller). /proc and /dev of
# this machine are bound in, and each directory of BINDS (":" between them)
# at its own path; every mount goes with the namespace however it ends.
in_system() {
  local user=$1 binds=$2 directory=$3; shift 3
  [ "$user" = root ] && user=0 || user=$system_owner
  as_system_root unshare --mount --propagation private -- \
    bash "$debian_system_tools/enter-system.sh" "$system_root" "$directory" "$user" "/proc:/dev:$binds" "$@"
}

# make_system MMDEBSTRAP_ARGUMENT...: makes the system with mmdebstrap, as
# this user, from the mirror: a minimal one, with what the arguments add.
# mmdebstrap checks the archive's signatures; its tar stream is unpacked as
# the system's root (no device nodes: /dev is the machine's, bound in).
# dpkg there syncs no file, now or in later installs: a test system that a
# crash would damage is made again, and the syncs of thousands of files held
# up every other program on the machine. An index past its date is taken
# (still checked against the archive's keys): unstable's mirrors serve one.
make_system() {
  local mirror
  command -v mmdebstrap >/dev/null || fail "mmdebstrap is not installed (apt-get install mmdebstrap uidmap)"
  mirror=${SOMMA_DEBIAN_MIRROR:-$(find_mirror)}
  [ -n "$mirror" ] || fail "no Debian mirror in this machine's apt lists (apt-get update?); set SOMMA_DEBIAN_MIRROR"
  echo "${system_tool}: making Debian $system_what in $system_root from $mirror (log: $system_dir/log)"
  system_mark
  mmdebstrap --mode=unshare --variant=minbase --dpkgopt=force-unsafe-io \
    --aptopt='Acquire::Check-Valid-Until "false"' "$@" - "$mirror" 2>"$system_dir/log" |
    as_system_root sh -c 'mkdir -p "$1" && exec tar -C "$1" --numeric-owner "--exclude=./dev/*" -xpf -' - "$system_root" ||
    { tail -n 20 "$system_dir/log" >&2; fail "mmdebstrap of $system_what failed"; }
  system_mark complete
  made_state=complete
}

# Removes the system, never through a mount (tools/remove-tree.sh).
remove_system() {
  as_system_root "$debian_system_tools/remove-tree.sh" "$system_root" || exit 1
  rm -f -- "$system_dir/mark" "$system_dir/log"
  made_what="" made_state=""
}

debian_system_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
