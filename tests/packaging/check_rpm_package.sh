#!/usr/bin/env bash
# The program as Fedora packages an upstream CMake project: a plain rpm
# build file, built by rpmbuild with Fedora's debuginfo switches (debuginfo and
# debugsource packages, unique debug names and build IDs, minidebuginfo), so
# that find-debuginfo strips the program and moves its line table's sections
# into the -debuginfo package (the loaded copy stays). The program from the
# package runs in a bare root of its own (a user and mount namespace, /proc
# bound in), with and without the -debuginfo package, and without the loaded
# copy: the stop names its line but where it has neither. Exits 77 (skipped)
# where rpmbuild, find-debuginfo or cpio is not installed.
#
#   check_rpm_package.sh SOURCE_DIR WORK
set -euo pipefail
source_dir=$1 work=$2

for tool in rpmbuild find-debuginfo rpm2cpio cpio; do
  command -v "$tool" >/dev/null || { echo "$tool not installed: skipped"; exit 77; }
done
unshare --map-root-user --mount true 2>/dev/null || { echo "no user namespace can be made here: skipped"; exit 77; }

"$source_dir/tools/test-systems/remove-tree.sh" "$work"
mkdir -p "$work/top/SOURCES"
"$source_dir/tools/test-systems/copy-source.sh" "$source_dir" "$work/somma-1.0.0"
tar -C "$work" -czf "$work/top/SOURCES/somma-1.0.0.tar.gz" somma-1.0.0
cat > "$work/somma.rpmbuild" <<'RECIPE'
Name:           somma
Version:        1.0.0
Release:        1
Summary:        Adds two whole numbers by counting, in Italian
License:        MIT
Source0:        somma-1.0.0.tar.gz

%description
The test's package of somma.

%prep
%autosetup

%build
cmake -S . -B build -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOMMA_TESTS=OFF -DSOMMA_BENCHMARKS=OFF
cmake --build build --parallel

%install
DESTDIR=%{buildroot} cmake --install build

%files
/usr/bin/somma
/usr/share/man/man1/somma.1*
/usr/share/doc/somma
/usr/share/lintian/overrides/somma

%debug_package
RECIPE
# Fedora's switches (redhat-rpm-config), which Debian's rpm leaves unset.
(cd "$work" && rpmbuild -bb --nodeps --define "_topdir $work/top" \
  --define '_enable_debug_packages 1' --define '_debugsource_packages 1' \
  --define '_unique_debug_names 1' --define '_unique_debug_srcs 1' --define '_unique_build_ids 1' \
  --define '_include_minidebuginfo 1' somma.rpmbuild > "$work/build.log" 2>&1) ||
  { tail -n 30 "$work/build.log"; echo "rpmbuild failed"; exit 1; }

# shellcheck source=tests/packaging/bare_root.sh
. "$(dirname "$0")/bare_root.sh"
unpack() { rpm2cpio "$2" | (cd "$1" && cpio -idm --quiet); }
rpms=$work/top/RPMS/$(uname -m)
ls "$rpms"/somma-debugsource-1.0.0-1.*.rpm > /dev/null
run_in_bare_root "the package alone: its loaded copy of the table" named unpack "$rpms"/somma-1.0.0-1.*.rpm
run_in_bare_root "with its -debuginfo package" named unpack "$rpms"/somma-1.0.0-1.*.rpm "$rpms"/somma-debuginfo-1.0.0-1.*.rpm
run_in_bare_root --without-copy "without its loaded copy, with its -debuginfo package" named unpack "$rpms"/somma-1.0.0-1.*.rpm "$rpms"/somma-debuginfo-1.0.0-1.*.rpm
run_in_bare_root --without-copy "without its loaded copy, alone" bare unpack "$rpms"/somma-1.0.0-1.*.rpm
exit $failed
