#!/bin/sh
# Checks of the run that need the file system rather than a fixture: a device
# as the output, a full disk, and an output that is the input under another
# name.
#
#   system_test.sh VORN
set -u
checks_name=system
. "$(dirname "$0")/../support/checks.sh"
status_of() { "$@" > stdout.txt 2> stderr.txt; echo $?; }

printf 'int x; // one\nint y;\n' > in.c
cp in.c in.orig

# A full disk: the failure is reported, the run fails, the device stays.
if [ -c /dev/full ]; then
    check "write to /dev/full exits 1" [ "$(status_of "$vorn" in.c /dev/full)" = 1 ]
    check "write to /dev/full is reported" grep -qx 'Can.t write file "/dev/full"' stdout.txt
    check "/dev/full is still a device" [ -c /dev/full ]
    check "console output to /dev/full exits 1" [ "$(status_of sh -c "\"$vorn\" in.c > /dev/full")" = 1 ]
fi

# A device as the output of a successful run is written and left alone.
check "output to /dev/null exits 0" [ "$(status_of "$vorn" in.c /dev/null)" = 0 ]
check "/dev/null is still a device" [ -c /dev/null ]

# The output must never be the input, whatever name it goes by.
mkdir -p sub
ln -s ../in.c sub/link.c
ln in.c hard.c
for other in in.c ./in.c sub/../in.c sub/link.c hard.c; do
    check "refuses $other as output" [ "$(status_of "$vorn" in.c "$other")" = 1 ]
    check "names $other in the refusal" grep -qx "Output file \"$other\" is the input file" stdout.txt
    check "input intact after $other" cmp -s in.c in.orig
done

# Nothing is ever written to standard error.
"$vorn" in.c out.c > stdout.txt 2> stderr.txt
"$vorn" missing.c > stdout.txt 2>> stderr.txt
"$vorn" > stdout.txt 2>> stderr.txt
check "standard error stays empty" [ ! -s stderr.txt ]

# A lone hyphen is a file name: "-" is read as the input, in.c becomes the output.
printf 'int z; // from hyphen\n' > ./-
check "lone hyphen is the input" [ "$(status_of "$vorn" - out2.c)" = 0 ]
check "lone hyphen's translation" grep -qx 'int z; /\* from hyphen \*/' out2.c

# Line numbers keep counting past 32767.
awk 'BEGIN { for (i = 1; i <= 40000; i++) print "int x" i ";"; print "#endif" }' > long.c
check "long file fails at its stray #endif" [ "$(status_of "$vorn" long.c long.out)" = 1 ]
check "long file's line number" grep -qx 'long.c:40001: ERROR: Too many #endifs' stdout.txt

finish
