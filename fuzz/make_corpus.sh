#!/bin/sh
# Writes the fuzzer's seed corpus into OUTDIR from the test fixtures: every
# case input, every compatibility program and header, and the examples.
#
#   make_corpus.sh OUTDIR
#
# A seed is one option byte (see fuzz_translate.cpp) and the source. Each
# source gives a seed with the options its case's args ask for, and one more
# with include inlining through the command line. When a case folder holds a
# header, it follows the source after "\f\f" and stands for fuzz.h. Seeds are
# named by their content, so running this again adds nothing twice.
set -eu
out=$1
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"

# The option byte for the words in an args file.
option_byte()
{
    byte=0
    if [ -f "$1" ]; then
        while IFS= read -r word || [ -n "$word" ]; do
            case $word in
            -[eE]) byte=$((byte | 1)) ;;
            -[iI]) byte=$((byte | 2)) ;;
            -[iI][lL]) byte=$((byte | 6)) ;;
            -[tT]) byte=$((byte | 8)) ;;
            -[vV]) byte=$((byte | 16)) ;;
            esac
        done < "$1"
    fi
    echo "$byte"
}

# seed BYTE SOURCE [HEADER]
seed()
{
    tmp="$out/.seed.$$"
    printf "\\$(printf '%03o' "$1")" > "$tmp"
    cat "$2" >> "$tmp"
    if [ $# -ge 3 ] && [ -n "$3" ]; then
        printf '\f\f' >> "$tmp"
        cat "$3" >> "$tmp"
    fi
    name=$(sha1sum < "$tmp" | cut -c1-40)
    mv "$tmp" "$out/$name"
}

for input in "$root"/tests/*/cases/*/input.c; do
    [ -f "$input" ] || continue
    dir=$(dirname "$input")
    header=$(ls "$dir"/*.h 2>/dev/null | head -n 1 || true)
    seed "$(option_byte "$dir/args")" "$input" "$header"
    seed 34 "$input" "$header"
done
for source in "$root"/tests/compat/programs/*.c "$root"/tests/compat/programs/*.h "$root"/examples/*.c; do
    [ -f "$source" ] || continue
    seed 0 "$source"
    seed 34 "$source"
done
echo "seed corpus: $(ls "$out" | wc -l) files in $out"
