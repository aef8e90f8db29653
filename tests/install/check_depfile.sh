#!/bin/sh
# Checks cmake/vorn_depfile.cmake, which makes the names in a dependency file
# absolute against the directory vorn ran in: relative names get the
# directory, absolute ones stay, escapes ("\ ", "\#", "$$") are read and
# written back, continued lines are joined, and the empty rules stay rules.
# The directory itself holds a blank, a '#' and a '$', which must be escaped
# where it is put in front of a name.
#
#   check_depfile.sh VORN CMAKE vorn_depfile.cmake
set -u
cmake=$2
script=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
checks_name=depfile
. "$(dirname "$0")/../support/checks.sh"

base='/src dir/p#q$r'
b='/src\ dir/p\#q$$r'
# rewrites NAME: the file NAME.in, rewritten, must be NAME.expected.
rewrites() {
    "$cmake" -DINPUT="$1.in" -DOUTPUT="$1.d" -DBASE_DIR="$base" -P "$script" > "$1.log" 2>&1 &&
        cmp -s "$1.expected" "$1.d" || { cat "$1.log"; diff -u "$1.expected" "$1.d"; return 1; }
}

printf '%s\n' '/b/x_kr.c: /s/x.c defs.h' 'defs.h:' > plain.in
printf '%s\n' "/b/x_kr.c: /s/x.c $b/defs.h" "$b/defs.h:" > plain.expected
check "relative names get the directory" rewrites plain

printf '%s\n' '/b/x_kr.c: /s/x\ y.c sub/a\ b.h ../up.h ./here.h' 'sub/a\ b.h:' '../up.h:' './here.h:' > spaces.in
printf '%s\n' "/b/x_kr.c: /s/x\\ y.c $b/sub/a\\ b.h /src\\ dir/up.h $b/here.h" \
    "$b/sub/a\\ b.h:" '/src\ dir/up.h:' "$b/here.h:" > spaces.expected
check "escaped blanks, and . and .. are resolved" rewrites spaces

{
    printf '%s\n' '/b/x_kr.c: /s/x.c odd\#n$$.h semi;c.h \'
    printf '\t/abs/h.h\ttab.h\n'
    printf '%s\n' 'odd\#n$$.h:'
} > escapes.in
printf '%s\n' "/b/x_kr.c: /s/x.c $b/odd\\#n\$\$.h $b/semi;c.h /abs/h.h $b/tab.h" "$b/odd\\#n\$\$.h:" > escapes.expected
check "'#', '\$' and ';', tabs, continued lines" rewrites escapes

printf '%s\n' 'x_kr.c : defs.h' > colon.in
printf '%s\n' "$b/x_kr.c : $b/defs.h" > colon.expected
check "a colon standing apart" rewrites colon

: > empty.in
: > empty.expected
check "an empty file stays empty" rewrites empty

check "a missing BASE_DIR fails" sh -c '! "$1" -DINPUT=plain.in -DOUTPUT=x.d -P "$2" > /dev/null 2>&1' sh "$cmake" "$script"
check "... and writes nothing" [ ! -e x.d ]
finish
