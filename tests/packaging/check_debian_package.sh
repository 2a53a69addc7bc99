#!/usr/bin/env bash
# The program as Debian packages an upstream CMake project, with its own
# tools and nothing special for this one: a plain debian/ whose rules is
# "dh $@ --buildsystem=cmake", built by dpkg-buildpackage (dh_strip moves the
# line table's sections into the -dbgsym package, and keeps its loaded copy).
# The program from the package runs in a bare root of its own (a user and
# mount namespace, /proc bound in), with and without the -dbgsym package, and
# without the loaded copy: the stop names its line but where it has neither
# the copy nor the -dbgsym package. Exits 77
# (skipped) where dpkg-buildpackage or debhelper is not installed.
#
#   check_debian_package.sh SOURCE_DIR WORK
set -euo pipefail
source_dir=$1 work=$2

command -v dpkg-buildpackage >/dev/null && command -v dh >/dev/null ||
  { echo "dpkg-buildpackage or debhelper not installed: skipped"; exit 77; }
unshare --map-root-user --mount true 2>/dev/null || { echo "no user namespace can be made here: skipped"; exit 77; }

"$source_dir/tools/test-systems/remove-tree.sh" "$work"
tree=$work/somma-1.0.0
"$source_dir/tools/test-systems/copy-source.sh" "$source_dir" "$tree"
mkdir -p "$tree/debian/source"
echo "3.0 (native)" > "$tree/debian/source/format"
cat > "$tree/debian/control" <<'EOF'
Source: somma
Section: utils
Priority: optional
Maintainer: Somma Tests <tests@example.invalid>
Build-Depends: debhelper-compat (= 13), cmake, g++, binutils, llvm-dev, libgtest-dev, libbenchmark-dev
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: somma
Architecture: any
Depends: ${shlibs:Depends}, ${misc:Depends}
Description: adds two whole numbers, in Italian
 The test's package of somma.
EOF
printf '#!/usr/bin/make -f\n%%:\n\tdh $@ --buildsystem=cmake\n' > "$tree/debian/rules"
chmod +x "$tree/debian/rules"
cat > "$tree/debian/changelog" <<'EOF'
somma (1.0.0) unstable; urgency=medium

  * The test's package.

 -- Somma Tests <tests@example.invalid>  Fri, 18 Dec 2026 00:00:00 +0000
EOF
# Its own tests ran already, in this build; -d: the tree needs no more than
# the machine has.
(cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=${CMAKE_BUILD_PARALLEL_LEVEL:-2}" \
  dpkg-buildpackage -b -us -uc -d > "$work/build.log" 2>&1) ||
  { tail -n 30 "$work/build.log"; echo "dpkg-buildpackage failed"; exit 1; }

# shellcheck source=tests/packaging/bare_root.sh
. "$(dirname "$0")/bare_root.sh"
unpack() { dpkg-deb -x "$2" "$1"; }
program=$(ls "$work"/somma_1.0.0_*.deb)
dbgsym=$(ls "$work"/somma-dbgsym_1.0.0_*.*deb)
run_in_bare_root "the package alone: its loaded copy of the table" named unpack "$program"
run_in_bare_root "with its -dbgsym package" named unpack "$program" "$dbgsym"
run_in_bare_root --without-copy "without its loaded copy, with its -dbgsym package" named unpack "$program" "$dbgsym"
run_in_bare_root --without-copy "without its loaded copy, alone" bare unpack "$program"
exit $failed
