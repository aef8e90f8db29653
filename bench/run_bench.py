#!/usr/bin/env python3
"""Speed and memory of vorn on about 50 MB of real C, beside cat and sed.

    bench/run_bench.py [--build DIR] [--reference REV] [--mode NAME=OPTIONS]...

Builds vorn and vorn_bench as a plain Release build (CMake's own flags, no
-march=native, no profile-guided build), assembles the input from the C
sources and headers installed under /usr, and prints:
  - the median whole-process time and MB/s of `vorn in.c out.c`,
    `cat in.c > out` and `LC_ALL=C sed 's/const //g' in.c > out`, measured in
    one run, interleaved, after an untimed warm-up, and their ratios;
  - instructions per input byte under callgrind on the 5 MB slice, for vorn
    and that sed, and where vorn's instructions go by function (skipped with
    a message when valgrind is missing and cannot be installed);
  - vorn's peak RSS at 5 MB, on the 5 MB ten times over, and at 50 MB;
  - the per-pass breakdown: vorn_bench's Realistic/ cases on the slice;
  - whether vorn's output on the input is byte for byte that of a build of
    the reference commit (by default where HEAD left main); the script exits
    with status 1 when it is not.
Everything it makes (builds, input, outputs, the reference's git worktree)
lives in the build folder, build-bench/ by default.
"""

import argparse
import json
import os
import re
import shlex
import shutil
import statistics
import subprocess
import sys
from pathlib import Path

# The vorn configurations measured side by side: a name and the options put
# before the file names. --mode adds more for one run; a configuration that
# should always be measured is one more entry here.
MODES = [("classic", []), ("strict", ["--strict"])]

SED_SCRIPT = "s/const //g"
SOURCE_DATE_EPOCH = "668164024"  # fixed, so that __DATE__ and __TIME__ match between builds
INPUT_ROOT = "/usr"
INPUT_FORMAT = 1  # raise when the way the input is assembled changes
MB = 1_000_000

ROOT = Path(__file__).resolve().parent.parent


def fail(message):
    print(f"run_bench: {message}", file=sys.stderr)
    sys.exit(2)


def run_quietly(argv, what, **kwargs):
    """Runs argv, showing its output only when it fails."""
    result = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, **kwargs)
    if result.returncode != 0:
        sys.stderr.write(result.stdout.decode(errors="replace"))
        fail(f"{what} failed: {shlex.join(map(str, argv))}")
    return result.stdout.decode(errors="replace")


