# Inside a mount namespace of its own (run_in_system of system.sh):
#   enter.sh ROOT DIRECTORY PROGRAM [ARG...]
# binds in what the program reaches of this machine, then runs PROGRAM
# chrooted into ROOT, in DIRECTORY.
set -euo pipefail
root=$1 directory=$2; shift 2

bind() {
  local recursive=$1 dir=$2
  [ "$dir" != / ] || return 0
  case $dir in "$root" | "$root"/*) return 0 ;; esac
  mkdir -p "$root$dir"
  mount "$recursive" "$dir" "$root$dir"
}
bind --rbind /proc
bind --rbind /dev
bind --rbind /tmp
shares=()
IFS=: read -r -a shares <<<"${SOMMA_WINE_ARM64_SHARE:-}"
for dir in "${shares[@]}" "$directory"; do
  [ -n "$dir" ] && [ -d "$dir" ] && bind --rbind "$(realpath -- "$dir")"
done
exec unshare --root="$root" --wd="$directory" -- "$@"
