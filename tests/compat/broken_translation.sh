#!/bin/sh
# Shows that run_compat.sh can fail: it runs the check on one program once
# for each fault below, through a vorn that breaks its own translation
# afterwards, and passes only when every run fails at the step that should
# catch the fault.
#
#   broken_translation.sh VORN path/to/ledger.c
#
#   prototype: a prototype is left in the translation, which the K&R
#              compiler must reject;
#   value:     the enumeration constant FEE of ledger.c is written with
#              another value, which compiles but must change the output;
#   joined:    two string literals are left side by side, which bcc takes
#              but gcc -Wtraditional must find.
#
# Exits 77 (a skip) when the check itself is skipped.
set -u
vorn=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
program=$2
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-broken.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# The wrapper takes vorn's words, translates, then spoils the output file
# (the last word) as BREAK says.
cat > "$work/vorn" <<WRAPPER || exit 1
#!/bin/sh
"$vorn" "\$@" || exit \$?
for output; do :; done
case "\$BREAK" in
prototype)
    echo 'int left_in_place(int count, char *name);' >> "\$output" ;;
value)
    sed 's/^#define FEE 10\$/#define FEE 12/' "\$output" > "\$output.tmp" &&
        mv "\$output.tmp" "\$output" ;;
joined)
    echo 'static char *left_unjoined = "a" "b";' >> "\$output" ;;
esac
WRAPPER
chmod +x "$work/vorn" || exit 1

failed=0
for mode in prototype value joined; do
    case $mode in
    prototype) expected="FAIL (bcc compiles the translation)" ;;
    value) expected="FAIL (the DOS program prints the reference output)" ;;
    joined) expected="FAIL (no ISO C definition or string concatenation is left)" ;;
    esac
    BREAK=$mode sh "$here/run_compat.sh" "$work/vorn" "$program" > "$work/$mode.log" 2>&1
    status=$?
    if [ "$status" = 77 ]; then
        cat "$work/$mode.log"
        exit 77
    fi
    if [ "$status" = 0 ]; then
        echo "broken translation ($mode) passed the check"
        failed=1
    elif ! grep -qF "$expected" "$work/$mode.log"; then
        echo "broken translation ($mode) failed, but not with: $expected"
        cat "$work/$mode.log"
        failed=1
    else
        echo "broken translation ($mode) caught: $(grep -F 'FAIL (' "$work/$mode.log")"
    fi
done
exit $failed
