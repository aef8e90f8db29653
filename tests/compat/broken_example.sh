#!/bin/sh
# Shows that the example build can fail: it runs examples/tally/build_dos.sh
# through a vorn that changes a word of every translation afterwards, which
# compiles but changes what TALLY.COM prints, and passes only when the build
# fails at the comparison with expected.txt.
#
#   broken_example.sh VORN path/to/build_dos.sh
#
# Exits 77 (a skip) when the build itself is skipped.
set -u
vorn=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
script=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/vorn-broken-example.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# The wrapper translates, then spoils the output file (the last word).
cat > "$work/vorn" <<WRAPPER || exit 1
#!/bin/sh
"$vorn" "\$@" || exit \$?
for output; do :; done
sed 's/pupils\\\\n/people\\\\n/' "\$output" > "\$output.tmp" && mv "\$output.tmp" "\$output"
WRAPPER
chmod +x "$work/vorn" || exit 1

VORN=$work/vorn sh "$script" > "$work/build.log" 2>&1
status=$?
expected="FAIL: TALLY.COM prints expected.txt"
if [ "$status" = 77 ]; then
    cat "$work/build.log"
    exit 77
fi
if [ "$status" = 0 ]; then
    echo "a spoilt translation passed the example build"
    exit 1
fi
if ! grep -qxF "$expected" "$work/build.log"; then
    echo "the example build failed, but not with: $expected"
    cat "$work/build.log"
    exit 1
fi
echo "a spoilt translation was caught: $expected"