def git(*args, cwd=ROOT):
    result = subprocess.run(["git", *args], cwd=cwd, capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else None


# ---------------------------------------------------------------- building

def build_release(source, build, targets, bench):
    """Configures `build` from `source` as a plain Release build and builds
    `targets`. Flags from the environment are kept out, and so are any a
    previous configuration left in the cache."""
    env = {k: v for k, v in os.environ.items() if k not in ("CFLAGS", "CXXFLAGS", "LDFLAGS")}
    run_quietly(["cmake", "-S", source, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                 "-DCMAKE_CXX_FLAGS=", "-DCMAKE_EXE_LINKER_FLAGS=", "-DVORN_TESTS=OFF",
                 "-DVORN_SANITIZE=OFF", "-DVORN_FUZZ=OFF", f"-DVORN_BENCH={'ON' if bench else 'OFF'}"],
                f"configuring {build}", env=env)
    run_quietly(["cmake", "--build", build, "-j", str(os.cpu_count() or 2), "--target", *targets],
                f"building {build}", env=env)


def compile_flags(build):
    cache = (Path(build) / "CMakeCache.txt").read_text(errors="replace")
    values = dict(re.findall(r"^(CMAKE_CXX_COMPILER|CMAKE_CXX_FLAGS_RELEASE|CMAKE_CXX_FLAGS):\w+=(.*)$",
                             cache, re.M))
    flags = " ".join(f for f in (values.get("CMAKE_CXX_FLAGS", ""), values.get("CMAKE_CXX_FLAGS_RELEASE", "")) if f)
    return f"{Path(values.get('CMAKE_CXX_COMPILER', 'c++')).name} {flags}"


def reference_commit(requested):
    """The commit to compare with, and how it was chosen."""
    if requested:
        rev, why = requested, "given"
    else:
        rev = git("merge-base", "HEAD", "main")
        why = "where HEAD left main"
        if rev is None:
            rev, why = "HEAD", "HEAD (no branch main)"
    sha = git("rev-parse", "--verify", "--quiet", f"{rev}^{{commit}}")
    if sha is None:
        fail(f"no commit {rev}")
    if sha == git("rev-parse", "HEAD"):
        why += "; that is HEAD itself, so only uncommitted changes can show"
    return sha, why


def build_reference(sha, folder):
    """Builds vorn at `sha` in a scratch git worktree under `folder`."""
    tree = folder / "tree"
    reused = (tree / ".git").exists() and git("checkout", "--quiet", "--detach", sha, cwd=tree) is not None
    if not reused:
        if tree.exists():
            shutil.rmtree(tree)
        run_quietly(["git", "worktree", "add", "--force", "--detach", str(tree), sha],
                    "making the reference worktree", cwd=ROOT)
    build_release(str(tree), str(folder / "build"), ["vorn"], bench=False)
    return folder / "build" / "vorn"


def find_valgrind():
    """valgrind's path, installing it with apt-get when it is missing and
    this user may; None when that cannot be done."""
    if shutil.which("valgrind"):
        return shutil.which("valgrind")
    if shutil.which("apt-get"):
        prefix = [] if os.geteuid() == 0 else ["sudo", "-n"]
        if prefix and not shutil.which("sudo"):
            return None
        print("valgrind is missing: installing it with apt-get", flush=True)
        for argv in (["apt-get", "install", "-y", "-q", "valgrind"],
                     ["apt-get", "update", "-q"], ["apt-get", "install", "-y", "-q", "valgrind"]):
            result = subprocess.run(prefix + argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                    env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})
            if result.returncode == 0 and shutil.which("valgrind"):
                break
    return shutil.which("valgrind")


# ---------------------------------------------------------------- the input

# What a conditional directive needs to be counted as vorn counts it: the
# name right after a '#' that starts a line outside comments and literals.
# Comments and literals are matched first so that what they hold is skipped;
# a backslash before a line feed carries a literal on.
TOKEN = re.compile(rb"""
      /\*.*?(?:\*/|\Z)
    | //[^\n]*
    | "(?:\\.|[^"\\\n])*"?
    | '(?:\\.|[^'\\\n])*'?
    | ^[ \t\f\v]*\#[ \t\f\v]*(if|ifdef|ifndef|endif)\b
""", re.S | re.M | re.X)


def conditionals_balanced(text):
    """True when every conditional closes in the file, none closes more than
    it opened, nesting stays within vorn's 32 levels, and no block comment is
    left open at the end (it would swallow the next file's directives)."""
    depth = 0
    for match in TOKEN.finditer(text):
        name = match.group(1)
        if name is None:
            if match.group(0).startswith(b"/*") and not match.group(0).endswith(b"*/"):
                return False
        elif name == b"endif":
            depth -= 1
            if depth < 0:
                return False
        else:
            depth += 1
            if depth > 32:
                return False
    return depth == 0


def candidate_files():
    paths = []
    for folder, _, names in os.walk(INPUT_ROOT):
        for name in names:
            if name.endswith((".c", ".h")):
                path = os.path.join(folder, name)
                if os.path.isfile(path) and not os.path.islink(path):
                    paths.append(path)
    return sorted(paths, key=os.fsencode)


def assemble(paths, size, slice_size, excluded):
    """Whole usable files in sorted path order, the list repeated as often as
    needed, until `size` bytes. Returns the parts, each (path, text), the
    number of parts in the slice, and the counts of files left out."""
    skipped = {"NUL bytes": 0, "unbalanced conditionals": 0, "unreadable": 0, "rejected by vorn": len(excluded)}
    usable = {}
    parts, total, slice_parts = [], 0, 0
    while total < size:
        added = False
        for path in paths:
            if path in excluded:
                continue
            if path not in usable:
                try:
                    text = Path(path).read_bytes()
                except OSError:
                    text = None
                    skipped["unreadable"] += 1
                if text is not None and b"\0" in text:
                    text = None
                    skipped["NUL bytes"] += 1
                if text is not None and not conditionals_balanced(text):
                    text = None
                    skipped["unbalanced conditionals"] += 1
                if text is not None and text and not text.endswith(b"\n"):
                    text += b"\n"  # so that its last line does not run into the next file's first
                usable[path] = text
            if usable[path] is None:
                continue
            parts.append((path, usable[path]))
            total += len(usable[path])
            added = added or bool(usable[path])
            if not slice_parts and total >= slice_size:
                slice_parts = len(parts)
            if total >= size:
                break
        if not added:
            fail(f"no usable .c or .h file under {INPUT_ROOT}")
    return parts, slice_parts or len(parts), skipped


