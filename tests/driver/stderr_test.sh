#!/bin/sh
# Checks --stderr, which keeps standard output for the translation alone:
#
# - standard output holds byte for byte what the output file would hold,
#   and feeds a C compiler through a pipe;
# - every message a run prints without the option, banner, usage text,
#   diagnostics and failures, is printed the same on standard error, with
#   the same exit code;
# - standard output that is the input is still refused.
#
#   stderr_test.sh VORN
set -u
checks_name=stderr
. "$(dirname "$0")/../support/checks.sh"

printf '#define N 2\n' > defs.h
printf '%s\n' '#include "defs.h"' '#include <stdio.h>' '#define CAT(a, b) a##b' \
    'int twice(const int x) // doubled' '{' '    return N * x;' '}' > in.c
printf '%s\n' 'int f(void);' '#endif' 'int g;' > bad.c

# The translation on standard output is the output file, byte for byte.
"$vorn" -il in.c file.c > file.stdout
"$vorn" --stderr -il in.c > piped.c 2> piped.stderr
check "the translation on standard output is the output file" cmp -s file.c piped.c
check "... and the messages are those of a run with an output file" cmp -s file.stdout piped.stderr
check "... among them the warning" grep -q "WARNING: '##'" piped.stderr
if command -v cc > /dev/null 2>&1; then
    check "the translation feeds a C compiler" sh -c '"$1" --stderr -il in.c 2> /dev/null | cc -c -x c -o in.o -' \
        sh "$vorn"
fi

# Each command line, one a line: the messages a plain run prints on standard
# output are those that --stderr prints on standard error, with the same
# exit code and the same output file.
while IFS= read -r words; do
    rm -f out.c
    set -f # the words are split at blanks, never expanded as patterns
    set -- $words
    set +f
    "$vorn" "$@" > plain.stdout 2> plain.stderr
    plain_status=$?
    [ -f out.c ] && mv out.c out-plain.c
    "$vorn" --stderr "$@" > new.stdout 2> new.stderr
    new_status=$?
    check "vorn --stderr $words: exit code $plain_status" [ "$new_status" = "$plain_status" ]
    check "... the messages on standard error" cmp -s plain.stdout new.stderr
    check "... nothing more on standard error without the option" [ ! -s plain.stderr ]
    check "... nothing on standard output" [ ! -s new.stdout ]
    if [ -f out-plain.c ]; then
        check "... the same output file" cmp -s out-plain.c out.c
        rm -f out-plain.c
    fi
done <<CASES
in.c out.c
-il in.c out.c
bad.c out.c
missing.c out.c
in.c in.c
a.c b.c c.c
--help
--version
-e

CASES

# With the translation on standard output, an error leaves what was
# translated before it there, and the diagnostic on standard error.
"$vorn" --stderr bad.c > bad.stdout 2> bad.stderr
check "an error: exit code 1" [ $? = 1 ]
printf '%s\n' '/* ANSI to K&R translation by VORN v1.08, by Tavrel */' 'int f();' '#endif' > bad.expected
check "... the translation so far on standard output" cmp -s bad.expected bad.stdout
check "... the diagnostic on standard error" grep -qx 'bad.c:2: ERROR: Too many #endifs' bad.stderr

# The classic usage text is unchanged, only moved.
"$vorn" --stderr > usage.stdout 2> usage.stderr
check "a wrong command line prints the classic usage text" [ "$(wc -l < usage.stderr)" = 8 ]
check "... ending with -v" [ "$(tail -n 1 usage.stderr)" = "         -v   Don't convert voids" ]

# --stderr relaxes no rule: standard output that is the input is refused.
cp in.c keep.c
"$vorn" --stderr keep.c >> keep.c 2> same.stderr
check "standard output that is the input is refused" [ $? = 1 ]
check "... and the input left as it was" cmp -s in.c keep.c
check "... saying so" grep -qx 'Standard output is the input file "keep.c"' same.stderr

finish
