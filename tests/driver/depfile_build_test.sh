#!/bin/sh
# Builds translations made with -il through make (the dependency files read
# with -include) and through ninja (depfile =), each when installed, and
# checks that the build redoes a translation after an edit of a header it
# inlined, also one under a name with a blank, '#' and '$', and only that
# one; does nothing when nothing changed; and goes on when a header is
# deleted together with its #include line.
#
#   depfile_build_test.sh VORN
set -u
checks_name=depfile-build
. "$(dirname "$0")/../support/checks.sh"

# Every run of vorn leaves its input's name in runs.txt.
cat > run-vorn <<SCRIPT
#!/bin/sh
for word in "\$@"; do last=\$before; before=\$word; done
printf '%s\n' "\$last" >> "$work/runs.txt"
exec "$vorn" "\$@"
SCRIPT
chmod +x run-vorn

# make_project DIR: two sources sharing defs.h; main.c also inlines a header
# whose name make and ninja must read escaped.
make_project() {
    mkdir -p "$1/odd dir" && cd "$1" || return 1
    printf '#define N 1\n' > defs.h
    printf '#define M 2\n' > "odd dir/m#1\$.h"
    printf '%s\n' '#include "defs.h"' '#include "odd dir/m#1$.h"' '#include <stdio.h>' \
        'int main(void) { return N + M; }' > main.c
    printf '%s\n' '#include "defs.h"' 'int util(void) { return N; }' > util.c
    # Sources older than anything built, so that a fresh translation is
    # newer than they are even where the clock is coarse.
    touch -t 200001010000 defs.h "odd dir/m#1\$.h" main.c util.c
    cd "$work" || return 1
}

# build TOOL DIR: runs the build, leaving in runs.txt what vorn translated.
build() {
    : > runs.txt
    if [ "$1" = make ]; then
        make -C "$2" > build.log 2>&1
    else
        ninja -C "$2" > build.log 2>&1
    fi || { cat build.log; return 1; }
}
translated() { # the sources translated by the last build, in sorted order
    [ "$(sort runs.txt | tr '\n' ' ')" = "$1" ]
}
# edit FILE DIR: makes FILE the one file in DIR newer than the
# translations, even where the clock is coarse.
edit() {
    find "$2" -type f ! -name '.ninja*' -exec touch -t 200001010000 {} +
    touch -t 200101010000 "$2"/*_kr.c
    touch "$2/$1"
}

check_builds() { # tool, directory
    check "$1: the first build" build "$1" "$2"
    check "$1: ... translates both sources" translated "main.c util.c "
    check "$1: ... with the headers inlined" grep -qx '#define M 2' "$2/main_kr.c"
    check "$1: a second build" build "$1" "$2"
    check "$1: ... translates nothing" translated ""
    edit defs.h "$2"
    check "$1: a build after an edit of defs.h" build "$1" "$2"
    check "$1: ... translates both sources" translated "main.c util.c "
    edit "odd dir/m#1\$.h" "$2"
    check "$1: a build after an edit of odd dir/m#1\$.h" build "$1" "$2"
    check "$1: ... translates main.c alone" translated "main.c "
    check "$1: a build after that" build "$1" "$2"
    check "$1: ... translates nothing" translated ""
    printf '%s\n' '#include "defs.h"' 'int main(void) { return N; }' > "$2/main.c"
    rm "$2/odd dir/m#1\$.h"
    edit main.c "$2"
    check "$1: a build after deleting a header and its #include" build "$1" "$2"
    check "$1: ... translates main.c alone" translated "main.c "
    check "$1: a build after that" build "$1" "$2"
    check "$1: ... translates nothing" translated ""
}

if command -v make > /dev/null 2>&1; then
    make_project with-make
    cat > with-make/Makefile <<MAKEFILE
translations := main_kr.c util_kr.c
all: \$(translations)
%_kr.c: %.c
	"$work/run-vorn" -il --depfile \$*_kr.d \$< \$@
-include \$(translations:.c=.d)
MAKEFILE
    check_builds make with-make
else
    echo "note: make is not installed, its build is not checked"
fi

if command -v ninja > /dev/null 2>&1; then
    make_project with-ninja
    cat > with-ninja/build.ninja <<NINJA
rule vorn
  command = "$work/run-vorn" -il --depfile \$out.d \$in \$out
  depfile = \$out.d
  deps = gcc
build main_kr.c: vorn main.c
build util_kr.c: vorn util.c
NINJA
    check_builds ninja with-ninja
else
    echo "note: ninja is not installed, its build is not checked"
fi

finish