def first_error_line(vorn, path, scratch):
    """The input line on which vorn reports an error, 0 for one at the end
    of the input, None when it translates the file without one."""
    out = scratch / "validate.c"
    result = subprocess.run([str(vorn), str(path), str(out)], capture_output=True,
                            env={**os.environ, "SOURCE_DATE_EPOCH": SOURCE_DATE_EPOCH})
    out.unlink(missing_ok=True)
    if result.returncode == 0:
        return None
    match = re.search(rb":(\d+): ERROR: ", result.stdout)
    return int(match.group(1)) if match else 0


def make_input(folder, size, slice_size, vorn, rebuild):
    """Writes in.c and slice.c under `folder` (kept from an earlier run with
    the same sizes unless `rebuild`), checked to translate without an error.
    Returns the manifest."""
    folder.mkdir(parents=True, exist_ok=True)
    manifest_path = folder / "manifest.json"
    wanted = {"format": INPUT_FORMAT, "root": INPUT_ROOT, "size": size, "slice_size": slice_size}
    if not rebuild and manifest_path.exists():
        manifest = json.loads(manifest_path.read_text())
        if all(manifest.get(k) == v for k, v in wanted.items()) and \
                (folder / "in.c").exists() and (folder / "slice.c").exists():
            manifest["reused"] = True
            return manifest

    print(f"Assembling the input from {INPUT_ROOT} ...", flush=True)
    paths = candidate_files()
    excluded = set()
    while True:
        parts, slice_parts, skipped = assemble(paths, size, slice_size, excluded)
        with open(folder / "in.c", "wb") as whole, open(folder / "slice.c", "wb") as piece:
            for i, (_, text) in enumerate(parts):
                whole.write(text)
                if i < slice_parts:
                    piece.write(text)
        # A file that vorn still stops on (its directives seen otherwise than
        # the check above sees them) is left out, and the input made again.
        line = first_error_line(vorn, folder / "in.c", folder)
        if line is None:
            break
        culprit = part_at_line(parts, line)
        if culprit is None or len(excluded) >= 50:
            fail(f"vorn stops with an error at line {line} of {folder / 'in.c'}")
        excluded.add(culprit)

    manifest = dict(wanted)
    manifest.update({
        "bytes": sum(len(t) for _, t in parts),
        "slice_bytes": sum(len(t) for _, t in parts[:slice_parts]),
        "files": len({p for p, _ in parts}),
        "parts": len(parts),
        "slice_parts": slice_parts,
        "skipped": skipped,
        "excluded_by_vorn": sorted(excluded),
        "lines": sum(t.count(b"\n") for _, t in parts),
        "list": [p for p, _ in parts],
    })
    manifest_path.write_text(json.dumps(manifest, indent=1))
    manifest["reused"] = False
    return manifest


def part_at_line(parts, line):
    if line <= 0:
        return None
    first = 1
    for path, text in parts:
        count = text.count(b"\n")
        if line < first + count:
            return path
        first += count
    return None


# ---------------------------------------------------------------- measuring

