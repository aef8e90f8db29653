#!/bin/sh
# What a run leaves when it fails, is stopped, or meets odd files: the output
# name holds the old file or the whole new translation, never half of one;
# the input is never written; no temporary file stays behind.
#
#   output_safety_test.sh VORN
#
# VORN_READ_ERROR_SHIM, when set, names the library that makes read(2) fail
# part way through a file (support/read_error_shim.c).
set -u
checks_name=output-safety
. "$(dirname "$0")/../support/checks.sh"
ulimit -c 0
banner='VORN v1.08, by Tavrel'
header='/* ANSI to K&R translation by VORN v1.08, by Tavrel */'

# Runs a command bounded in time and in the size of the files it writes, for
# the runs that a faulty build would never end: one that reads its own output.
bounded() { (ulimit -f 20000; exec timeout 60 "$@"); }
# Runs vorn bounded; leaves status, stdout.txt and stderr.txt.
run_vorn() {
    bounded "$vorn" "$@" > stdout.txt 2> stderr.txt
    status=$?
}
stdout_is() { printf '%s\n' "$@" | cmp -s - stdout.txt; }
no_temporaries() { [ -z "$(find . -name '.*.vorn-*' -print)" ]; }
# The name of the signal that ended a process with exit status $1.
signal_of() { [ "$1" -gt 128 ] && kill -l "$1"; }
running() { # pid: alive and not yet a zombie
    state=$(cut -d' ' -f3 "/proc/$1/stat" 2> /dev/null) && [ "$state" != Z ]
}
# Waits while process $1 runs for out.c's temporary file to hold some text.
wait_for_temporary() {
    tries=0
    while running "$1" && [ "$tries" -lt 3000 ]; do
        for file in .out.c.vorn-*; do
            [ -s "$file" ] && return 0
        done
        sleep 0.01
        tries=$((tries + 1))
    done
    return 1
}

printf 'int x; // one\nint y;\n' > small.c
{ echo "$header"; printf 'int x; /* one */\nint y;\n'; } > small.expected
printf 'int old_text;\n' > old.c
printf 'int a;\n#endif\nint b;\n' > bad.c
awk 'BEGIN { for (i = 0; i < 200000; i++)
    printf "static int f%d(const char *s, int n, void *p) // c\n{\n    return n;\n}\n", i }' > big.c
"$vorn" big.c big.expected > /dev/null

# Some checks need a user who is not root, since root may write anything:
# nobody, when this runs as root. unprivileged tells whether one is at hand.
if [ "$(id -u)" = 0 ]; then
    as_user() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    chmod 755 "$work"
else
    as_user() { "$@"; }
fi
mkdir user
cp small.c user/small.c
[ "$(id -u)" = 0 ] && chown 65534:65534 user
unprivileged=no
as_user test -x "$vorn" 2> /dev/null && as_user test -w user 2> /dev/null && unprivileged=yes

# A failed run leaves an existing output exactly as it was and creates none;
# a successful one replaces it whole, keeping its permission bits. Renaming
# replaces the name only: another hard link keeps the old text.
cp old.c out.c
run_vorn bad.c out.c
check "a failed run exits 1" [ "$status" = 1 ]
check "a failed run keeps the old output" cmp -s old.c out.c
rm -f out.c
run_vorn bad.c out.c
check "a failed run creates no output" [ ! -e out.c ]
cp old.c out.c
chmod 600 out.c
ln out.c other_link.c
run_vorn small.c out.c
check "a successful run replaces the output" cmp -s small.expected out.c
check "an existing output's mode 0600 stays" [ "$(stat -c %a out.c)" = 600 ]
check "another hard link keeps the old text" cmp -s old.c other_link.c
rm -f new.c
(umask 027 && exec "$vorn" small.c new.c > /dev/null)
check "a new output gets 0666 less the umask" [ "$(stat -c %a new.c)" = 640 ]
# A name too long to take the temporary's prefix and suffix is written in
# place: created when new, deleted again after a failure.
long=$(printf '%0250d' 0).c
run_vorn small.c "$long"
check "a 252-character output name is written" cmp -s small.expected "$long"
run_vorn small.c "$long"
check "a 252-character existing output is rewritten" cmp -s small.expected "$long"
rm -f "$long"
run_vorn bad.c "$long"
check "a failed run leaves no 252-character output" [ ! -e "$long" ]
check "no temporary after these runs" no_temporaries

