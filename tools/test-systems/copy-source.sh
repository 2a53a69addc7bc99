#!/usr/bin/env bash
# Copies what a source tree holds into DEST, without history or builds
# (directories holding a CMake cache), whatever their names: in a git work
# tree the files git tracks that are still there and new ones not ignored,
# elsewhere the whole tree. Names pass NUL-terminated, as they are.
#
#   copy-source.sh SOURCE_DIR DEST      DEST -: a tar stream on standard output
set -euo pipefail
fail() { echo "copy-source: $*" >&2; exit 1; }
[ $# = 2 ] || fail "usage: $0 SOURCE_DIR DEST"
source_dir=$1 dest=$2
unpack() {
    if [ "$dest" = - ]; then cat; else tar -C "$dest" -xf -; fi
}
# A cache at the top would make the whole tree a build: configure refuses to
# build in the source tree, so this is none.
[ ! -e "$source_dir/CMakeCache.txt" ] ||
    fail "$source_dir has a CMakeCache.txt at its top: it is a build directory, not a source tree"
[ "$dest" = - ] || mkdir -p "$dest"
if ! command -v git >/dev/null; then
    [ ! -e "$source_dir/.git" ] || fail "$source_dir is a git work tree, and git is not installed"
    why="not a git repository"
elif ! why=$(git -C "$source_dir" rev-parse --is-inside-work-tree 2>&1 >/dev/null); then
    :
else
    why=""
fi
if [ -n "$why" ]; then
    # Outside git the tree is copied whole; a work tree that git refuses to
    # read (another user's, say) is no such tree.
    case $why in
        *"not a git repository"*) ;;
        *) fail "git refuses $source_dir: ${why%%$'\n'*}" ;;
    esac
    tar -C "$source_dir" --exclude=./.git --exclude-tag-all=CMakeCache.txt -cf - . | unpack
    exit
fi
builds=()
while IFS= read -r -d '' cache; do
    # Pathspecs taken literally: a build directory may be named b*.
    builds+=(":(exclude,top,literal)${cache%/CMakeCache.txt}")
done < <(cd "$source_dir" && find . -mindepth 2 -name CMakeCache.txt -not -path './.git/*' -printf '%P\0')
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard -- . "${builds[@]}" |
    while IFS= read -r -d '' file; do
        if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
    done | tar --null -T - -cf -) | unpack