class Command:
    """One command of the comparison, with what its timed runs gave."""

    def __init__(self, label, argv, stdout, outputs, env):
        self.label = label
        self.argv = argv
        self.stdout = stdout      # where its standard output goes
        self.outputs = outputs    # files it writes, removed before each run
        self.env = env
        self.times = []
        self.max_rss_kib = 0
        self.statuses = set()

    def run(self, launcher):
        """One run through the launcher, which gives the time from spawning
        to reaping, the peak RSS and the exit code. A child spawned by this
        interpreter would report the interpreter's memory as its own."""
        for path in self.outputs:
            Path(path).unlink(missing_ok=True)
        result = subprocess.run([str(launcher), str(self.stdout), *map(str, self.argv)], env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            sys.stderr.write(result.stderr)
            fail(f"could not run {shlex.join(map(str, self.argv))}")
        elapsed, rss, status = result.stdout.split()
        return float(elapsed), int(status), int(rss)

    def measure(self, launcher):
        elapsed, status, rss = self.run(launcher)
        self.times.append(elapsed)
        self.statuses.add(status)
        self.max_rss_kib = max(self.max_rss_kib, rss)


def measure_interleaved(commands, repeats, launcher):
    for command in commands:
        command.run(launcher)  # warm-up: the page cache, the binaries, the disk's first writes
    for r in range(repeats):
        shift = r % len(commands)
        for command in commands[shift:] + commands[:shift]:
            command.measure(launcher)


def vorn_commands(vorn, modes, infile, run_dir, env, tag):
    commands = []
    for name, options in modes:
        out = run_dir / f"{tag}-{name}.c"
        label = shlex.join(["vorn", *options, infile.name, "out.c"])
        commands.append(Command(label, [str(vorn), *options, str(infile), str(out)], "/dev/null", [out], env))
    return commands


def mib(kib):
    return f"{kib / 1024:.1f} MiB"


def print_times(commands, cat, sed, size, repeats):
    print(f"\nWhole-process time on in.c ({size / MB:.1f} MB), median of {repeats} interleaved runs "
          "after an untimed warm-up")
    print(f"  {'command':<46}{'median':>9}{'min..max':>17}{'MB/s':>9}{'x cat':>8}{'x sed':>8}")
    cat_median = statistics.median(cat.times)
    sed_median = statistics.median(sed.times)
    for command in commands + [cat, sed]:
        median = statistics.median(command.times)
        spread = f"{min(command.times):.3f}..{max(command.times):.3f}"
        print(f"  {command.label:<46}{median:>8.3f}s{spread:>17}{size / MB / median:>9.1f}"
              f"{median / cat_median:>8.2f}{median / sed_median:>8.2f}")
        if command.statuses != {0}:
            print(f"    ! exit status {sorted(command.statuses)}: the times are not those of a whole translation")


# ---------------------------------------------------------------- callgrind

def callgrind(valgrind, argv, stdout, env, out_file):
    """The instructions executed by argv under callgrind."""
    with open(stdout, "wb") as sink:
        result = subprocess.run([valgrind, "--tool=callgrind", f"--callgrind-out-file={out_file}", *argv],
                                stdout=sink, stderr=subprocess.PIPE, env=env)
    if result.returncode != 0:
        sys.stderr.write(result.stderr.decode(errors="replace")[-2000:])
        fail(f"callgrind failed on {shlex.join(argv)}")
    text = Path(out_file).read_text(errors="replace")
    match = re.search(r"^totals:\s*(\d+)", text, re.M) or re.search(r"^summary:\s*(\d+)", text, re.M)
    if not match:
        fail(f"no instruction count in {out_file}")
    return int(match.group(1))


def short_function(name):
    """`???:vorn::find_text(std::basic_string_view<...>, ...) [/path/vorn]`
    becomes `vorn::find_text`; template arguments shrink to <>."""
    name = re.sub(r" \[[^\]]*\]$", "", name)
    name = re.sub(r"^[^:]*:(?!:)", "", name, count=1)  # the source file, "???" when unknown
    operators = {"(anonymous namespace)": "\x06", "operator<<": "\x01", "operator>>": "\x02", "operator()": "\x03", "operator<": "\x04",
                 "operator>": "\x05"}
    for spelled, mark in operators.items():
        name = name.replace(spelled, mark)
    out, depth = [], 0
    for i, c in enumerate(name):
        if c == "(" and depth == 0 and i > 0:
            break
        if c == "<":
            if depth == 0:
                out.append("<>")
            depth += 1
        elif c == ">" and depth > 0:
            depth -= 1
        elif depth == 0:
            out.append(c)
    short = "".join(out).strip()
    for spelled, mark in operators.items():
        short = short.replace(mark, spelled)
    return short or name


def annotate(out_file, inclusive):
    """Instructions by function from callgrind_annotate, summed over the
    source files that callgrind splits a function into."""
    argv = ["callgrind_annotate", "--threshold=100", f"--inclusive={'yes' if inclusive else 'no'}", str(out_file)]
    result = subprocess.run(argv, capture_output=True, text=True, errors="replace")
    costs = {}
    for line in result.stdout.splitlines():
        match = re.match(r"^\s*([\d,]+) \(\s*[\d.]+%\)\s+(.*)$", line)
        if not match or match.group(2).startswith("PROGRAM TOTALS"):
            continue
        name = short_function(match.group(2))
        cost = int(match.group(1).replace(",", ""))
        # A function split over files adds up its self costs; its inclusive
        # cost is listed whole under each, so the largest stands.
        costs[name] = max(costs.get(name, 0), cost) if inclusive else costs.get(name, 0) + cost
    return costs


STAGES = ["vorn::LineReader::read_line", "vorn::summarise_line", "vorn::summarise_layout", "vorn::convert_line_comment", "vorn::convert_directives", "vorn::convert_keywords",
          "vorn::aggregate_init_to_static", "vorn::convert_bare_label", "vorn::expand_predefined_macros",
          "vorn::replace_trigraphs", "vorn::convert_escapes", "vorn::convert_function_header",
          "vorn::emit_pending_param_decls", "vorn::write_line", "vorn::translate_file"]


def print_profile(out_file, total):
    if not shutil.which("callgrind_annotate"):
        print("  (callgrind_annotate is missing: no profile)")
        return
    self_costs = annotate(out_file, inclusive=False)
    print("  Most instructions, by function (self cost; inlined helpers count in their caller):")
    for name, cost in sorted(self_costs.items(), key=lambda kv: -kv[1])[:15]:
        print(f"    {100 * cost / total:5.1f}%  {name[:90]}")
    inclusive = annotate(out_file, inclusive=True)
    print("  The passes and the loop's own calls (inclusive cost: with their callees, from every caller):")
    for name in STAGES:
        if name in inclusive:
            print(f"    {100 * inclusive[name] / total:5.1f}%  {name}")


# ---------------------------------------------------------------- per pass

def print_passes(vorn_bench, slice_path, slice_bytes):
    argv = [str(vorn_bench), f"--input={slice_path}", "--benchmark_filter=^Realistic/",
            "--benchmark_format=json", "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
            "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2"]
    result = subprocess.run(argv, capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stderr[-2000:])
        fail("vorn_bench failed")
    for line in result.stderr.splitlines():
        if line.startswith("vorn_bench:"):
            print(f"  ! {line}")
    rows = {}
    for entry in json.loads(result.stdout)["benchmarks"]:
        if entry.get("aggregate_name") != "median":
            continue
        name = entry["run_name"].removeprefix("Realistic/")
        if entry.get("error_occurred"):
            rows[name] = None
            print(f"  ! {name}: {entry.get('error_message')}")
            continue
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
        rows[name] = entry["real_time"] * scale
    # Random interleaving mixes the cases up; they are shown in the loop's order.
    def rank(name):
        fixed = {"translate_file": 0, "read_line": 1, "0_copy_line": 2, "summarise_line": 13,
                 "write_lines": 14, "passes_in_turn": 15}
        if name in fixed:
            return fixed[name], name
        return (3 + int(name[0]) if name[0] in "123456789" else 16), name

    rows = dict(sorted(rows.items(), key=lambda kv: rank(kv[0])))
    whole = rows.get("translate_file")
    copy = rows.get("0_copy_line") or 0.0
    print(f"\nWhere the time goes: vorn_bench's Realistic/ cases on slice.c ({slice_bytes / MB:.1f} MB), "
          "median of 5 repetitions in random order")
    print("  Each pass runs alone over the lines as it receives them in a translation; 'net' leaves out")
    print("  0_copy_line, the cost of handing each line over with its summary, which every pass case includes.")
    print(f"  {'case':<24}{'ms':>9}{'net ms':>9}{'MB/s':>9}{'share':>8}")

    def row(name, ms, net=None):
        share = f"{100 * (ms if net is None else net) / whole:7.1f}%" if whole else ""
        print(f"  {name:<24}{ms:>9.2f}{'' if net is None else f'{net:.2f}':>9}"
              f"{slice_bytes / MB / (ms / 1e3):>9.1f}{share:>8}")

    parts = 0.0
    for name, ms in rows.items():
        if ms is None or name == "passes_in_turn":
            continue
        if name == "translate_file":
            row(name, ms)
            continue
        is_pass = name[0] in "123456789"
        row(name, ms, ms - copy if is_pass else None)
        parts += ms - copy if is_pass else ms
    if whole:
        print(f"  {'sum of the parts':<24}{parts:>9.2f}{'':>18}{100 * parts / whole:7.1f}%")
    if rows.get("passes_in_turn"):
        row("passes_in_turn", rows["passes_in_turn"])
        print("  (passes_in_turn: the nine passes one after another on each line, copy included, no reading")
        print("  or writing; far above the sum of the nine rows, it would show the passes slowing each other)")


# ---------------------------------------------------------------- comparison

def first_difference(a, b):
    """Offset of the first byte where files a and b differ, None if equal."""
    offset = 0
    with open(a, "rb") as fa, open(b, "rb") as fb:
        while True:
            x, y = fa.read(1 << 20), fb.read(1 << 20)
            if x != y:
                n = min(len(x), len(y))
                i = next((k for k in range(n) if x[k] != y[k]), n)
                return offset + i
            if not x:
                return None
            offset += len(x)


def line_at(path, offset):
    """The number and the start of the line holding byte `offset`."""
    position, number = 0, 0
    with open(path, "rb") as f:
        for number, text in enumerate(f, 1):
            if offset < position + len(text):
                return number, text.rstrip(b"\n")[:160].decode(errors="replace")
            position += len(text)
    return number + 1, "(end of file)"


def compare(new_vorn, ref_vorn, modes, infile, run_dir, env, sha):
    """Runs both builds on the input in each mode; True when everything the
    two write is the same."""
    print(f"\nOutput on in.c against the reference {sha[:12]}:")
    same = True
    for name, options in modes:
        results = {}
        for tag, vorn in (("new", new_vorn), ("ref", ref_vorn)):
            out = run_dir / f"compare-{name}-{tag}.c"
            out.unlink(missing_ok=True)
            result = subprocess.run([str(vorn), *options, str(infile), str(out)], capture_output=True, env=env)
            results[tag] = (result.returncode, result.stdout, out)
        (new_status, new_stdout, new_out), (ref_status, ref_stdout, ref_out) = results["new"], results["ref"]
        label = f"  {name:<10}"
        if ref_status != 0 and not ref_out.exists():
            first = ref_stdout.decode(errors="replace").splitlines()[1:2]
            print(f"{label}the reference does not translate with {shlex.join(options) or 'no options'} "
                  f"(exit {ref_status}{': ' + first[0] if first else ''}); not compared")
            continue
        problems = []
        if new_status != ref_status:
            problems.append(f"exit status {new_status}, reference {ref_status}")
        if new_stdout != ref_stdout:
            problems.append("standard output (messages) differ")
        if new_out.exists() != ref_out.exists():
            problems.append("only one of the two wrote an output file")
        elif new_out.exists():
            offset = first_difference(new_out, ref_out)
            if offset is not None:
                number, new_line = line_at(new_out, offset)
                _, ref_line = line_at(ref_out, offset)
                problems.append(f"output differs from byte {offset}, line {number}:\n"
                                f"      new: {new_line}\n      ref: {ref_line}")
        if problems:
            same = False
            print(f"{label}DIFFERENT: " + "\n    ".join(problems))
        else:
            size = new_out.stat().st_size if new_out.exists() else 0
            print(f"{label}identical ({size / MB:.1f} MB of output, same messages, exit {new_status})")
        for _, _, out in results.values():
            out.unlink(missing_ok=True)
    return same


# ---------------------------------------------------------------- main

def print_header(build, manifest, infile, slice_file):
    load = ", ".join(f"{x:.1f}" for x in os.getloadavg())
    dirty = " with uncommitted changes" if git("status", "--porcelain", "--untracked-files=no") else ""
    print(f"\nvorn {compile_flags(build)}; {os.cpu_count()} CPUs, load average {load}; "
          f"HEAD {git('rev-parse', '--short=12', 'HEAD') or '?'}{dirty}")
    reused = " (reused; --rebuild-input makes it anew)" if manifest["reused"] else ""
    print(f"Input {infile}: {infile.stat().st_size / MB:.1f} MB, {manifest['lines']:,} lines, "
          f"{manifest['parts']} files ({manifest['files']} distinct) from {INPUT_ROOT}{reused}")
    skipped = ", ".join(f"{n} {why}" if why == "rejected by vorn" else f"{n} with {why}"
                        for why, n in manifest["skipped"].items() if n)
    print(f"  slice.c: its first {manifest['slice_parts']} files, {slice_file.stat().st_size / MB:.1f} MB; "
          f"left out: {skipped or 'none'}")


def repeated_slice(slice_file, times):
    """The slice written `times` times over, made again when the slice is newer:
    text with no name that its first copy did not have, so that what the
    tables keep must not grow after it."""
    path = slice_file.with_name(f"slice{times}.c")
    if not path.exists() or path.stat().st_mtime < slice_file.stat().st_mtime:
        data = slice_file.read_bytes()
        with open(path, "wb") as out:
            for _ in range(times):
                out.write(data)
    return path


def print_rss(whole, sliced, repeated, modes, launcher, env):
    for command in sliced + repeated:
        for _ in range(3):
            command.measure(launcher)
    floor = Command("true", [shutil.which("true") or "/bin/true"], "/dev/null", [], env)
    floor.measure(launcher)
    slice_size = Path(sliced[0].argv[-2]).stat().st_size
    repeated_size = Path(repeated[0].argv[-2]).stat().st_size
    size = Path(whole[0].argv[-2]).stat().st_size
    print("\nPeak RSS of vorn (most of 3 runs on the slice and on the slice ten times over, of all timed runs "
          f"on in.c; below {mib(floor.max_rss_kib)} a figure is the launcher's own):")
    for small, again, large, (name, _) in zip(sliced, repeated, whole, modes):
        print(f"  {name:<10} {mib(small.max_rss_kib)} at {slice_size / MB:.1f} MB, "
              f"{mib(again.max_rss_kib)} at {repeated_size / MB:.1f} MB of the slice again "
              f"({(again.max_rss_kib - small.max_rss_kib) / 1024:+.1f} MiB), "
              f"{mib(large.max_rss_kib)} at {size / MB:.1f} MB "
              f"({(large.max_rss_kib - small.max_rss_kib) / 1024:+.1f} MiB)")


def print_instructions(vorn, modes, sed, slice_file, run_dir, env):
    valgrind = find_valgrind()
    if valgrind is None:
        print("\nvalgrind is missing and could not be installed: no instructions per byte, no profile")
        return
    slice_size = slice_file.stat().st_size
    print(f"\nInstructions per input byte under callgrind, slice.c ({slice_size / MB:.1f} MB):", flush=True)
    sed_ir = callgrind(valgrind, [sed.argv[0], SED_SCRIPT, str(slice_file)], run_dir / "sed.out", sed.env,
                       run_dir / "callgrind-sed.out")
    print(f"  {'LC_ALL=C sed ' + shlex.quote(SED_SCRIPT):<24}{sed_ir / slice_size:8.1f}")
    counts = {}
    for name, options in modes:
        out_file = run_dir / f"callgrind-{name}.out"
        counts[name] = callgrind(valgrind, [str(vorn), *options, str(slice_file), str(run_dir / "slice-out.c")],
                                 "/dev/null", env, out_file)
        print(f"  {'vorn ' + name:<24}{counts[name] / slice_size:8.1f}   ({counts[name] / sed_ir:.2f} x sed)")
    for name, _ in modes:
        out_file = run_dir / f"callgrind-{name}.out"
        print(f"\nProfile of vorn {name} on slice.c (callgrind; {out_file}):")
        print_profile(out_file, counts[name])


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=str(ROOT / "build-bench"), help="build folder (default build-bench)")
    parser.add_argument("--reference", help="commit to compare the output with (default: where HEAD left main)")
    parser.add_argument("--mode", action="append", default=[], metavar="NAME=OPTIONS",
                        help="one more vorn configuration, e.g. strict=--strict")
    parser.add_argument("--repeats", type=int, default=11, help="timed runs of each command (default 11)")
    parser.add_argument("--size", type=float, default=50, help="MB of input (default 50)")
    parser.add_argument("--slice", type=float, default=5, help="MB of the slice (default 5)")
    parser.add_argument("--cpu", type=int, help="run everything measured on this one CPU")
    parser.add_argument("--rebuild-input", action="store_true", help="assemble the input again")
    parser.add_argument("--no-callgrind", action="store_true", help="skip instructions per byte and the profile")
    parser.add_argument("--no-passes", action="store_true", help="skip the per-pass breakdown")
    parser.add_argument("--no-reference", action="store_true", help="skip the comparison with the reference")
    args = parser.parse_args()
    modes = list(MODES)
    for given in args.mode:
        name, sep, options = given.partition("=")
        if not sep or not name:
            parser.error(f"--mode wants NAME=OPTIONS, not {given!r}")
        modes.append((name, shlex.split(options)))
    if args.repeats < 1 or args.slice <= 0 or args.size < args.slice:
        parser.error("need --repeats >= 1 and 0 < --slice <= --size")
    return args, modes


