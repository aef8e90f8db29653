#!/bin/sh
# The rooms of the structure stage include one way: reading includes
# neither knowing nor rewriting, knowing includes no rewrite, no rewrite
# includes the stage above it, and none of the nine line passes includes
# anything of the stage (the driver hands it the lines).
#
#   layout_test.sh VORN
checks_name=layout
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/checks.sh"
src=$here/../../src

# The files under FOLDER that include a header of the stage matching PATTERN.
includers() {
    folder=$1
    pattern=$2
    grep -lE "#include \"structure/$pattern" "$folder"/*.h "$folder"/*.cpp 2>/dev/null
}

# Succeeds when no file under FOLDER includes a header matching PATTERN,
# naming those that do.
includes_none() {
    found=$(includers "$1" "$2")
    [ -z "$found" ] || { echo "$found"; return 1; }
}

stage_level='(dispatch|stage|stage_impl|plain_lines|triggers)\.h'
check "reading includes no table" includes_none "$src/structure/read" 'know/'
check "reading includes no rewrite" includes_none "$src/structure/read" 'rewrite/'
check "reading includes nothing of the stage" includes_none "$src/structure/read" "$stage_level"
check "knowing includes no rewrite" includes_none "$src/structure/know" 'rewrite/'
check "knowing includes nothing of the stage" includes_none "$src/structure/know" "$stage_level"
check "the rewrites include nothing of the stage" includes_none "$src/structure/rewrite" "$stage_level"
for pass in directives declarations lexical; do
    check "the $pass passes include nothing of the stage" includes_none "$src/$pass" ''
done
# Every header of the stage stands in one of the rooms or above them.
check "no header outside the rooms" test -z "$(find "$src/structure" -mindepth 2 -name '*.h' \
    ! -path '*/read/*' ! -path '*/know/*' ! -path '*/rewrite/*')"
finish