# A run stopped by a signal removes its temporary and ends by that signal;
# the old output stays. The run is started with the signal at its default
# action (a shell starts background jobs with SIGINT and SIGQUIT ignored),
# caught once its temporary has grown, and stopped there while the signal is
# sent, so it cannot finish first however loaded the machine is.
interrupt_run() { # signal
    caught=no
    attempt=0
    while [ "$caught" = no ] && [ "$attempt" -lt 3 ]; do
        attempt=$((attempt + 1))
        cp old.c out.c
        if [ "$1" = KILL ]; then
            "$vorn" big.c out.c > stdout.txt 2> stderr.txt &
        else
            env --default-signal="$1" "$vorn" big.c out.c > stdout.txt 2> stderr.txt &
        fi
        pid=$!
        if wait_for_temporary "$pid"; then
            kill -STOP "$pid"
            for file in .out.c.vorn-*; do
                [ -e "$file" ] && caught=yes
            done
            kill -"$1" "$pid"
            kill -CONT "$pid"
        fi
        wait "$pid" 2> /dev/null
        status=$?
    done
}
for sig in INT TERM HUP QUIT; do
    interrupt_run "$sig"
    check "SIG$sig: the run was caught mid-way" [ "$caught" = yes ]
    check "SIG$sig ends the run" [ "$(signal_of "$status")" = "$sig" ]
    check "SIG$sig keeps the old output" cmp -s old.c out.c
    check "SIG$sig leaves no temporary" no_temporaries
done
interrupt_run KILL
check "SIGKILL: the run was caught mid-way" [ "$caught" = yes ]
check "SIGKILL keeps the old output" cmp -s old.c out.c
rm -f .out.c.vorn-* # a leftover temporary is all SIGKILL may leave

# A file size limit raises SIGXFSZ, treated the same way.
cp old.c out.c
# (The outer subshell keeps the shell's own report of the signal quiet.)
( (ulimit -f 2000 && exec "$vorn" big.c out.c) > stdout.txt; echo $? > status.txt) 2> /dev/null
status=$(cat status.txt)
check "SIGXFSZ ends the run" [ "$(signal_of "$status")" = XFSZ ]
check "SIGXFSZ keeps the old output" cmp -s old.c out.c
check "SIGXFSZ leaves no temporary" no_temporaries

# Messages into a pipe whose reader is gone: SIGPIPE ends the run, or, where
# SIGPIPE is ignored, the failed write fails the run. Either way the old
# output stays and no temporary is left.
awk 'BEGIN { for (i = 0; i < 100000; i++) print "#define S" i "(x) #x" }' > warns.c
for action in default ignore; do
    cp old.c out.c
    { env --"$action"-signal=PIPE "$vorn" warns.c out.c; echo $? > status.txt; } | head -1 > head.txt
    status=$(cat status.txt)
    if [ "$action" = default ]; then
        check "SIGPIPE ends the run" [ "$(signal_of "$status")" = PIPE ]
    else
        check "with SIGPIPE ignored, a closed pipe fails the run" [ "$status" = 1 ]
    fi
    check "| head -1 (SIGPIPE $action) shows the banner" [ "$(cat head.txt)" = "$banner" ]
    check "| head -1 (SIGPIPE $action) keeps the old output" cmp -s old.c out.c
    check "| head -1 (SIGPIPE $action) leaves no temporary" no_temporaries
done

# Two runs onto one output: the small one starts and ends while the big one
# is stopped half way; each renames a whole translation, the last one wins.
cp old.c out.c
"$vorn" big.c out.c > big.stdout &
pid=$!
wait_for_temporary "$pid" && kill -STOP "$pid"
"$vorn" small.c out.c > small.stdout
check "the small run exits 0" [ $? = 0 ]
check "the small run's translation stands meanwhile" cmp -s small.expected out.c
kill -CONT "$pid" 2> /dev/null
wait "$pid"
check "the big run exits 0" [ $? = 0 ]
check "the big run's whole translation stands at last" cmp -s big.expected out.c
check "two runs leave no temporary" no_temporaries

