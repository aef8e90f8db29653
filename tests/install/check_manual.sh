#!/bin/sh
# Checks the manual page doc/vorn.1 and keeps it and the README in step with
# the program: the page formats without a warning from groff (or mandoc, when
# installed), NAME reads "vorn \- ...", every option that --help prints has
# its own entry in the page's lists and a row in the README's usage table,
# every diagnostic the translation can report (strict mode's warnings
# included) is explained, and the page carries the program's version.
#
#   check_manual.sh VORN SOURCE_DIR
set -u
source_dir=$(cd "$2" && pwd) || exit 1
page=$source_dir/doc/vorn.1
readme=$source_dir/README.md
checks_name=manual
. "$(dirname "$0")/../support/checks.sh"

if ! command -v groff > /dev/null 2>&1; then
    echo "FAILED: groff is not installed (apt-get install groff-base)"
    exit 1
fi
# groff exits 0 even after a warning: what it prints is the verdict.
groff -man -ww -z "$page" > groff.txt 2>&1
check "groff -man -ww prints nothing" [ ! -s groff.txt ]
cat groff.txt
if command -v mandoc > /dev/null 2>&1; then
    mandoc -Tlint "$page" > mandoc.txt 2>&1
    check "mandoc -Tlint prints nothing" [ ! -s mandoc.txt ]
    cat mandoc.txt
fi

name_line=$(awk '/^\.SH NAME/ { getline; print; exit }' "$page")
names_vorn() { case $1 in 'vorn \- '?*) return 0 ;; esac; return 1; }
check "NAME reads 'vorn \\- ...'" names_vorn "$name_line"

# The tags of the page's .TP entries, first word only, as roff writes them.
awk 'previous ~ /^\.T[PQ]/ && $1 ~ /^\.B[IR]?$/ { print $2 } { previous = $0 }' "$page" > tags.txt

# The options: every word of the help text that starts with a hyphen, plus the
# two that the classic help text does not list.
"$vorn" --help > help.txt
{
    grep -oE '(^|[[ ])--?[A-Za-z][A-Za-z-]*' help.txt | sed 's/^[[ ]//'
    echo --help
    echo --version
} | sort -u > options.txt
check "--help names options" [ "$(wc -l < options.txt)" -ge 7 ]
while read -r option; do
    roff=$(printf '%s\n' "$option" | sed 's/-/\\-/g')
    check "the manual page has an entry for $option" grep -qxF -- "$roff" tags.txt
    check "the README's usage table has a row for $option" grep -qE -- "^\\| \`$option(\`| )" "$readme"
done < options.txt

# The diagnostics: each message given to report_error or report_warning in
# the sources is explained in the page, as a reader sees it. A message that
# goes on with a quoted name ("Can't read file \"" + name) is matched up to
# its quote.
groff -man -Tascii -P-cbou -rLL=300n "$page" > page.txt 2> /dev/null
grep -rhoE 'report_(error|warning)\([a-z_]+, [a-z_]+, "[^"]+"' "$source_dir/src" |
    sed -E 's/.*"([^"]+)"$/\1/; s/\\$//' | sort -u > messages.txt
check "the sources have diagnostics" [ "$(wc -l < messages.txt)" -ge 5 ]
while read -r message; do
    check "the manual page explains \"$message\"" grep -qF -- "$message" page.txt
done < messages.txt

# The warnings of strict mode's stage: the text given to warn(...) or
# warn_on_line(...) or warn_at(...) under src/structure, read as one statement up to its ";"
# since some are built over several lines. Each literal piece of it is
# looked for in the page, so that a warning naming a parameter or a macro
# ("String literal beside macro " + name + " not joined") is checked on both
# sides of the name.
awk '
    /^[[:space:]]*\/\// { next }
    /(\.|->|^[[:space:]]*)warn(_on_line|_at)?\(/ && !/void warn/ { statement = ""; open = 1 }
    open { statement = statement $0; if ($0 ~ /;/) { print statement; open = 0 } }
' $(find "$source_dir"/src/structure -name "*.cpp" -o -name "*.h") | grep -oE '"([^"\\]|\\.)*"' | sed -E 's/^"[[:space:]]*//; s/[[:space:]]*"$//' |
    grep -v '^$' | sort -u > strict_messages.txt
check "the structure stage has warnings" [ "$(wc -l < strict_messages.txt)" -ge 10 ]
while read -r message; do
    check "the manual page explains strict mode's \"$message\"" grep -qF -- "$message" page.txt
done < strict_messages.txt

version=$("$vorn" --version | sed -n 's/^VORN v\([0-9.]*\),.*/\1/p')
check "the page is for version $version" grep -qE "^\\.TH VORN 1 .*\"VORN $version\"" "$page"
finish
