#!/usr/bin/env bash
# Builds the program and its packages twice, from two copies of the source
# tree in different directories, one after the other, with another umask,
# locale and time zone, and requires the same bytes of each. Where they
# differ, diffoscope (when installed) says how.
#
#   check_reproducible.sh SOURCE_DIR WORK_DIR STABWRITER BUILD_TYPES [CMAKE_ARG...]
#
# BUILD_TYPES is a list such as "RelWithDebInfo;Release"; CMAKE_ARGs have no
# spaces. A CMAKE_ARG of the
# form -DCMAKE_TOOLCHAIN_FILE=PATH, with PATH inside SOURCE_DIR, is given to
# each copy as its own. STABWRITER is a prebuilt line-table tool: it runs on
# the build machine, and what it writes is compared.
set -eu
source_dir=$1 work=$2 stabwriter=$3 build_types=$4
shift 4

# Both copies compile for themselves, without a compiler cache.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
# Packages date their files from the commit, as a release does.
epoch=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || echo 1797206400)

"$source_dir/tools/test-systems/remove-tree.sh" "$work"
mkdir -p "$work"

# copy_tree DEST: the source tree as git sees it, without builds.
copy_tree() { "$source_dir/tools/test-systems/copy-source.sh" "$source_dir" "$1"; }

# build TREE TYPE UMASK LOCALE TZ: configures, builds and packs TREE/out.
build() {
    tree=$1 type=$2
    (
        umask "$3"
        export LC_ALL="$4" TZ="$5"
        args=""
        for arg in $cmake_args; do
            case $arg in
                -DCMAKE_TOOLCHAIN_FILE="$source_dir"/*)
                    arg=-DCMAKE_TOOLCHAIN_FILE=$tree/${arg#-DCMAKE_TOOLCHAIN_FILE="$source_dir"/} ;;
            esac
            args="$args $arg"
        done
        cd "$tree"
        # shellcheck disable=SC2086
        cmake -S . -B out -DCMAKE_BUILD_TYPE="$type" -DSOMMA_TESTS=OFF -DSOMMA_BENCHMARKS=OFF -DSOMMA_MAP_PATHS=ON \
              -DSOMMA_STABWRITER="$stabwriter" $args > "$tree.log" 2>&1 &&
        cmake --build out >> "$tree.log" 2>&1 &&
        SOURCE_DATE_EPOCH=$epoch cpack --config out/CPackConfig.cmake -B out/packages >> "$tree.log" 2>&1
    ) || { echo "the build in $tree failed:"; tail -n 30 "$tree.log"; exit 1; }
}

# The program and the packages a build made, by name.
made() {
    cd "$1/out"
    for file in somma somma.exe packages/*.deb packages/*.tar.gz packages/*.zip; do
        [ -f "$file" ] && echo "$file"
    done
    cd - > /dev/null
}

cmake_args="$*"
failed=0
old_ifs=$IFS
IFS=';'
set -- $build_types
IFS=$old_ifs
for type in "$@"; do
    one=$work/$type/one/somma
    two=$work/$type/second/place/somma-source
    copy_tree "$one"
    copy_tree "$two"
    build "$one" "$type" 022 C UTC
    sleep 1
    build "$two" "$type" 077 C.UTF-8 Pacific/Auckland
    files=$(made "$one")
    if [ "$files" != "$(made "$two")" ]; then
        echo "$type: the builds made different files:"; made "$one"; echo "and"; made "$two"
        failed=1
        continue
    fi
    for file in $files; do
        if cmp -s "$one/out/$file" "$two/out/$file"; then
            echo "$type: $file: the same $(wc -c < "$one/out/$file") bytes"
            continue
        fi
        failed=1
        echo "$type: $file differs between the two builds"
        if command -v diffoscope > /dev/null; then
            diffoscope --text - "$one/out/$file" "$two/out/$file" | head -n 400 || true
        else
            echo "(install diffoscope to see how)"
            cmp -l "$one/out/$file" "$two/out/$file" | head -n 20 || true
        fi
    done
done
exit $failed
