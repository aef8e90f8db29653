#!/bin/sh
# The README's test command with a tool missing: a test skipped for it must
# be named with its reason, and the run must not end as a success.
#
#   check_skips.sh VORN
#
# VORN is the program in an already built tree; tests/run runs there (its
# configuring and building find nothing to do) and picks two compat tests
# that need bcc. With a PATH lacking bcc: tests/run stops before building,
# naming bcc; with --no-setup it runs them, and they are skipped: the run
# ends with "NOT a full run", the count and "bcc is not installed", and
# exits 2. With the full PATH the same two run and pass, and it exits 0.
# (Run as root, the set-up installs first what else the suite lacks, as
# tests/run always does.)
set -u
checks_name=skips
run=$(cd "$(dirname "$0")/.." && pwd)/run
. "$(dirname "$0")/../support/checks.sh"
build=$(dirname "$vorn")
pick='^compat/(example_tally|ledger)$'

# Every program on the PATH but bcc, the first of each name, linked here.
mkdir bin || exit 1
old_ifs=$IFS
IFS=:
for dir in $PATH; do
    for program in "$dir"/*; do
        name=${program##*/}
        if [ "$name" != bcc ] && [ -f "$program" ] && [ -x "$program" ] && [ ! -e "bin/$name" ]; then
            ln -s "$program" "bin/$name"
        fi
    done
done
IFS=$old_ifs

without_bcc() { # the log, then the words of tests/run
    log=$1
    shift
    PATH=$work/bin "$run" --build-dir "$build" "$@" > "$log" 2>&1
}
ends_with() { # log, exit status, status wanted, last line wanted (grep -x)
    [ "$2" = "$3" ] || { echo "exit status $2, not $3"; cat "$1"; return 1; }
    tail -n 1 "$1" | grep -qx "$4" || { echo "last line is not $4"; cat "$1"; return 1; }
}

check "bcc is not on the trimmed PATH" test ! -e bin/bcc

without_bcc setup.log -- -R "$pick"
status=$?
check "the set-up stops, naming bcc" ends_with setup.log "$status" 1 "tests/run: stopped before building: .*"
check "... before configuring" sh -c '! grep -q -e "Configuring done" -e "Test project" setup.log'
check "... with the reason" grep -qx "missing: bcc (installed, but bcc is not on the PATH)" setup.log

without_bcc skipped.log --no-setup -- -R "$pick"
status=$?
check "the skipped run ends as not a full run" \
    ends_with skipped.log "$status" 2 "tests/run: NOT a full run: 2 of 2 tests skipped (2: bcc is not installed)"
check "... naming the tests skipped" \
    grep -qx "skipped: compat/[a-z_]*, compat/[a-z_]* (bcc is not installed)" skipped.log
check "... and never as a success" sh -c '! grep -q "ran and passed" skipped.log'

"$run" --no-setup --build-dir "$build" -- -R "$pick" > full.log 2>&1
status=$?
check "with bcc the same tests run and pass" \
    ends_with full.log "$status" 0 "tests/run: all 2 tests ran and passed .*"
finish
