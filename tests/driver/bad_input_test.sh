#!/bin/sh
# Inputs that are broken, hostile or merely huge: every run ends with a clear
# message and exit code, writes nothing to standard error (where a sanitizer
# or a crash would speak), and never leaves a half-written output behind.
#
#   bad_input_test.sh VORN
set -u
checks_name=bad-input
. "$(dirname "$0")/../support/checks.sh"
# Runs vorn with the given words; leaves stdout.txt, stderr.txt and status.
run_vorn() {
    rm -f out.c
    timeout 120 "$vorn" "$@" > stdout.txt 2> stderr.txt
    status=$?
}
header='/* ANSI to K&R translation by VORN v1.08, by Tavrel */'
banner='VORN v1.08, by Tavrel'
# The stdout.txt of a run must be exactly these lines.
stdout_is() { printf '%s\n' "$@" | cmp -s - stdout.txt; }
# A finished run: exit 0, no message, out.c holds the header and then FILE.
translated_as() {
    [ "$status" = 0 ] && [ ! -s stderr.txt ] && stdout_is "$banner" &&
        { printf '%s\n' "$header"; cat "$1"; } | cmp -s - out.c
}
# A failed run: exit 1, nothing on standard error, no out.c left.
failed_cleanly() { [ "$status" = 1 ] && [ ! -s stderr.txt ] && [ ! -e out.c ]; }
# Either outcome, as long as it is a clean one.
clean_outcome() {
    [ ! -s stderr.txt ] &&
        { { [ "$status" = 0 ] && [ -f out.c ]; } || { [ "$status" = 1 ] && [ ! -e out.c ]; }; }
}

# Binary input. NUL bytes and bytes above 127 are data: they come through
# untouched (a NUL ends only what the passes see of a line).
awk 'BEGIN { for (i = 0; i < 4096; i++) printf "%c", 0 }' > nul.c
{ cat nul.c; echo; } > nul.expected
run_vorn nul.c out.c
check "NUL bytes come through" translated_as nul.expected
high=''
i=128
while [ "$i" -le 255 ]; do
    high="$high\\$(printf '%03o' "$i")"
    i=$((i + 1))
done
{ printf "$high\n"; printf "int x; $high\n"; printf "\000$high\000\n"; } > high.c
run_vorn high.c out.c
check "bytes above 127 come through" translated_as high.c
for n in 1 2 3 4 5 6 7 8; do
    head -c 65536 /dev/urandom > random.c
    run_vorn random.c out.c
    if ! check "random bytes, run $n, end cleanly" clean_outcome; then
        cp random.c "${TMPDIR:-/tmp}/vorn-bad-input-random.c"
        echo "the input is kept as ${TMPDIR:-/tmp}/vorn-bad-input-random.c"
    fi
    run_vorn -i -t random.c out.c
    check "random bytes with -i -t, run $n, end cleanly" clean_outcome
done

# Files that are no regular file are not read; an existing output is not
# touched when the run cannot start.
printf 'int kept;\n' > out.keep
mkdir folder
mkfifo pipe
printf 'int x;\n' > in.c
for input in folder pipe /dev/null missing.c; do
    cp out.keep out.c
    timeout 20 "$vorn" "$input" out.c > stdout.txt 2> stderr.txt
    status=$?
    check "input $input is refused" stdout_is "$banner" "Can't open file \"$input\""
    check "input $input exits 1" [ "$status" = 1 ]
    check "input $input leaves the output alone" cmp -s out.keep out.c
done
run_vorn in.c folder
check "a folder as output is refused" stdout_is "$banner" "Can't open file \"folder\""
check "a folder as output exits 1" [ "$status" = 1 ]
check "a folder as output is still there" [ -d folder ]
run_vorn in.c nowhere/out.c
check "an output in a missing folder is refused" stdout_is "$banner" "Can't open file \"nowhere/out.c\""

