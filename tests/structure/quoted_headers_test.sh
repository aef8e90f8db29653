#!/bin/sh
# Strict mode finds the "quoted" headers it reads as a C compiler does,
# whatever the working directory: beside the file that names them first,
# then in the directories of --include-dir, never in the working directory.
# A file translated from its own directory, from the one above, from a
# third one and by absolute names gives the same translation and the same
# warnings (but for the input's name in them), and a header not found is
# named once.
#
#   quoted_headers_test.sh VORN
checks_name=quoted-headers
. "$(dirname "$0")/../support/checks.sh"

mkdir -p proj/src/sub proj/inc proj/out elsewhere
cat > proj/src/a.c <<'EOF'
#include "a.h"
#include "cfg.h"
#include "missing.h"
#include "missing.h"
void g(int n)
{
    put(n);
    deep(n);
    conf(n);
}
EOF
printf '#include "sub/b.h"\nvoid put(long v);\n' > proj/src/a.h
printf '#include "deep.h"\n' > proj/src/sub/b.h
printf 'void deep(double d);\n' > proj/src/sub/deep.h
printf 'void conf(unsigned long u);\n' > proj/inc/cfg.h
# Headers of the same names in the working directory are not the ones meant.
printf 'void put(char c);\n' > proj/a.h
printf 'void conf(char c);\n' > proj/cfg.h
cp proj/a.h proj/cfg.h elsewhere/

cat > with_dir.c <<'EOF'
/* ANSI to K&R translation by VORN v1.08, by Tavrel */
#include "a.h"
#include "cfg.h"
#include "missing.h"
#include "missing.h"
int g( n )
int n;
{
    put((long)n);
    deep((double)n);
    conf((unsigned long)n);
}
EOF
sed 's/conf((unsigned long)n)/conf(n)/' with_dir.c > without_dir.c
missing='WARNING: Include file "missing.h" not found: its declarations are unknown'
cfg_missing='WARNING: Include file "cfg.h" not found: its declarations are unknown'

# translates EXPECTED DIR OUTPUT WORD...: vorn run in DIR with the WORDs
# writes OUTPUT as EXPECTED, naming missing.h once (and cfg.h once when
# EXPECTED is without_dir.c).
translates() {
    expected=$1
    dir=$2
    output=$3
    shift 3
    (cd "$dir" && "$vorn" "$@") > messages.txt 2>&1 || { cat messages.txt; return 1; }
    cmp -s "$output" "$expected" || { diff -u "$expected" "$output"; return 1; }
    [ "$(grep -c "$missing" messages.txt)" = 1 ] || { cat messages.txt; return 1; }
    cfg=$(grep -c "$cfg_missing" messages.txt)
    if [ "$expected" = "$work/without_dir.c" ]; then [ "$cfg" = 1 ]; else [ "$cfg" = 0 ]; fi ||
        { cat messages.txt; return 1; }
}

check "from its own directory" translates "$work/without_dir.c" proj/src "$work/o1.c" --strict a.c "$work/o1.c"
check "from the directory above" translates "$work/without_dir.c" proj proj/out/a.c --strict src/a.c out/a.c
check "from another directory, by absolute names" translates "$work/without_dir.c" elsewhere "$work/o2.c" \
    --strict "$work/proj/src/a.c" "$work/o2.c"
check "with --include-dir, from its own directory" translates "$work/with_dir.c" proj/src "$work/o3.c" \
    --strict --include-dir ../inc a.c "$work/o3.c"
check "with --include-dir=, from the directory above" translates "$work/with_dir.c" proj proj/out/b.c \
    --strict --include-dir=inc src/a.c out/b.c
check "with --include-dir given twice, from another directory" translates "$work/with_dir.c" elsewhere \
    "$work/o4.c" --strict --include-dir "$work/none" --include-dir "$work/proj/inc" "$work/proj/src/a.c" \
    "$work/o4.c"
check "--include-dir without a name is refused" sh -c '! "$1" --strict proj/src/a.c o5.c --include-dir > /dev/null' sh "$vorn"
finish
