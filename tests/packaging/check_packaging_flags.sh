#!/usr/bin/env bash
# Builds the program with the flags that each family of distributions gives
# its packages, as each spells them and exports them to the build (CXXFLAGS,
# LDFLAGS), and runs it: the dialogue and a stop whose report names its
# line. (The whole tree, benchmarks included, is built with Fedora's flags by
# the matrix-hardened preset that runs this.)
#
#   check_packaging_flags.sh SOURCE_DIR WORK_DIR STABWRITER [CMAKE_ARG...]
#
# The flags stand in flags/FAMILY, which the matrix-hardened preset reads too.
set -euo pipefail
# shellcheck source=tests/shared/stop.sh
. "$(dirname "$0")/../shared/stop.sh"
source_dir=$1 work=$2 stabwriter=$3
shift 3

"$source_dir/tools/test-systems/remove-tree.sh" "$work"
mkdir -p "$work"
failed=0
for family in debian ubuntu fedora arch; do
  cxx=$(sed -n 's/^CXXFLAGS=//p' "$(dirname "$0")/flags/$family")
  ld=$(sed -n 's/^LDFLAGS=//p' "$(dirname "$0")/flags/$family")
  build=$work/$family
  if ! { CXXFLAGS=$cxx LDFLAGS=$ld cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=None \
           -DSOMMA_TESTS=OFF -DSOMMA_BENCHMARKS=OFF -DSOMMA_STABWRITER="$stabwriter" "$@" &&
         cmake --build "$build" --target somma; } > "$build.log" 2>&1; then
    echo "$family: the build failed:"; tail -n 20 "$build.log"; failed=1; continue
  fi
  dialogue=$(printf '3\r\n4\r\n\r\n' | "$build/somma")
  if [[ $dialogue == *"3 + 4 = 7" ]] && stop_is named "$build/somma"; then
    echo "$family: the dialogue and the report are right"
  else
    echo "$family: wrong: dialogue [$dialogue], stop $stop_said"; failed=1
  fi
done
exit $failed
