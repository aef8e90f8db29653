#!/bin/sh
# Strict mode leaves nothing that a second run would convert: its output,
# translated again with the same options, comes back unchanged but for a
# second header comment. Checked on every case, of every part of the tests,
# and every compat program that is translated with --strict, what they
# leave with a warning included. (The tables of the unit tests check the
# same on each of their rows: see strict.h.)
#
#   idempotence_test.sh VORN
checks_name=idempotence
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/checks.sh"
header='/* ANSI to K&R translation by VORN v1.08, by Tavrel */'

# The option words of a list of command-line words, one per line.
options_of() {
    grep -- '^-' "$1" | tr '\n' ' '
}

# Translates FILE of FOLDER twice with the options that follow.
second_run_changes_nothing() {
    folder=$1
    file=$2
    shift 2
    rm -rf run && mkdir run && cp -R "$folder"/. run/ || return 1
    (
        cd run &&
            "$vorn" "$@" "$file" first.c > /dev/null &&
            "$vorn" "$@" first.c second.c > /dev/null &&
            { echo "$header"; cat first.c; } > expected.c &&
            diff -u expected.c second.c
    )
}

for case_dir in "$here"/../*/cases/*/; do
    grep -qx -- '--strict' "$case_dir/args" 2> /dev/null || continue
    # Line markers name the lines of the file translated: those of a second
    # run name the first translation's.
    grep -qx -- '--line-markers' "$case_dir/args" && continue
    # shellcheck disable=SC2046
    check "case $(basename "$(dirname "$(dirname "$case_dir")")")/$(basename "$case_dir")" second_run_changes_nothing "$case_dir" input.c $(options_of "$case_dir/args")
done
for args in "$here"/../compat/programs/*.args; do
    grep -qx -- '--strict' "$args" || continue
    program=$(basename "$args" .args).c
    # shellcheck disable=SC2046
    check "compat $program" second_run_changes_nothing "$here/../compat/programs" "$program" $(options_of "$args")
done
finish
