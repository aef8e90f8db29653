#!/bin/sh
# Builds the tally program for MS-DOS with a K&R compiler and runs it:
#
#   build_dos.sh [DIR]
#
# vorn (from $VORN, else from the PATH) translates each source file with -il,
# so that tally.h is copied into each translation while <stdio.h> stays a
# directive; bcc compiles the translations in its K&R mode into TALLY.COM;
# DOSBox runs it without a display, and what it prints must be expected.txt.
# Everything is made in DIR (default: a scratch folder, removed at the end).
#
# Needs bcc with its C library (Debian: bcc, elks-libc) and dosbox. Exits 0
# when the program printed what was expected, 1 when anything failed, and 77
# when a tool is missing.
set -u
example=$(cd "$(dirname "$0")" && pwd)
vorn=${VORN:-vorn}
for tool in "$vorn" bcc dosbox; do
    if ! command -v "$tool" > /dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
case $vorn in
*/*) vorn=$(cd "$(dirname "$vorn")" && pwd)/$(basename "$vorn") ;;
esac

if [ $# -ge 1 ]; then
    mkdir -p "$1" || exit 1
    dir=$(cd "$1" && pwd)
else
    dir=$(mktemp -d "${TMPDIR:-/tmp}/vorn-tally.XXXXXX") || exit 1
    trap 'rm -rf "$dir"' EXIT
fi

# Each translation runs in the example's folder, where "tally.h" is found.
sources="main grades report"
for name in $sources; do
    (cd "$example" && "$vorn" -il "$name.c" "$dir/${name}_kr.c") > "$dir/vorn.log" 2>&1 || {
        cat "$dir/vorn.log"
        echo "FAIL: vorn translates $name.c"
        exit 1
    }
done

cd "$dir" || exit 1
if ! bcc -Md -o TALLY.COM main_kr.c grades_kr.c report_kr.c > bcc.log 2>&1; then
    cat bcc.log
    echo "FAIL: bcc compiles the translations"
    exit 1
fi
if ! sh "$example/../../tests/compat/run_dos.sh" TALLY.COM output.txt dosbox.log; then
    cat dosbox.log
    echo "FAIL: DOSBox runs TALLY.COM"
    exit 1
fi
if ! cmp -s "$example/expected.txt" output.txt; then
    diff -u "$example/expected.txt" output.txt
    echo "FAIL: TALLY.COM prints expected.txt"
    exit 1
fi
cat output.txt
echo "ok: TALLY.COM printed what was expected"
[ $# -ge 1 ] && echo "The translations and TALLY.COM are in $dir"
exit 0
