#!/bin/sh
# Proves one ANSI C program means the same after translation, on a real
# pre-ANSI compiler:
#
#   run_compat.sh VORN PROGRAM.c
#
#   (a) gcc compiles the original as C99 (trigraphs on; a label before a
#       closing brace, which gcc takes as an extension) and runs it: the
#       reference output;
#   (b) vorn translates it, with the words of PROGRAM.args if that file
#       exists, exiting 0 and printing nothing but its banner (and, when
#       PROGRAM.messages exists, the warnings that file holds after it);
#   (c) bcc compiles the translation in its K&R mode as an MS-DOS program,
#       DOSBox runs it headless, and it prints exactly the reference output;
#   (d) gcc compiles the translation as gnu89 and it prints the same;
#   (e) gcc -Wtraditional finds in it neither an ISO C style function
#       definition nor a string constant concatenation, two things bcc
#       accepts and so cannot prove absent;
#   (f) for a program written as C99, which says so with a line
#       "/* compat: c99 */", gcc compiles the translation as C89 with
#       -pedantic-errors, which refuses every C99 construct left in it, and
#       it prints the same.
#
# A translation that includes <varargs.h> (a program with variadic
# functions) needs a compiler that still has one, and the i386 one in
# include/ beside this script reads its arguments off the stack: for it, (d)
# builds with gcc -m32 -fno-inline, and (d) and (e) find it there.
#
# Headers beside the program (*.h) are copied with it, for programs that are
# translated with include inlining. __DATE__ and __TIME__ are pinned for gcc
# and vorn alike through SOURCE_DATE_EPOCH, to a day of two digits, since gcc
# pads a one-digit day with a blank where vorn writes a zero.
#
# bcc runs under a timeout: on some leftovers its compiler loops.
#
# Exits 0 when all hold, 1 on the first that fails, and 77 (a skip for
# CTest) when gcc, bcc or dosbox is not installed, or gcc cannot build for
# the i386 a translation that needs it.
set -u
vorn=$1
program=$2

for tool in gcc bcc dosbox; do
    if ! command -v "$tool" > /dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

vorn=$(cd "$(dirname "$vorn")" && pwd)/$(basename "$vorn")
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$(dirname "$program")" && pwd)
name=$(basename "$program")
stem=${name%.c}

work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-compat.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cp "$source_dir/$name" "$work/" || exit 1
for header in "$source_dir"/*.h; do
    [ -f "$header" ] && cp "$header" "$work/"
done
cd "$work" || exit 1

SOURCE_DATE_EPOCH=669028024 # Mar 15 1991 09:07:04 UTC
export SOURCE_DATE_EPOCH
unset INCLUDE

fail()
{
    echo "FAIL ($1): $stem"
    shift
    for log in "$@"; do
        [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
    done
    exit 1
}

# Shows how the output of a translation differs from the reference.
compare()
{
    if ! cmp -s reference.txt "$2"; then
        diff -u reference.txt "$2"
        fail "$1" "$3"
    fi
}

# (a) The original, as the ISO C it is.
gcc -std=c99 -o original "$name" > gcc-original.log 2>&1 ||
    fail "gcc compiles the original" gcc-original.log
./original > reference.txt || fail "the original runs and exits 0"
[ -s reference.txt ] || fail "the original prints something"

# (b) The translation.
set --
if [ -f "$source_dir/$stem.args" ]; then
    while IFS= read -r word || [ -n "$word" ]; do
        [ -n "$word" ] && set -- "$@" "$word"
    done < "$source_dir/$stem.args"
fi
"$vorn" "$@" "$name" kr.c > vorn.log 2>&1 || fail "vorn translates with exit 0" vorn.log
expected_log="VORN v1.08, by Tavrel"
if [ -f "$source_dir/$stem.messages" ]; then
    expected_log=$(printf '%s\n%s' "$expected_log" "$(cat "$source_dir/$stem.messages")")
fi
if [ "$(cat vorn.log)" != "$expected_log" ]; then
    fail "vorn prints only its banner and the expected warnings" vorn.log
fi

# A translation with K&R varargs functions is built for the i386.
for_i386=
if grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*<varargs\.h>' kr.c; then
    for_i386=yes
    echo 'int main(void) { return 0; }' > m32.c
    if ! gcc -m32 -o m32 m32.c > /dev/null 2>&1; then
        echo "SKIP: gcc cannot build for the i386 (gcc-multilib)"
        exit 77
    fi
fi
# gcc as gnu89, for the i386 with the test <varargs.h> where that is needed.
gnu89()
{
    if [ -n "$for_i386" ]; then
        gcc -std=gnu89 -m32 -fno-inline -I"$here/include" "$@"
    else
        gcc -std=gnu89 "$@"
    fi
}

# (c) The translation on the K&R compiler, run as an MS-DOS program.
mkdir dos || exit 1
timeout 60 bcc -Md kr.c -o dos/PROG.COM > bcc.log 2>&1 || fail "bcc compiles the translation" bcc.log kr.c
sh "$here/run_dos.sh" dos/PROG.COM dos.txt dosbox.log ||
    fail "DOSBox runs the program and it writes its output" dosbox.log
compare "the DOS program prints the reference output" dos.txt kr.c

# (d) The translation as gnu89, which accepts K&R definitions.
gnu89 -w -o translated kr.c > gcc-translated.log 2>&1 ||
    fail "gcc -std=gnu89 compiles the translation" gcc-translated.log kr.c
./translated > translated.txt || fail "the translation runs and exits 0"
compare "the gnu89 translation prints the reference output" translated.txt kr.c

# (e) What K&R C lacks and bcc lets through.
gnu89 -Wtraditional -fsyntax-only kr.c > traditional.log 2>&1
if grep -E 'ISO C style function definition|string constant concatenation' traditional.log > rejected.log; then
    fail "no ISO C definition or string concatenation is left" rejected.log
fi

# (f) A C99 program's translation is C89.
if grep -qx '/\* compat: c99 \*/' "$name"; then
    gcc -std=c89 -pedantic-errors -o pedantic kr.c > gcc-pedantic.log 2>&1 ||
        fail "gcc -std=c89 -pedantic-errors compiles the translation" gcc-pedantic.log kr.c
    ./pedantic > pedantic.txt || fail "the C89 translation runs and exits 0"
    compare "the C89 translation prints the reference output" pedantic.txt kr.c
fi

echo "ok: $stem"
exit 0