# Through a symbolic link (also one to a file not there yet, and a chain of
# them), the file it leads to is written beside itself and the link stays.
mkdir keep
printf 'int kept;\n' > keep/target.c
cp keep/target.c target.orig
ln -s keep/target.c link.c
ln -s target.c keep/inner.c
ln -s keep/inner.c chain.c
ln -s keep/later.c dangling.c
for link in link.c chain.c; do
    run_vorn bad.c "$link"
    check "a failed run through $link exits 1" [ "$status" = 1 ]
    check "a failed run through $link keeps the link" [ -L "$link" ]
    check "a failed run through $link keeps its file" cmp -s target.orig keep/target.c
done
run_vorn small.c chain.c
check "a run through links writes the file" cmp -s small.expected keep/target.c
check "a run through links keeps the first" [ "$(readlink chain.c)" = keep/inner.c ]
check "a run through links keeps the second" [ "$(readlink keep/inner.c)" = target.c ]
run_vorn bad.c dangling.c
check "a failed run through a dangling link keeps it" [ -L dangling.c ]
check "a failed run through a dangling link creates nothing" [ ! -e keep/later.c ]
run_vorn small.c dangling.c
check "a run through a dangling link keeps it" [ "$(readlink dangling.c)" = keep/later.c ]
check "a run through a dangling link creates its file" cmp -s small.expected keep/later.c
check "runs through links leave no temporary" no_temporaries

# Standard output that is the input is refused before anything is written,
# also with an output file named; a 3 MB input would be read back forever.
head -c 3000000 big.c > in.c
cp in.c in.orig
printf '%s\n' "$banner" 'Standard output is the input file "in.c"' > refusal.expected
refused_on_input() { # what: stderr.txt holds the refusal, the input is intact
    check "$1 exits 1" [ "$status" = 1 ]
    check "$1 keeps the input" cmp -s in.orig in.c
    check "$1 says why on standard error" cmp -s refusal.expected stderr.txt
}
bounded "$vorn" in.c >> in.c 2> stderr.txt
status=$?
refused_on_input "vorn in.c >> in.c"
bounded "$vorn" in.c 1<> in.c 2> stderr.txt
status=$?
refused_on_input "vorn in.c 1<> in.c"
rm -f out.c
bounded "$vorn" in.c out.c >> in.c 2> stderr.txt
status=$?
refused_on_input "vorn in.c out.c >> in.c"
check "vorn in.c out.c >> in.c creates no output" [ ! -e out.c ]

# An inlined file that the run is writing is refused at its #include line:
# the output named, or the file that standard output goes to.
cp old.c out.c
printf 'int a;\n#include "out.c"\nint b;\n' > includes_out.c
run_vorn -i includes_out.c out.c
check "an #include of the output exits 1" [ "$status" = 1 ]
check "an #include of the output keeps it" cmp -s old.c out.c
check "an #include of the output is reported" stdout_is "$banner" '#include "out.c"' \
    'includes_out.c:2: ERROR: Include file "out.c" is the output file'
check "an #include of the output leaves no temporary" no_temporaries
printf 'int a;\n#include "log.c"\nint b;\n' > includes_log.c
printf 'earlier\n' > log.c
bounded "$vorn" -i includes_log.c >> log.c
check "an #include of standard output's file exits 1" [ $? = 1 ]
printf '%s\n' earlier "$banner" "$header" 'int a;' '#include "log.c"' \
    'includes_log.c:2: ERROR: Include file "log.c" is the output file' '#include "log.c"' > log.expected
check "standard output keeps what came before the #include" cmp -s log.expected log.c

# An output name that is descriptor 1 is written through it: never reopened,
# truncated, renamed or deleted. /dev/stdout is named only by a user who may
# not write /dev, where a faulty build run as root could replace or delete it.
{ echo "$banner"; cat small.expected; } > console.expected
for name in /dev/fd/1 o.c; do
    "$vorn" small.c "$name" > o.c
    check "$name > o.c holds banner and translation in order" cmp -s console.expected o.c
