#!/bin/sh
# Random programs keep their meaning: csmith generates C programs that print
# a checksum of their state; each is translated and built again, and must
# print the same checksum.
#
#   csmith_test.sh VORN FIRST_SEED COUNT
#
# In strict mode every translation must build with gcc -std=gnu89 and print
# the original's checksum. In classic mode a translation may fail to build
# (an initialised local aggregate made static with an initialiser that is no
# constant is a known limit), but one that builds must print the same.
# A program that does not finish within the time limit in its original form
# is passed over. Exits 77 (a skip for CTest) without csmith, its headers or
# gcc.
set -u
first=$2
count=$3
checks_name=csmith
. "$(dirname "$0")/../support/checks.sh"

include=/usr/include/csmith
if ! command -v csmith > /dev/null 2>&1 || ! command -v gcc > /dev/null 2>&1 || [ ! -f "$include/csmith.h" ]; then
    echo "SKIP: csmith, its headers (libcsmith-dev) or gcc is not installed"
    exit 77
fi

build() { # source, program
    gcc -std=gnu89 -w -O1 -I"$include" -o "$2" "$1" > /dev/null 2>&1
}

seed=$first
last=$((first + count - 1))
while [ "$seed" -le "$last" ]; do
    csmith --seed "$seed" -o "p$seed.c" > /dev/null 2>&1 || { echo "csmith failed for seed $seed"; exit 1; }
    if ! gcc -w -O1 -I"$include" -o "p$seed" "p$seed.c" > /dev/null 2>&1 ||
        ! timeout 10 "./p$seed" > "p$seed.txt" 2> /dev/null; then
        echo "seed $seed: the original does not build or finish; passed over"
        seed=$((seed + 1))
        continue
    fi
    "$vorn" --strict "p$seed.c" "s$seed.c" > /dev/null
    check "seed $seed: strict translation builds" build "s$seed.c" "s$seed"
    if [ -x "s$seed" ]; then
        timeout 10 "./s$seed" > "s$seed.txt" 2> /dev/null
        check "seed $seed: strict translation prints the checksum" cmp -s "p$seed.txt" "s$seed.txt"
    fi
    "$vorn" "p$seed.c" "c$seed.c" > /dev/null
    if build "c$seed.c" "c$seed"; then
        timeout 10 "./c$seed" > "c$seed.txt" 2> /dev/null
        check "seed $seed: classic translation prints the checksum" cmp -s "p$seed.txt" "c$seed.txt"
    fi
    seed=$((seed + 1))
done
finish
