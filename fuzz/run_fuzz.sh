#!/bin/sh
# Builds the libFuzzer target in its own build folder and runs it for a
# bounded time over the seed corpus and the kept regression inputs.
#
#   fuzz/run_fuzz.sh SECONDS
#
# Fails on any crash, leak, timeout or sanitizer report; the input that
# caused it is left in build-fuzz/artifacts/. The corpus grows in
# build-fuzz/corpus/ from one run to the next. VORN_FUZZ_BUILD names another
# build folder.
set -eu
seconds=${1:?usage: fuzz/run_fuzz.sh SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VORN_FUZZ_BUILD:-$root/build-fuzz}

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DVORN_FUZZ=ON -DVORN_TESTS=OFF > /dev/null
cmake --build "$build" --target vorn_fuzz

corpus=$build/corpus
artifacts=$build/artifacts
scratch=$build/tmp
mkdir -p "$corpus" "$artifacts" "$scratch"
rm -f "$artifacts"/*
sh "$root/fuzz/make_corpus.sh" "$corpus"

set -- "$corpus"
[ -d "$root/fuzz/regressions" ] && set -- "$@" "$root/fuzz/regressions"

# The target makes its scratch folder under TMPDIR and removes it at exit.
status=0
TMPDIR=$scratch "$build/vorn_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$@" || status=$?

if [ "$status" != 0 ] || [ -n "$(ls "$artifacts")" ]; then
    echo "fuzzing failed (exit $status); inputs kept in $artifacts:"
    ls -l "$artifacts"
    exit 1
fi
echo "fuzzing: ${seconds}s, no finding; corpus $(ls "$corpus" | wc -l) files"
