#!/bin/sh
# With --line-markers a compiler's messages about a translation name the
# lines of the original. Into each program under programs/, an error is put
# after every function (a line that is "}" alone) and at the end: a
# file-scope declaration whose initializer names what is not declared. Each
# program, translated with the words of its .args and --line-markers, is
# compiled by gcc as gnu89, and every one of those errors must be reported
# at the line and in the file where it stands in the original.
#
#   line_markers.sh VORN PROGRAMS_DIR
#
# Exits 0 when every error is reported where it stands, 1 otherwise, and 77
# when gcc is missing (or cannot build for the i386 a translation that
# includes <varargs.h>, which the include/ folder beside this script
# provides).
set -u
vorn=$1
programs=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
command -v gcc > /dev/null 2>&1 || { echo "SKIP: gcc is not installed"; exit 77; }
vorn=$(cd "$(dirname "$vorn")" && pwd)/$(basename "$vorn")

work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-markers.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export SOURCE_DATE_EPOCH=669028024
unset INCLUDE

failures=0
checked=0
for program in "$programs"/*.c; do
    stem=$(basename "$program" .c)
    rm -rf "$stem" && mkdir "$stem" || exit 1
    for header in "$programs"/*.h; do
        [ -f "$header" ] && cp "$header" "$stem/"
    done
    # The program with its errors, and the lines they stand on.
    awk '{ print } /^}$/ { n++; print "int vorn_marker_" n " = vorn_undeclared_" n ";" }
         END { n++; print "int vorn_marker_" n " = vorn_undeclared_" n ";" }' "$program" > "$stem/$stem.c"
    # Those gcc sees, outside the groups the program leaves out, and where.
    (cd "$stem" && gcc -std=c99 -E -P "$stem.c" 2> /dev/null) | grep -o 'vorn_undeclared_[0-9]*' |
        sed 's/vorn_undeclared_//' > "$stem/seen"
    grep -n '^int vorn_marker_' "$stem/$stem.c" | sed 's/:int vorn_marker_\([0-9]*\) .*/ \1/' |
        while read -r line n; do
            if grep -qx "$n" "$stem/seen"; then echo "$line $n"; fi
        done > "$stem/expected"
    set -- --line-markers
    if [ -f "$programs/$stem.args" ]; then
        while IFS= read -r word || [ -n "$word" ]; do
            [ -n "$word" ] && set -- "$@" "$word"
        done < "$programs/$stem.args"
    fi
    (cd "$stem" && "$vorn" "$@" "$stem.c" kr.c > vorn.log 2>&1) || {
        echo "FAILED: $stem: vorn"; cat "$stem/vorn.log"; failures=$((failures + 1)); continue; }
    set -- -std=gnu89 -fsyntax-only
    if grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*<varargs\.h>' "$stem/kr.c"; then
        echo 'int main(void) { return 0; }' > m32.c
        gcc -m32 -o m32 m32.c > /dev/null 2>&1 || { echo "SKIP: gcc cannot build for the i386"; exit 77; }
        set -- "$@" -m32 -I"$here/include"
    fi
    (cd "$stem" && gcc "$@" kr.c > gcc.log 2>&1)
    # Where gcc says each undeclared name stands.
    sed -n "s/^\([^:]*\):\([0-9]*\):[0-9]*: error: .vorn_undeclared_\([0-9]*\). undeclared.*/\2 \3 \1/p" \
        "$stem/gcc.log" > "$stem/reported"
    while read -r line n; do
        checked=$((checked + 1))
        if ! grep -q "^$line $n $stem.c\$" "$stem/reported"; then
            echo "FAILED: $stem: the error put on line $line is not reported there:"
            grep "vorn_undeclared_$n\\b" "$stem/gcc.log" || echo "(not reported at all)"
            failures=$((failures + 1))
        fi
    done < "$stem/expected"
done
if [ "$failures" -ne 0 ]; then
    echo "$failures error(s) reported elsewhere"
    exit 1
fi
echo "all $checked errors reported where they stand"