done
printf 'log line\n' > log.txt
"$vorn" bad.c /dev/fd/1 >> log.txt
check "a failed run onto /dev/fd/1 exits 1" [ $? = 1 ]
check "a failed run onto /dev/fd/1 keeps the log" [ "$(head -n 1 log.txt)" = 'log line' ]
if [ "$unprivileged" = no ]; then
    echo "skipped: no unprivileged user to name /dev/stdout"
else
    printf 'log line\n' > log.txt
    as_user "$vorn" small.c /dev/stdout >> log.txt
    check "/dev/stdout >> log exits 0" [ $? = 0 ]
    { printf 'log line\n'; cat console.expected; } > log.expected
    check "/dev/stdout >> log keeps the log's text" cmp -s log.expected log.txt
    as_user "$vorn" small.c /dev/stdout > o.c
    check "/dev/stdout > o.c holds banner and translation in order" cmp -s console.expected o.c
fi

# A FIFO is written directly and never removed.
mkfifo fifo
timeout 60 cat fifo > fifo.out &
reader=$!
run_vorn small.c fifo
wait "$reader"
check "a FIFO output receives the translation" cmp -s small.expected fifo.out
timeout 60 cat fifo > /dev/null &
reader=$!
run_vorn bad.c fifo
wait "$reader"
check "a failed run keeps the FIFO" [ -p fifo ]

# Closed standard descriptors are filled first, so the output file cannot
# become descriptor 1 and receive the banner and the warnings.
awk 'BEGIN { for (i = 0; i < 5000; i++) print "#define S" i "(x) #x" }' > warn.c
"$vorn" warn.c warn.expected > /dev/null
rm -f out.c
"$vorn" warn.c out.c <&- >&-
check "closed descriptors 0 and 1: exit 0" [ $? = 0 ]
check "closed descriptors 0 and 1: the output holds the translation only" cmp -s warn.expected out.c
rm -f out.c
"$vorn" warn.c out.c <&- >&- 2>&-
check "closed descriptors 0, 1 and 2: the output holds the translation only" cmp -s warn.expected out.c
"$vorn" small.c >&-
check "closed standard output and no output file: exit 1" [ $? = 1 ]

# Read errors are reported, never taken for the end of the file.
if head -c 1 /proc/self/mem > /dev/null 2>&1; then
    echo "skipped: /proc/self/mem can be read here"
else
    cp old.c out.c
    run_vorn /proc/self/mem out.c
    check "a read error exits 1" [ "$status" = 1 ]
    check "a read error is reported" stdout_is "$banner" 'Can'\''t read file "/proc/self/mem"'
    check "a read error keeps the old output" cmp -s old.c out.c
    rm -f out.c
    printf 'int a;\n#include "/proc/self/mem"\n' > includes_mem.c
    run_vorn -i includes_mem.c out.c
    check "a read error in an inlined file exits 1" [ "$status" = 1 ]
    check "a read error in an inlined file is reported at its #include" stdout_is "$banner" \
        '#include "/proc/self/mem"' 'includes_mem.c:2: ERROR: Can'\''t read file "/proc/self/mem"'
    check "a read error in an inlined file leaves no output" [ ! -e out.c ]
    run_vorn /proc/self/mem
    check "a read error onto standard output exits 1" [ "$status" = 1 ]
    check "a read error onto standard output is reported" stdout_is "$banner" "$header" \
        'Can'\''t read file "/proc/self/mem"'
fi
shim=${VORN_READ_ERROR_SHIM:-}
if [ -z "$shim" ] || [ ! -f "$shim" ]; then
    echo "skipped: no read-error shim (VORN_READ_ERROR_SHIM)"
