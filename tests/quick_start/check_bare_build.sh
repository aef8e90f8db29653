#!/bin/sh
# The README's first command on a machine without GoogleTest:
#
#   check_bare_build.sh
#
# configures a fresh build folder from this source tree with GoogleTest
# hidden (-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON), builds it and translates
# examples/inventory.c with the program built, from the top of the tree as
# the README does. Configuring must say in one line that the tests are left
# out and how to get GoogleTest, define no test and look for no C compiler;
# the translation must succeed and convert. Takes about as long as a build
# of the translator.
set -u
checks_name=bare-build
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/support/checks.sh"

configure() {
    cmake -S "$root" -B build -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON > configure.log 2>&1
}
build() {
    cmake --build build > build.log 2>&1
}
translate() {
    (cd "$root" && "$work/build/vorn" examples/inventory.c) > translation.txt 2>&1
}
shows_log() { # name of a log, then a command that must succeed
    log=$1
    shift
    "$@" || { cat "$log"; return 1; }
}

check "configuring without GoogleTest succeeds" shows_log configure.log configure
check "configuring says once that the tests are left out" \
    test "$(grep -c '^Tests not built: GoogleTest is missing' configure.log)" = 1
check "... naming the package to install" grep -q 'apt-get install libgtest-dev' configure.log
check "... and says nothing else of GoogleTest" test "$(grep -c -i 'gtest\|googletest' configure.log)" = 1
check "no C compiler is looked for" shows_log configure.log \
    test "$(grep -c 'The C compiler' configure.log)" = 0
check "no test is defined" sh -c 'ctest --test-dir build -N | grep -qx "Total Tests: 0"'
check "the translator builds" shows_log build.log build
check "the example translates" shows_log translation.txt translate
check "... to a translation" sh -c "sed -n 2p translation.txt | grep -q '^/\* ANSI to K&R translation by VORN '"
check "... that converts its enumeration" grep -qx "#define PIECE 0" translation.txt
finish
