# Shared by the tools that keep test systems and caches (sourced; the caller
# defines fail): the directory they keep them in, checked before anything
# resolves it, and the Debian mirror this machine's apt reads.

# checked_path PATH: refuses PATH where any part of it that exists is a
# link, or belongs to neither root nor this user, or could be changed by
# others (writable by group or others, but for a sticky directory above, as
# /tmp, where only their owner renames what is inside). A relative PATH is
# taken from the current directory, which is checked as well.
checked_path() {
  local path=$1 part="" me owner mode rest
  me=$(id -u)
  case $path in /*) ;; *) path=$PWD/$path ;; esac
  rest=${path#/}
  while :; do
    part=$part/${rest%%/*}
    [ "$rest" = "${rest#*/}" ] && rest="" || rest=${rest#*/}
    if [ -L "$part" ]; then fail "$part is a link: give a path without links"; fi
    [ -e "$part" ] || return 0
    read -r owner mode < <(stat -c '%u %a' -- "$part")
    [ "$owner" = 0 ] || [ "$owner" = "$me" ] ||
      fail "$part belongs to another user (uid $owner): give a directory of your own"
    if [ $((8#$mode & 8#022)) != 0 ] && { [ -z "$rest" ] || [ $((8#$mode & 8#1000)) = 0 ]; }; then
      fail "$part can be changed by other users (mode $mode): give a directory of your own"
    fi
    [ -n "$rest" ] || return 0
  done
}

# private_dir PATH: PATH checked, then made where it is not (for this user
# alone, with any directory above it that is new) and refused where others
# can read it.
private_dir() {
  local mode
  checked_path "$1"
  (umask 077 && mkdir -p -- "$1") || fail "cannot make $1"
  checked_path "$1"
  [ -O "$1" ] || fail "$1 is not yours: give a directory of your own"
  mode=$(stat -c %a -- "$1")
  [ $((8#$mode & 8#077)) = 0 ] ||
    fail "others may read $1 (mode $mode): make it private (chmod 700) or give another"
}

# The cache of the test systems' tools, SOMMA_CACHE_DIR or somma in this
# user's cache directory, private.
cache_dir() {
  local dir=${SOMMA_CACHE_DIR:-${XDG_CACHE_HOME:-${HOME:?}/.cache}/somma}
  private_dir "$dir"
  printf '%s\n' "$dir"
}

# The mirror of the Debian archive that this machine's apt reads, as apt
# lists it (SOMMA_DEBIAN_MIRROR names another): Debian's own archive
# (neither its security, updates nor backports suites), signed by a key apt
# trusts, with main.
debian_mirror() {
  local mirror=${SOMMA_DEBIAN_MIRROR:-}
  [ -n "$mirror" ] || mirror=$(apt-get indextargets --format \
      '$(REPO_URI) $(ORIGIN) $(LABEL) $(SUITE) $(COMPONENT) $(TRUSTED)' 'Identifier: Packages' 2>/dev/null |
    awk '$2 == "Debian" && $3 == "Debian" && $4 !~ /-(security|updates|backports|proposed-updates)$/ &&
         $5 == "main" && $6 == "yes" { sub(/\/$/, "", $1); print $1; exit }')
  [ -n "$mirror" ] || fail "no Debian mirror in this machine's apt lists (apt-get update?); set SOMMA_DEBIAN_MIRROR"
  printf '%s\n' "$mirror"
}

# remove_ours DIR: removes DIR, a tree of this user's made by these tools,
# never through a link or a mount: it refuses while anything is mounted at
# or under it, and removes on its file system alone. Files that an ordinary
# user's mmdebstrap left owned by its subordinate ids (a run killed midway)
# are removed as their owner, in a user namespace that maps them.
remove_ours() {
  local dir=$1 points point
  checked_path "$dir"
  [ -e "$dir" ] || return 0
  # Every mount point this namespace sees, as findmnt lists them raw (\xHH
  # escapes).
  points=$(findmnt --raw --noheadings --output TARGET) || fail "cannot list the mounts (findmnt): nothing removed"
  while read -r point; do
    point=$(printf '%b' "$point")
    case $point in "$dir" | "$dir"/*) fail "$point is mounted inside $dir: nothing removed" ;; esac
  done <<<"$points"
  if [ "$(id -u)" = 0 ] || [ -z "$(find "$dir" -xdev ! -uid "$(id -u)" -print -quit 2>/dev/null)" ]; then
    rm -rf --one-file-system -- "$dir"
  else
    unshare --map-auto --map-root-user -- rm -rf --one-file-system -- "$dir" ||
      fail "cannot remove $dir: its files belong to ids this user has none of (/etc/subuid)"
  fi
}

# left_behind DIR PREFIX: removes what killed runs left in DIR: each run's
# tree (DIR/PREFIX.XXXXXX) holds a lock while the run, or any program it
# started, is alive; a tree whose lock is free is left. DIR/PREFIX.lock,
# held meanwhile, keeps runs from making trees then; new_run takes it over.
left_behind() {
  local dir=$1 prefix=$2 left
  checked_path "$dir/$prefix.lock"
  exec {left_lock}>>"$dir/$prefix.lock"
  flock "$left_lock"
  for left in "$dir/$prefix".*; do
    [ -d "$left" ] && [ ! -L "$left" ] && [ -O "$left" ] || continue
    if [ ! -e "$left/lock" ] || flock -n "$left/lock" true 2>/dev/null; then
      echo "${tool_name:-tools}: removing $left, which a killed run left" >&2
      # A scratch tree was open to the user's subordinate ids.
      chmod 700 -- "$left"
      remove_ours "$left"
    fi
  done
}

# new_run DIR PREFIX: after left_behind DIR PREFIX, makes this run's tree
# there (in $run), locked until the run and what it started end, and
# removed when this script ends.
runs_made=()
new_run() {
  run=$(mktemp -d "$1/$2.XXXXXX")
  exec {run_lock}>"$run/lock"
  flock "$run_lock"
  exec {left_lock}>&-
  runs_made+=("$run")
  trap 'for made in "${runs_made[@]}"; do chmod 700 -- "$made" && remove_ours "$made"; done' EXIT
}

# scratch_run: this run's tree in ${TMPDIR:-/tmp} (in $scratch), for
# mmdebstrap's own temporary directory, which the root of its user
# namespace makes: that root (this user's first subordinate ids) may write
# there, and nobody else but this user. What a killed run left there is
# removed first.
scratch_run() {
  local base=${TMPDIR:-/tmp} prefix
  prefix=somma-$(id -u)
  left_behind "$base" "$prefix"
  new_run "$base" "$prefix"
  scratch=$run
  if [ "$(id -u)" != 0 ]; then
    unshare --map-auto --map-root-user -- chgrp 1 "$scratch" && chmod 770 "$scratch" ||
      fail "cannot give $scratch to this user's subordinate ids (/etc/subgid)"
  fi
}

# mmdebstrap_failed LOG WHAT STATUS: says why mmdebstrap's run for WHAT
# failed, in its own words where its log has them: a full disk first.
mmdebstrap_failed() {
  local why
  tail -n 20 "$1" >&2
  if grep -q 'No space left on device' "$1"; then
    why="no space left on the device (mmdebstrap's temporary directory is in ${TMPDIR:-/tmp})"
  else
    why=$(grep -E '^(E:|mmdebstrap: error)' "$1" | tail -n 1 || true)
  fi
  fail "$2: ${why:-mmdebstrap ended with status $3}"
}
