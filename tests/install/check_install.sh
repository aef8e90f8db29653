#!/bin/sh
# Installs the build into a scratch prefix, as a user does, and checks what
# lands there: the program runs from its new place and translates as the
# built one does, man reads the installed page, and the CMake package names
# no path of the build or of the prefix, so that the tree may be moved.
#
#   check_install.sh VORN CMAKE BUILD_DIR
set -u
cmake=$2
build=$(cd "$3" && pwd) || exit 1
checks_name=install
. "$(dirname "$0")/../support/checks.sh"
prefix=$work/prefix

installs() { "$cmake" --install "$build" --prefix "$prefix" > install.log 2>&1 || { cat install.log; return 1; }; }
check "cmake --install succeeds" installs
for file in bin/vorn share/man/man1/vorn.1 share/cmake/vorn/vornConfig.cmake \
    share/cmake/vorn/vornConfigVersion.cmake share/cmake/vorn/vornTargets.cmake \
    share/cmake/vorn/vorn_depfile.cmake; do
    check "installs $file" [ -f "$prefix/$file" ]
done
check "the installed vorn is executable" [ -x "$prefix/bin/vorn" ]

"$prefix/bin/vorn" --version > version.txt 2>&1
check "the installed vorn prints its banner" grep -qx 'VORN v[0-9.]*, by Tavrel' version.txt
printf 'static void f(const char *s, int n) // two\n{\n}\n' > in.c
"$vorn" in.c built.c > /dev/null
check "the installed vorn translates" "$prefix/bin/vorn" in.c installed.c > /dev/null
check "... as the built one does" cmp -s built.c installed.c

if command -v man > /dev/null 2>&1; then
    LC_ALL=C MANWIDTH=80 man -l "$prefix/share/man/man1/vorn.1" > man.txt 2> man.err
    check "man -l reads the installed page" grep -q '^ *vorn - translate' man.txt
    check "... and shows its options" grep -q '^ *--version' man.txt
else
    echo "FAILED: man is not installed (apt-get install man-db)"
    failures=$((failures + 1))
fi

for place in "$build" "$prefix"; do
    check "the CMake package does not name $place" sh -c '! grep -rqF "$1" "$2"' sh "$place" "$prefix/share/cmake"
done
finish