def main():
    args, modes = parse_args()
    if args.cpu is not None:
        os.sched_setaffinity(0, {args.cpu})  # inherited by every command measured
    build = Path(args.build).resolve()
    input_dir, run_dir = build / "bench-input", build / "bench-run"
    run_dir.mkdir(parents=True, exist_ok=True)
    for tool in ("cmake", "git", "cat", "sed"):
        if not shutil.which(tool):
            fail(f"{tool} is needed")

    print(f"Building {build} (Release) ...", flush=True)
    build_release(str(ROOT), str(build), ["vorn", "vorn_bench", "vorn_bench_spawn"], bench=True)
    vorn, vorn_bench, launcher = build / "vorn", build / "bench" / "vorn_bench", build / "bench" / "vorn_bench_spawn"
    ref_vorn = sha = None
    if not args.no_reference:
        sha, why = reference_commit(args.reference)
        print(f"Building the reference {sha[:12]} ({why}) ...", flush=True)
        ref_vorn = build_reference(sha, build / "reference")

    # The reference checks the input, so that a build being changed cannot
    # decide what it is measured on.
    manifest = make_input(input_dir, int(args.size * MB), int(args.slice * MB), ref_vorn or vorn, args.rebuild_input)
    infile, slice_file = input_dir / "in.c", input_dir / "slice.c"
    print_header(build, manifest, infile, slice_file)

    env = {**os.environ, "SOURCE_DATE_EPOCH": SOURCE_DATE_EPOCH}
    vorns = vorn_commands(vorn, modes, infile, run_dir, env, "whole")
    cat = Command("cat in.c > out", [shutil.which("cat"), str(infile)], run_dir / "cat.out", [], env)
    sed = Command(f"LC_ALL=C sed {shlex.quote(SED_SCRIPT)} in.c > out", [shutil.which("sed"), SED_SCRIPT, str(infile)],
                  run_dir / "sed.out", [], {**env, "LC_ALL": "C"})
    print(f"\nTiming ({args.repeats} rounds) ...", flush=True)
    measure_interleaved(vorns + [cat, sed], args.repeats, launcher)
    print_times(vorns, cat, sed, infile.stat().st_size, args.repeats)
    print_rss(vorns, vorn_commands(vorn, modes, slice_file, run_dir, env, "slice"),
              vorn_commands(vorn, modes, repeated_slice(slice_file, 10), run_dir, env, "slice10"), modes, launcher, env)

    if args.no_callgrind:
        print("\n(callgrind skipped)")
    else:
        print_instructions(vorn, modes, sed, slice_file, run_dir, env)

    if not args.no_passes:
        print("\nRunning vorn_bench on the slice ...", flush=True)
        print_passes(vorn_bench, slice_file, slice_file.stat().st_size)

    same = True
    if ref_vorn is not None:
        same = compare(vorn, ref_vorn, modes, infile, run_dir, env, sha)
    for path in run_dir.glob("*.c"):
        path.unlink()
    for path in (run_dir / "cat.out", run_dir / "sed.out"):
        path.unlink(missing_ok=True)
    sys.exit(0 if same else 1)


if __name__ == "__main__":
    main()
