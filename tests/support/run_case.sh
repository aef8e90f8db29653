#!/bin/sh
# Runs one end-to-end case: the built vorn over the files of a case folder.
#
#   run_case.sh VORN CASE_DIR
#
# A case folder holds input.c and what the run must give:
#   expected.stdout  what vorn prints (required)
#   expected.status  the exit code (default 0)
#   expected.c       the output file, output.c; without it the run must
#                    leave no output.c behind
#   args             the command-line words, one per line (default: input.c,
#                    then output.c when expected.c exists)
#   env              NAME=VALUE lines set for the run
# Any other file in the folder (headers to inline, say) is there for the run.
# The run happens in a scratch copy of the folder, with SOURCE_DATE_EPOCH
# pinned to 5 March 1991 09:07:04 UTC and INCLUDE unset.
set -u
vorn=$1
case_dir=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-case.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cp -R "$case_dir"/. "$work"/ || exit 1
cd "$work" || exit 1

set --
if [ -f args ]; then
    while IFS= read -r word || [ -n "$word" ]; do
        set -- "$@" "$word"
    done < args
elif [ -f expected.c ]; then
    set -- input.c output.c
else
    set -- input.c
fi

SOURCE_DATE_EPOCH=668164024
export SOURCE_DATE_EPOCH
unset INCLUDE
if [ -f env ]; then
    while IFS= read -r assignment || [ -n "$assignment" ]; do
        [ -n "$assignment" ] && export "$assignment"
    done < env
fi

"$vorn" "$@" > actual.stdout
status=$?

failed=0
expected_status=0
[ -f expected.status ] && expected_status=$(cat expected.status)
if [ "$status" != "$expected_status" ]; then
    echo "exit code: expected $expected_status, got $status"
    failed=1
fi
if ! diff -u expected.stdout actual.stdout; then
    echo "standard output differs (above)"
    failed=1
fi
if [ -f expected.c ]; then
    if [ ! -f output.c ]; then
        echo "output.c was not written"
        failed=1
    elif ! diff -u expected.c output.c; then
        echo "output.c differs (above)"
        failed=1
    fi
elif [ -e output.c ]; then
    echo "output.c was left behind"
    failed=1
fi
exit $failed