# A single line of 20 MB, read and translated whole.
{ head -c 20000000 /dev/zero | tr '\0' 'a'; printf ' // tail\n'; } > long.c
{ head -c 20000000 /dev/zero | tr '\0' 'a'; printf ' /* tail */\n'; } > long.expected
run_vorn long.c out.c
check "a 20 MB line is translated whole" translated_as long.expected
rm -f long.c long.expected

# Lines around the 1 MB point, an edge of the input's blocks: a CR LF pair, a
# Ctrl-Z and a "//" cut in two by the edge read as if no edge were there.
for size in 1048574 1048575 1048576 1048577; do
    a=$(head -c "$((size - 1))" /dev/zero | tr '\0' 'a')
    printf '%s\r\nb // c\r\n%s\032d\n%s//e\n' "$a" "$a" "$a" > edge.c
    printf '%s\nb /* c */\n%sd\n%s/*e */\n' "$a" "$a" "$a" > edge.expected
    run_vorn edge.c out.c
    check "line ends at a buffer edge ($size)" translated_as edge.expected
done
rm -f edge.c edge.expected

# The #endif lines: a surplus is caught on its own line and stops the run;
# balanced levels of any number pass, and line numbers count past 65535.
awk 'BEGIN { for (i = 0; i < 100000; i++) print "#endif" }' > endifs.c
run_vorn endifs.c out.c
check "100000 #endif lines stop at the first" stdout_is "$banner" "#endif" "endifs.c:1: ERROR: Too many #endifs"
check "100000 #endif lines fail cleanly" failed_cleanly
awk 'BEGIN { for (i = 0; i < 32; i++) print "#if 1"; for (i = 0; i < 100000; i++) print "#endif" }' > endifs.c
run_vorn endifs.c out.c
check "32 levels, then 100000 #endif lines" stdout_is "$banner" "#endif" "endifs.c:65: ERROR: Too many #endifs"
check "32 levels, then 100000 #endif lines fail cleanly" failed_cleanly
awk 'BEGIN { for (i = 0; i < 100000; i++) { print "#ifdef X" i; print "#endif" }; print "int n = __LINE__;" }' > pairs.c
awk 'BEGIN { for (i = 0; i < 100000; i++) { print "#ifdef X" i; print "#endif" }; print "int n = 200001;" }' > pairs.expected
run_vorn pairs.c out.c
check "100000 balanced levels pass" translated_as pairs.expected

# Include inlining that cannot end or cannot open: a clean error each time.
printf '#include "self.c"\n' > self.c
run_vorn -i self.c out.c
check "a file including itself stops at the nesting limit" \
    stdout_is "$banner" '#include "self.c"' "self.c:1: ERROR: Can't open include file"
check "a file including itself fails cleanly" failed_cleanly
printf 'int a;\n#include "folder"\n' > dir_include.c
run_vorn -i dir_include.c out.c
check "an #include of a folder is refused" \
    stdout_is "$banner" '#include "folder"' "dir_include.c:2: ERROR: Can't open include file"
check "an #include of a folder fails cleanly" failed_cleanly
printf '#include <pipe>\n' > pipe_include.c
INCLUDE=. run_vorn -i pipe_include.c out.c
check "an #include of a pipe is refused" \
    stdout_is "$banner" '#include <pipe>' "pipe_include.c:1: ERROR: Can't open include file"

# An INCLUDE of a thousand entries: searched to the last, or to the end.
mkdir -p last
printf 'int from_last;\n' > last/found.h
entries=$(awk 'BEGIN { for (i = 1; i < 1000; i++) printf "absent%d;", i; printf "last" }')
printf '#include <found.h>\n' > many.c
printf '/* #include <found.h> */\nint from_last;\n\n' > many.expected
INCLUDE=$entries run_vorn -i many.c out.c
check "the thousandth INCLUDE entry is searched" translated_as many.expected
printf '#include <lost.h>\n' > lost.c
INCLUDE=$entries run_vorn -i lost.c out.c
check "a thousand INCLUDE entries, none holding the file" \
    stdout_is "$banner" '#include <lost.h>' "lost.c:1: ERROR: Can't open include file"
check "a thousand INCLUDE entries fail cleanly" failed_cleanly

finish
