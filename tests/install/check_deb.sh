#!/bin/sh
# Makes the Debian package of this build with cpack -G DEB and checks it with
# dpkg-deb: its name and version, and that it holds the program, the manual
# page and the CMake package under /usr; the program, unpacked, runs.
#
#   check_deb.sh VORN CPACK BUILD_DIR
#
# Exits 77 (a skip) when dpkg-deb is not installed.
set -u
cpack=$2
build=$(cd "$3" && pwd) || exit 1
checks_name=deb
. "$(dirname "$0")/../support/checks.sh"
if ! command -v dpkg-deb > /dev/null 2>&1; then
    echo "SKIP: dpkg-deb is not installed"
    exit 77
fi

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" > cpack.log 2>&1; then
    cat cpack.log
    echo "FAILED: cpack -G DEB"
    exit 1
fi
set -- "$work"/package/*.deb
check "cpack makes one .deb" [ $# = 1 ]
deb=$1
version=$("$vorn" --version | sed -n 's/^VORN v\([0-9.]*\),.*/\1/p')
check "the package is vorn" [ "$(dpkg-deb -f "$deb" Package)" = vorn ]
check "... of version $version" [ "$(dpkg-deb -f "$deb" Version)" = "$version" ]

dpkg-deb -c "$deb" | awk '{ print $NF }' > contents.txt
for file in ./usr/bin/vorn ./usr/share/man/man1/vorn.1 ./usr/share/cmake/vorn/vornConfig.cmake \
    ./usr/share/cmake/vorn/vornConfigVersion.cmake ./usr/share/cmake/vorn/vornTargets.cmake \
    ./usr/share/cmake/vorn/vorn_depfile.cmake; do
    check "the package holds $file" grep -qxF "$file" contents.txt
done

dpkg-deb -x "$deb" root
check "the packaged vorn runs" sh -c '"$1" --version | grep -q "^VORN v"' sh "$work/root/usr/bin/vorn"
finish
