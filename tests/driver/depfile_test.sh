#!/bin/sh
# Checks the dependency file that --depfile FILE writes:
#
# - the rule names the output as given (- for standard output), then the
#   input and each file inlined, once, in the order first read, under the
#   name it was opened by (through INCLUDE too), in make's escapes; an empty
#   rule follows for each inlined file;
# - --depfile=FILE is the same, and the word after --depfile is its name;
# - it is replaced whole after a successful run, and a failed one leaves it
#   as it was, or absent, with no temporary file behind;
# - it may not be the input or the output, and a name that make cannot read
#   fails the run rather than write a broken rule.
#
#   depfile_test.sh VORN
set -u
checks_name=depfile
. "$(dirname "$0")/../support/checks.sh"
status_of() { "$@" > stdout.txt 2> stderr.txt; echo $?; }
no_temporaries() { [ -z "$(find . -name '.*.vorn-*')" ]; }

mkdir -p inc sys "my dir"
printf '#define A 1\n#include "inc/b.h"\n' > a.h
printf '#define B 2\n' > inc/b.h
printf '#define C 3\n' > sys/c.h
printf '#define D 4\n' > "my dir/d#1\$.h"
printf '%s\n' '#include "a.h"' '#include <c.h>' '#include "inc/b.h"' '#include "my dir/d#1$.h"' \
    '#include "a.h"' 'int main(void) { return A + B + C + D; }' > in.c

expect() { # file, then the lines it must hold
    file=$1
    shift
    printf '%s\n' "$@" > expected.d
    cmp -s expected.d "$file" || { diff -u expected.d "$file"; return 1; }
}

INCLUDE="nowhere;sys" "$vorn" -i --depfile deps.d in.c out.c > /dev/null
check "with -i: exit code 0" [ $? = 0 ]
check "... the rule, and an empty rule for each inlined file" expect deps.d \
    'out.c: in.c a.h inc/b.h sys/c.h my\ dir/d\#1$$.h' a.h: inc/b.h: sys/c.h: 'my\ dir/d\#1$$.h:'
check "... no temporary file left" no_temporaries

INCLUDE=sys "$vorn" -il --depfile=deps.d in.c > stdout.txt
check "with -il and --depfile=: the rule for standard output" expect deps.d \
    '-: in.c a.h inc/b.h my\ dir/d\#1$$.h' a.h: inc/b.h: 'my\ dir/d\#1$$.h:'
check "... and standard output holds the translation" grep -qx 'int main() { return A + B + C + D; }' stdout.txt

"$vorn" --depfile -e in.c ./out.c > /dev/null
check "the word after --depfile is its name" expect ./-e './out.c: in.c'
check "... and no option" grep -q '^#include "a.h"$' out.c

mkdir -p sub/dir
printf 'int x;\n' > "sub/dir/in put.c"
(cd sub && "$vorn" --depfile ../deps.d "dir/in put.c" ../out.c > /dev/null)
check "names as given, from another directory" expect deps.d '../out.c: dir/in\ put.c'

# A failed run: the dependency file and the output stay as they were.
printf '%s\n' '#include "a.h"' '#endif' > bad.c
cp deps.d deps.before
cp out.c out.before
check "an error in the text fails the run" [ "$(status_of "$vorn" -i --depfile deps.d bad.c out.c)" = 1 ]
check "... leaving the dependency file" cmp -s deps.before deps.d
check "... and the output" cmp -s out.before out.c
check "... creating no dependency file" [ "$(status_of "$vorn" -i --depfile new.d bad.c out.c)" = 1 ]
check "... where there was none" [ ! -e new.d ]
check "... on standard output too" [ "$(status_of "$vorn" -i --depfile new.d bad.c)" = 1 ]
check "... none there either" [ ! -e new.d ]
printf '#include "missing.h"\n' > miss.c
check "an include not found fails the run" [ "$(status_of "$vorn" -i --depfile new.d miss.c out.c)" = 1 ]
check "... and writes no dependency file" [ ! -e new.d ]
check "a missing input fails the run" [ "$(status_of "$vorn" --depfile new.d missing.c out.c)" = 1 ]
check "... and writes no dependency file" [ ! -e new.d ]
check "... no temporary file left" no_temporaries

check "a dependency file that cannot be made fails the run" \
    [ "$(status_of "$vorn" --depfile nodir/x.d in.c new.c)" = 1 ]
check "... saying so" grep -qx 'Can.t open file "nodir/x.d"' stdout.txt
check "... and writes no output" [ ! -e new.c ]
if [ -c /dev/full ]; then
    check "a dependency file that cannot be written fails the run" \
        [ "$(status_of "$vorn" --depfile /dev/full in.c new.c)" = 1 ]
    check "... saying so" grep -qx 'Can.t write file "/dev/full"' stdout.txt
    check "... and writes no output" [ ! -e new.c ]
fi
check "--depfile without a name is a wrong command line" [ "$(status_of "$vorn" in.c out.c --depfile)" = 1 ]
check "... printing the usage text" grep -q '^Usage: ' stdout.txt
check "... and so is --depfile=" [ "$(status_of "$vorn" --depfile= in.c out.c)" = 1 ]
check "... the output left as it was" cmp -s out.before out.c

# It may not replace the input or the output, under any name.
cp in.c in.keep
for each in in.c ./in.c sub/../in.c; do
    check "refuses the input $each" [ "$(status_of "$vorn" --depfile "$each" in.c out.c)" = 1 ]
    check "... saying so" grep -qxF "Dependency file \"$each\" is the input file" stdout.txt
done
check "... which is left as it was" cmp -s in.c in.keep
for each in out.c ./out.c new.c; do
    check "refuses the output $each" [ "$(status_of "$vorn" --depfile "$each" in.c "${each#./}")" = 1 ]
    check "... saying so" grep -qxF "Dependency file \"$each\" is the output file" stdout.txt
done
check "... which is left as it was" cmp -s out.before out.c
check "... or not made" [ ! -e new.c ]
check "refuses the file standard output goes to" \
    [ "$(status_of sh -c '"$1" --depfile log.txt in.c out.c > log.txt' sh "$vorn")" = 1 ]
check "... saying so" grep -qx 'Dependency file "log.txt" is the output file' log.txt
check "a file it is writing is not inlined" [ "$(status_of "$vorn" -i --depfile a.h in.c new.c)" = 1 ]
check "... saying so" grep -qx 'in.c:1: ERROR: Include file "a.h" is the output file' stdout.txt
check "... and left as it was" grep -qx '#define A 1' a.h
check "a device is written" [ "$(status_of "$vorn" --depfile /dev/null in.c /dev/null)" = 0 ]

# A line feed in a name would end the rule there.
two_lines=$(printf 'two\nlines.c')
printf 'int x;\n' > "$two_lines"
check "a name with a line feed fails the run" [ "$(status_of "$vorn" --depfile lf.d "$two_lines" out.c)" = 1 ]
check "... saying so" grep -qx 'Dependency file "lf.d" can.t hold a name with a line feed' stdout.txt
check "... writing no dependency file" [ ! -e lf.d ]
check "... and leaving the output" cmp -s out.before out.c

finish
