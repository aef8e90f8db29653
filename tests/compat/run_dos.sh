#!/bin/sh
# Runs an MS-DOS program in DOSBox without a display or sound and keeps what
# it prints:
#
#   run_dos.sh PROGRAM.COM OUTPUT [LOG]
#
# The program's folder becomes drive C:, the program runs there with its
# standard output sent to a file, and that file, with the carriage returns of
# its line ends dropped, becomes OUTPUT. DOSBox's own messages go to LOG
# (default: standard output). The name of the program must be a DOS name
# (eight characters, three for the extension). Exits 0 when DOSBox ran the
# program and ended within a minute, 1 otherwise.
set -u
if [ $# -lt 2 ]; then
    echo "usage: run_dos.sh PROGRAM.COM OUTPUT [LOG]"
    exit 1
fi
program_dir=$(cd "$(dirname "$1")" && pwd) || exit 1
program=$(basename "$1")
output=$2
log=${3:-/dev/stdout}

home=$(mktemp -d "${TMPDIR:-/tmp}/vorn-dosbox.XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT
rm -f "$program_dir/OUT.TXT"
cat > "$home/dosbox.conf" <<CONF || exit 1
[sdl]
output=surface
[mixer]
nosound=true
[dosbox]
memsize=4
[cpu]
cycles=max
[autoexec]
mount c "$program_dir"
c:
$program > OUT.TXT
exit
CONF
# DOSBox keeps its settings under HOME: a scratch one leaves the user's alone.
if ! HOME=$home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 60 dosbox -conf "$home/dosbox.conf" -noconsole -exit > "$log" 2>&1; then
    echo "DOSBox did not run $program to its end"
    exit 1
fi
if [ ! -f "$program_dir/OUT.TXT" ]; then
    echo "$program wrote no output"
    exit 1
fi
tr -d '\r' < "$program_dir/OUT.TXT" > "$output"
