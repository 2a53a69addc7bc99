#!/usr/bin/env bash
# Copies what a source tree holds into DEST, without history or builds
# (directories holding a CMake cache), whatever their names: in a git work
# tree the files git tracks that are still there and new ones not ignored,
# elsewhere the whole tree. Names pass NUL-terminated, as they are.
#
#   copy-source.sh SOURCE_DIR DEST      DEST -: a tar stream on standard output
set -euo pipefail
source_dir=$1 dest=$2
unpack() {
    if [ "$dest" = - ]; then cat; else tar -C "$dest" -xf -; fi
}
[ "$dest" = - ] || mkdir -p "$dest"
if git -C "$source_dir" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    builds=()
    while IFS= read -r -d '' cache; do
        cache=${cache%CMakeCache.txt}
        # A cache at the top is no build directory of its own: configure
        # refuses to build there.
        [ -n "$cache" ] && builds+=(":(exclude,top)${cache%/}")
    done < <(cd "$source_dir" && find . -name CMakeCache.txt -not -path './.git/*' -printf '%P\0')
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard -- . "${builds[@]}" |
        while IFS= read -r -d '' file; do
            if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
        done | tar --null -T - -cf -) | unpack
else
    tar -C "$source_dir" --exclude=./.git --exclude-tag-all=CMakeCache.txt -cf - . | unpack
fi
