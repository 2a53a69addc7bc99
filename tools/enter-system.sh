# Inside a mount namespace of its own (in_system of debian-system.sh):
#   enter-system.sh ROOT DIRECTORY UID BINDS PROGRAM [ARG...]
# binds in each directory of BINDS (":" between them) at its own path, then
# runs PROGRAM chrooted into ROOT, in DIRECTORY, as UID.
set -euo pipefail
root=$1 directory=$2 uid=$3 binds=$4; shift 4

IFS=: read -r -a dirs <<<"$binds"
for dir in "${dirs[@]}"; do
  [ -n "$dir" ] && [ -d "$dir" ] || continue
  dir=$(realpath -- "$dir")
  [ "$dir" != / ] || continue
  case $dir in "$root" | "$root"/*) continue ;; esac
  mkdir -p "$root$dir"
  mount --rbind "$dir" "$root$dir"
done
if [ "$uid" = 0 ]; then
  exec unshare --root="$root" --wd="$directory" -- "$@"
fi
exec unshare --root="$root" --wd="$directory" --setuid "$uid" --setgid "$uid" -- "$@"
