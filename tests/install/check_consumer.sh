#!/bin/sh
# Builds a project against the installed CMake package, as a user of vorn
# does: installs this build into a scratch prefix and moves it (the package
# must find itself), then configures consumer/ out of its source tree with
# each generator there is (Unix Makefiles, Ninja when installed) and checks:
#
# - vorn_translate gives the absolute paths of the translations in the order
#   of SOURCES, each named after its source, in OUTPUT_DIR when given;
# - each translation is what vorn writes for that source, with quoted
#   includes found beside it, also from a subdirectory, and in the include
#   directories of the TARGET named;
# - a second build does nothing; after an edit only that source is redone,
#   and so is each translation whose inlined header was edited (vorn must
#   write dependency files);
# - the Makefiles run is configured as a cross build for a 16-bit target,
#   which must still accept the 64-bit host tool; one more Makefiles run
#   builds in the source tree itself;
# - wrong calls of vorn_translate stop the configuration with a message.
#
#   check_consumer.sh VORN CMAKE BUILD_DIR CONSUMER_DIR
set -u
cmake=$2
build=$(cd "$3" && pwd) || exit 1
consumer=$(cd "$4" && pwd) || exit 1
checks_name=consumer
. "$(dirname "$0")/../support/checks.sh"

if ! "$cmake" --install "$build" --prefix "$work/installed" > install.log 2>&1; then
    cat install.log
    echo "FAILED: cmake --install"
    exit 1
fi
mv "$work/installed" "$work/moved" || exit 1
prefix=$work/moved

check "vorn --help lists --depfile" sh -c '"$1" --help | grep -q -- --depfile' sh "$vorn"

# same_translation OUTPUT DIR WORD...: OUTPUT is what vorn writes when run
# in DIR with the WORDs.
same_translation() {
    output=$1
    dir=$2
    shift 2
    (cd "$dir" && "$vorn" "$@" "$work/expected.c") > /dev/null || return 1
    cmp -s "$output" "$work/expected.c"
}

builds() { # build directory, then the log's name
    "$cmake" --build "$1" > "$2" 2>&1 || { cat "$2"; return 1; }
}

# consumer_build TAG GENERATOR apart|in-source CMAKE-ARGUMENT...
consumer_build() {
    tag=$1
    generator=$2
    src=$work/src-$tag
    bin=$work/build-$tag
    [ "$3" = in-source ] && bin=$src
    shift 3
    cp -R "$consumer" "$src" || return
    if ! "$cmake" -S "$src" -B "$bin" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" "$@" \
        > "$tag-configure.log" 2>&1; then
        cat "$tag-configure.log"
        echo "FAILED: $tag: configure"
        failures=$((failures + 1))
        return
    fi
    check "$tag: builds" builds "$bin" "$tag-1.log"

    printf '%s\n' "$bin/alpha_kr.c" "$bin/beta_kr.c" "$bin/inlined/gamma_kr.c" > "$tag-outputs.txt"
    check "$tag: OUT_VAR lists the outputs in order" cmp -s "$tag-outputs.txt" "$bin/outputs.txt"
    check "$tag: OUT_VAR in a subdirectory" [ "$(cat "$bin/sub/outputs.txt")" = "$bin/sub/delta_kr.c" ]
    check "$tag: vorn_WRITES_DEPFILE is TRUE" [ "$(cat "$bin/writes_depfile.txt")" = TRUE ]
    check "$tag: alpha.c translated" same_translation "$bin/alpha_kr.c" "$src" "$src/alpha.c"
    check "$tag: src/beta.c translated" same_translation "$bin/beta_kr.c" "$src/src" "$src/src/beta.c"
    check "$tag: gamma.c translated with its OPTIONS" \
        same_translation "$bin/inlined/gamma_kr.c" "$src" -il -t "$src/gamma.c"
    check "$tag: sub/delta.c translated beside local.h" \
        same_translation "$bin/sub/delta_kr.c" "$src/sub" -il "$src/sub/delta.c"
    check "$tag: epsilon.c translated with the include directories of its TARGET" \
        same_translation "$bin/strict/epsilon_kr.c" "$src" --strict --include-dir "$src/inc" "$src/epsilon.c"
    check "$tag: ... which give the prototype in inc/config.h" grep -q 'seek((long)0)' "$bin/strict/epsilon_kr.c"

    check "$tag: a second build" builds "$bin" "$tag-2.log"
    check "$tag: ... translates nothing" sh -c '! grep -q Translating "$1"' sh "$tag-2.log"

    echo 'int more(void);' >> "$src/alpha.c"
    check "$tag: a build after an edit" builds "$bin" "$tag-3.log"
    check "$tag: ... translates the edited source" grep -q 'Translating alpha.c' "$tag-3.log"
    check "$tag: ... and no other" [ "$(grep -c Translating "$tag-3.log")" = 1 ]
    check "$tag: ... anew" same_translation "$bin/alpha_kr.c" "$src" "$src/alpha.c"

    echo '#define MORE 1' >> "$src/defs.h"
    echo '#define MORE 2' >> "$src/sub/local.h"
    check "$tag: a build after editing inlined headers" builds "$bin" "$tag-4.log"
    check "$tag: ... translates gamma.c again" grep -q 'Translating gamma.c' "$tag-4.log"
    check "$tag: ... translates delta.c again" grep -q 'Translating delta.c' "$tag-4.log"
    check "$tag: ... and no other" [ "$(grep -c Translating "$tag-4.log")" = 2 ]
    check "$tag: gamma.c has the new defs.h" \
        same_translation "$bin/inlined/gamma_kr.c" "$src" -il -t "$src/gamma.c"
    check "$tag: delta.c has the new local.h" \
        same_translation "$bin/sub/delta_kr.c" "$src/sub" -il "$src/sub/delta.c"
    check "$tag: one more build" builds "$bin" "$tag-5.log"
    check "$tag: ... translates nothing" sh -c '! grep -q Translating "$1"' sh "$tag-5.log"
}

consumer_build make "Unix Makefiles" apart -DCMAKE_SYSTEM_NAME=Generic -DCMAKE_SIZEOF_VOID_P=2
consumer_build in-source "Unix Makefiles" in-source
if command -v ninja > /dev/null 2>&1; then
    consumer_build ninja Ninja apart
fi

# Wrong calls: each line holds the arguments and a part of the message.
mkdir -p bad/sub && touch bad/a.c bad/sub/a.c
while IFS='|' read -r arguments message; do
    cat > bad/CMakeLists.txt <<PROJECT
cmake_minimum_required(VERSION 3.20)
project(bad LANGUAGES NONE)
find_package(vorn REQUIRED)
vorn_translate(out $arguments)
PROJECT
    rm -rf bad-build
    "$cmake" -S bad -B bad-build -DCMAKE_PREFIX_PATH="$prefix" > bad.log 2>&1
    status=$?
    check "vorn_translate($arguments) stops the configuration" [ "$status" != 0 ]
    check "... saying: $message" grep -qF -- "$message" bad.log
done <<CASES
SOURCES a.c OPTIONS -x|"-x" is not an option of vorn
SOURCES a.c OPTIONS outfile.c|"outfile.c" is not an option of vorn
SOURCES a.c sub/a.c|two SOURCES would both be translated
OPTIONS -e|no SOURCES given
STYLE old SOURCES a.c|unexpected arguments: STYLE;old
CASES
finish
