#!/bin/sh
# The casts --strict writes into calls, checked against gcc on the fixture
# tests/compat/programs/conversions.c (which the compat run proves on the
# MS-DOS compiler for its integer cases):
#
#   (a) every argument that gcc -Wtraditional-conversion lists, that is, whose
#       meaning rests on the prototype, carries a cast in the translation,
#       except those of the parameter's own char, short or float type, which
#       need none; so does each pointer case named below, which gcc does not
#       list;
#   (b) at most one cast that no such argument needs for each one it needs
#       (both counts are printed);
#   (c) with the floating-point cases built in, the translation compiled as
#       gnu89 prints what the original prints, on a machine that passes
#       integers and doubles in different registers.
set -u
vorn=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
fixture=$here/../../compat/programs/conversions.c

# Listed by gcc, but of the parameter's own type: no cast needed.
own_type="c20 c21 f10"
# Not listed by gcc, but converted by the prototype: a cast needed.
pointers="c26"

work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-casts.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cp "$fixture" "$work/in.c" || exit 1
cd "$work" || exit 1

fail()
{
    echo "FAIL: $1"
    shift
    for log in "$@"; do
        [ -f "$log" ] && { echo "--- $log"; cat "$log"; }
    done
    exit 1
}

gcc -std=c99 -DWITH_FLOATING -Wtraditional-conversion -fsyntax-only in.c > gcc.log 2>&1 ||
    fail "gcc compiles the fixture" gcc.log
"$vorn" --strict in.c kr.c > vorn.log 2>&1 || fail "vorn translates the fixture" vorn.log

# "in.c:LINE:COLUMN: warning: passing argument N of ..." to "LINE COLUMN N".
sed -n 's/^in\.c:\([0-9]*\):\([0-9]*\): warning: passing argument \([0-9]*\) of .*due to prototype.*/\1 \2 \3/p' \
    gcc.log > listed.txt
[ -s listed.txt ] || fail "gcc lists the prototype-dependent arguments" gcc.log

awk -v own_type="$own_type" -v pointers="$pointers" '
    function tag_of(line,    m) {
        if (match(line, /\/\* [cf][0-9]+ \*\//))
            return substr(line, RSTART + 3, RLENGTH - 6)
        return ""
    }
    # The arguments of the call whose "(" is at `open` in `line`, split at
    # the commas outside parentheses; returns their number.
    function split_arguments(line, open, args,    depth, i, ch, n, start) {
        depth = 0; n = 0; start = open + 1
        for (i = open + 1; i <= length(line); i++) {
            ch = substr(line, i, 1)
            if (ch == "(") depth++
            else if (ch == ")") {
                if (depth == 0) { args[++n] = substr(line, start, i - start); return n }
                depth--
            } else if (ch == "," && depth == 0) {
                args[++n] = substr(line, start, i - start); start = i + 1
            }
        }
        return n
    }
    function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
    # The "(" that opens the argument list around `column`.
    function call_open(line, column,    depth, i, ch) {
        depth = 0
        for (i = column - 1; i > 0; i--) {
            ch = substr(line, i, 1)
            if (ch == ")") depth++
            else if (ch == "(") { if (depth == 0) return i; depth-- }
        }
        return 0
    }
    # Casts to the scalar and pointer types the fixture uses.
    function casts_in(s,    n) {
        n = 0
        while (match(s, /\((unsigned long|unsigned|long|int|short|char|double|float|size_t|char \*)\)/)) {
            n++; s = substr(s, RSTART + RLENGTH)
        }
        return n
    }
    FILENAME == "listed.txt" { listed[++nlisted] = $0; next }
    FILENAME == "in.c" { original[FNR] = $0; t = tag_of($0); if (t != "") original_of[t] = $0; next }
    { t = tag_of($0); if (t != "") translated_of[t] = $0 }
    END {
        split(own_type, o, " "); for (i in o) is_own[o[i]] = 1
        needed = 0; missing = 0
        for (k = 1; k <= nlisted; k++) {
            split(listed[k], f, " ")
            line = original[f[1]]; t = tag_of(line)
            if (t == "") { print "untagged line " f[1] ": " line; missing++; continue }
            if (t in is_own) continue
            want[t] = want[t] " " f[3]
        }
        split(pointers, p, " ")
        for (i in p) want[p[i]] = want[p[i]] " 1"
        # Finds the call of each wanted argument in the translation by the
        # text before its "(", which the casts leave alone.
        for (t in want) {
            if (!(t in translated_of)) { print t ": not in the translation"; missing++; continue }
            src = original_of[t]; out = translated_of[t]
            n = split(want[t], numbers, " ")
            for (j = 1; j <= n; j++) {
                needed++
                # the first listed argument of this tag gives the call
                open = 0
                for (k = 1; k <= nlisted; k++) {
                    split(listed[k], f, " ")
                    if (tag_of(original[f[1]]) == t) { open = call_open(src, f[2]); break }
                }
                if (open == 0) open = index(src, "(")
                prefix = substr(src, 1, open)
                if (substr(out, 1, open) != prefix) { print t ": call not found in: " out; missing++; continue }
                split_arguments(src, open, before); split_arguments(out, open, after)
                a = numbers[j]
                if (!(trim(after[a]) ~ /^\(/) || trim(after[a]) == trim(before[a])) {
                    print t ": argument " a " has no cast: " out
                    missing++
                }
            }
        }
        written = 0
        for (t in original_of)
            if (t in translated_of)
                written += casts_in(translated_of[t]) - casts_in(original_of[t])
        print "needed casts: " needed ", unneeded: " written - (needed - missing)
        if (missing > 0) exit 1
        if (written - needed > needed) { print "more unneeded casts than needed ones"; exit 1 }
    }
' listed.txt in.c kr.c > check.log 2>&1 || fail "the listed arguments carry their casts" check.log kr.c
cat check.log

# (c) The floating-point cases, run.
gcc -std=c99 -DWITH_FLOATING -o original in.c > gcc-original.log 2>&1 || fail "gcc builds the fixture" gcc-original.log
./original > reference.txt || fail "the fixture runs"
gcc -std=gnu89 -w -DWITH_FLOATING -o translated kr.c > gcc-translated.log 2>&1 ||
    fail "gcc -std=gnu89 builds the translation" gcc-translated.log kr.c
./translated > translated.txt || fail "the translation runs"
if ! cmp -s reference.txt translated.txt; then
    diff -u reference.txt translated.txt
    fail "the translation prints what the original prints"
fi
echo "ok"
