#!/bin/sh
# The fuzzer's seed corpus, made afresh from the fixtures, and the kept
# regression inputs, run through the fuzzer's target without libFuzzer (see
# fuzz_replay.cpp): every input is translated with the passes' gates and with
# every pass looking at every line, and the two must not differ.
#
#   replay_corpus.sh FUZZ_REPLAY SOURCE_DIR
set -eu
replay=$1
root=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-replay.XXXXXX")
trap 'rm -rf "$work"' EXIT
sh "$root/fuzz/make_corpus.sh" "$work/corpus" > /dev/null
regressions=
[ -d "$root/fuzz/regressions" ] && regressions=$root/fuzz/regressions
mkdir "$work/tmp"
# The target makes its scratch folder under TMPDIR and works in it.
TMPDIR=$work/tmp "$replay" "$work"/corpus/* ${regressions:+"$regressions"/*}
