#!/bin/sh
# Makes sure that the packages tests/packages lists for the groups named are
# there, installing the missing ones where it can:
#
#   install_packages.sh [--check] GROUP...      (GROUP: suite, ci)
#
# As root on a machine with apt-get, the missing packages are installed
# (apt-get update first); otherwise, and always with --check, they are named
# with the command that installs them. With bcc missing, as a user:
#   missing: bcc (not installed)
#   install with: apt-get install bcc (tests/run does so when run as root)
# Exits 0 when everything is there (after installing), 1 when not.
set -u
list=$(dirname "$0")/../packages
check_only=no
if [ "${1:-}" = --check ]; then
    check_only=yes
    shift
fi
if [ $# -eq 0 ]; then
    echo "usage: install_packages.sh [--check] GROUP..."
    exit 1
fi

has_dpkg=no
command -v dpkg-query > /dev/null 2>&1 && has_dpkg=yes

is_one_of() { # word, then the words it may be
    word=$1
    shift
    for candidate; do
        [ "$word" = "$candidate" ] && return 0
    done
    return 1
}

# One line for each package of the groups that is not there: its name, then
# "absent" when dpkg does not have it installed, or "path" and its program
# when that program is not on the PATH. Without dpkg only programs are
# looked for.
find_missing() {
    while read -r package program group rest; do
        case $package in '' | '#'*) continue ;; esac
        is_one_of "$group" "$@" || continue
        if [ "$has_dpkg" = yes ] &&
            [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2> /dev/null)" != installed ]; then
            echo "$package absent"
        elif [ "$program" != - ] && ! command -v "$program" > /dev/null 2>&1; then
            echo "$package path $program"
        fi
    done < "$list"
}

# The names of the packages in $missing that apt-get can install.
installable() {
    echo "$missing" | awk '$2 == "absent" { printf "%s%s", sep, $1; sep = " " }'
}

missing=$(find_missing "$@")
absent=$(installable)
if [ -n "$absent" ] && [ "$check_only" = no ] && [ "$(id -u)" = 0 ] &&
    command -v apt-get > /dev/null 2>&1; then
    echo "installing: $absent"
    export DEBIAN_FRONTEND=noninteractive
    # The words of $absent are package names: split on purpose.
    # shellcheck disable=SC2086
    apt-get update && apt-get install -y --no-install-recommends $absent || exit 1
    missing=$(find_missing "$@")
    absent=$(installable)
fi
[ -z "$missing" ] && exit 0

echo "$missing" | awk -v dpkg="$has_dpkg" '
    $2 == "absent" { print "missing: " $1 " (not installed)" }
    $2 == "path" { print "missing: " $1 " (" (dpkg == "yes" ? "installed, but " : "") $3 " is not on the PATH)" }'
if [ -n "$absent" ]; then
    echo "install with: apt-get install $absent (tests/run does so when run as root)"
elif [ "$has_dpkg" = no ]; then
    echo "install them under this system's names; without dpkg only programs were looked for (tests/packages lists the libraries too)"
fi
exit 1
