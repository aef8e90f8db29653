# Shared by the shell tests, sourced after setting checks_name:
#
#   checks_name=system; . "$(dirname "$0")/../support/checks.sh"
#
# Takes the caller's $1, when given, as the path of the built vorn (made
# absolute in $vorn), moves into a scratch folder that is removed at exit,
# pins the environment the way the end-to-end cases do, and gives check(),
# which runs a command and names it when it fails, and finish(), which ends
# the script with the count of failed checks.
if [ $# -gt 0 ]; then
    vorn=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-$checks_name.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export SOURCE_DATE_EPOCH=668164024
unset INCLUDE

failures=0
check() { # name, then a command that must succeed
    name=$1
    shift
    if ! "$@"; then
        echo "FAILED: $name"
        failures=$((failures + 1))
    fi
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}
