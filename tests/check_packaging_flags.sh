#!/usr/bin/env bash
# Builds the program with the flags that each family of distributions gives
# its packages, as each spells them and exports them to the build (CXXFLAGS,
# LDFLAGS), and runs it: the dialogue and a stop whose report names its
# line. (The whole tree, benchmarks included, is built with Fedora's flags by
# the matrix-hardened preset that runs this.)
#
#   check_packaging_flags.sh SOURCE_DIR WORK_DIR STABWRITER [CMAKE_ARG...]
#
# Only files that exist everywhere: Fedora's -specs= files are left out.
set -euo pipefail
source_dir=$1 work=$2 stabwriter=$3
shift 3

# dpkg-buildflags of Debian 13 with hardening=+all (CPPFLAGS first, as
# debhelper's cmake step passes them); GCC makes PIE by default there.
debian_cxx="-Wdate-time -D_FORTIFY_SOURCE=2 -g -O2 -fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security -fcf-protection"
debian_ld="-Wl,-z,relro -Wl,-z,now"
# Ubuntu's GCC turns these on by itself; its dpkg-buildflags add LTO.
ubuntu_cxx="-g -O2 -D_FORTIFY_SOURCE=3 -fstack-protector-strong -fstack-clash-protection -fcf-protection -fPIE -Wformat -Wformat-security -flto=auto -ffat-lto-objects"
ubuntu_ld="-pie -Wl,-z,relro -Wl,-Bsymbolic-functions -flto=auto -ffat-lto-objects"
# Fedora's %optflags and %build_ldflags (x86-64).
fedora_cxx="-O2 -flto=auto -ffat-lto-objects -fexceptions -g -grecord-gcc-switches -pipe -Wall -Werror=format-security -Wp,-U_FORTIFY_SOURCE,-D_FORTIFY_SOURCE=3 -Wp,-D_GLIBCXX_ASSERTIONS -fstack-protector-strong -m64 -march=x86-64 -mtune=generic -fasynchronous-unwind-tables -fstack-clash-protection -fcf-protection -mtls-dialect=gnu2 -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer"
fedora_ld="-Wl,-z,relro -Wl,--as-needed -Wl,-z,pack-relative-relocs -Wl,-z,now -Wl,--build-id=sha1 -flto=auto -ffat-lto-objects"
# Arch's makepkg.conf: CXXFLAGS, LDFLAGS and LTOFLAGS; its GCC makes PIE
# and protects the stack by default.
arch_cxx="-march=x86-64 -mtune=generic -O2 -pipe -fno-plt -fexceptions -Wp,-D_FORTIFY_SOURCE=3 -Wformat -Werror=format-security -fstack-clash-protection -fcf-protection -fno-omit-frame-pointer -mno-omit-leaf-frame-pointer -Wp,-D_GLIBCXX_ASSERTIONS -flto=auto -fstack-protector-strong -fPIE"
arch_ld="-Wl,-O1 -Wl,--sort-common -Wl,--as-needed -Wl,-z,relro -Wl,-z,now -Wl,-z,pack-relative-relocs -flto=auto -pie"

"$source_dir/tools/remove-tree.sh" "$work"
mkdir -p "$work"
failed=0
for family in debian ubuntu fedora arch; do
  cxx=${family}_cxx ld=${family}_ld
  build=$work/$family
  if ! { CXXFLAGS="${!cxx}" LDFLAGS="${!ld}" cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=None \
           -DSOMMA_TESTS=OFF -DSOMMA_BENCHMARKS=OFF -DSOMMA_STABWRITER="$stabwriter" "$@" &&
         cmake --build "$build" --target somma; } > "$build.log" 2>&1; then
    echo "$family: the build failed:"; tail -n 20 "$build.log"; failed=1; continue
  fi
  dialogue=$(printf '3\r\n4\r\n\r\n' | "$build/somma")
  set +e
  report=$(printf 'abc\r\n' | "$build/somma")
  status=$?
  set -e
  if [[ $dialogue == *"3 + 4 = 7" && $status == 106 && $report == *"main,  line 38 of somma.cpp"* ]]; then
    echo "$family: the dialogue and the report are right"
  else
    echo "$family: wrong: dialogue [$dialogue], status $status, report [$report]"; failed=1
  fi
done
exit $failed