else
    # A disk error after 64 KB; the shim leaves "fired" when it injects it.
    fail_reads() { # file, then the vorn words
        file=$1
        shift
        rm -f fired
        LD_PRELOAD=$shim VORN_FAIL_READ_FILE=$file VORN_FAIL_READ_AFTER=65536 VORN_FAIL_READ_MARK=fired \
            ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 run_vorn "$@"
    }
    head -c 200000 big.c > disk.c
    rm -f out.c
    fail_reads disk.c disk.c out.c
    check "the read error after 64 KB was injected" [ -e fired ]
    check "a read error after 64 KB exits 1" [ "$status" = 1 ]
    check "a read error after 64 KB is reported" stdout_is "$banner" 'Can'\''t read file "disk.c"'
    check "a read error after 64 KB leaves no output" [ ! -e out.c ]
    cp disk.c disk.h
    printf 'int a;\n#include "disk.h"\n' > includes_disk.c
    fail_reads disk.h -i includes_disk.c out.c
    check "the read error in an inlined file was injected" [ -e fired ]
    check "a read error after 64 KB of an inlined file exits 1" [ "$status" = 1 ]
    check "a read error after 64 KB of an inlined file is reported" \
        [ "$(tail -n 1 stdout.txt)" = 'includes_disk.c:2: ERROR: Can'\''t read file "disk.h"' ]
    check "a read error after 64 KB of an inlined file leaves no output" [ ! -e out.c ]
fi

# Option parsing is linear: 100,000 option words take well under a second.
awk 'BEGIN { for (i = 0; i < 100000; i++) print "-e" }' > words.txt
printf 'enum e { A, B };\n' > enum.c
rm -f out.c
printf '%s\n' "$header" 'enum e { A, B };' > enum.expected
timeout 5 "$vorn" $(cat words.txt) enum.c out.c > stdout.txt
check "100,000 option words are read in time" [ $? = 0 ]
check "100,000 option words act as one" cmp -s enum.expected out.c

# Permissions.
if [ "$unprivileged" = no ]; then
    echo "skipped: no unprivileged user can run $vorn here"
else
    as_user sh -c 'printf "int kept;\n" > user/ro.c && chmod 444 user/ro.c'
    as_user "$vorn" user/small.c user/ro.c > stdout.txt
    check "a read-only output is refused" [ $? = 1 ]
    check "a read-only output is reported" stdout_is "$banner" 'Can'\''t open file "user/ro.c"'
    check "a read-only output is untouched" [ "$(cat user/ro.c)" = 'int kept;' ]
    check "a read-only output keeps its mode" [ "$(stat -c %a user/ro.c)" = 444 ]
    as_user sh -c 'mkdir user/locked && printf "old\n" > user/locked/old.c && chmod 555 user/locked'
    as_user "$vorn" user/small.c user/locked/new.c > stdout.txt
    check "a new output in a folder without write permission is refused" [ $? = 1 ]
    check "a new output in a folder without write permission is reported" \
        stdout_is "$banner" 'Can'\''t open file "user/locked/new.c"'
    as_user "$vorn" user/small.c user/locked/old.c > stdout.txt
    check "an existing output in a folder without write permission is written in place" \
        cmp -s small.expected user/locked/old.c
    if [ "$(id -u)" = 0 ]; then
        # Another user's file in a sticky folder cannot be renamed over: it is
        # written in place, and keeps its owner.
        mkdir sticky
        chmod 1777 sticky
        printf 'old\n' > sticky/theirs.c
        chmod 666 sticky/theirs.c
        as_user "$vorn" user/small.c sticky/theirs.c > stdout.txt
        check "another user's file in a sticky folder: exit 0" [ $? = 0 ]
        check "another user's file in a sticky folder is written in place" cmp -s small.expected sticky/theirs.c
        check "another user's file in a sticky folder keeps its owner" [ "$(stat -c %u sticky/theirs.c)" = 0 ]
        # As root, an existing output keeps its owner and group too.
        printf 'old\n' > owned.c
        chown 65534:65534 owned.c
        chmod 640 owned.c
        "$vorn" small.c owned.c > /dev/null
        check "root keeps an output's owner, group and mode" [ "$(stat -c '%u:%g %a' owned.c)" = '65534:65534 640' ]
    fi
    check "the permission checks leave no temporary" no_temporaries
    as_user chmod 755 user/locked # so that the scratch folder can be removed
fi

finish
