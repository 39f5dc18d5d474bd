"""Shared pieces of the benchmark scripts: tools, trees, timing, tables."""

import json
import os
import shutil
import statistics
import subprocess
import sys
import time
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
SEED = int(os.environ.get("BENCH_SEED", "1"))


class BenchError(Exception):
    pass


def fail(script, message):
    print("%s: %s" % (script, message), file=sys.stderr)
    sys.exit(2)


def hopp_find_path(argv):
    """The hopp-find to measure: first argument, default build/hopp-find."""
    path = os.path.abspath(argv[1] if len(argv) > 1 else "build/hopp-find")
    if not os.path.isfile(path):
        raise BenchError("hopp-find not found at %s: build it first (make build) or pass its path "
                         "as the first argument" % path)
    if not os.access(path, os.X_OK):
        raise BenchError("%s is not executable" % path)
    return path


def need_tools(*names):
    missing = [name for name in names if shutil.which(name) is None]
    if missing:
        raise BenchError("missing %s: run scripts/setup-deps (packages fd-find, findutils, plocate)"
                         % ", ".join(missing))


def bench_dir():
    path = os.path.abspath(os.environ.get("BENCH_DIR", "/tmp/hopp-bench"))
    os.makedirs(path, exist_ok=True)
    return path


def all_threads():
    return len(os.sched_getaffinity(0))


def ensure_tree(entries, generator="gen_tree.py", prefix="tree"):
    """Makes (or finds) the tree of `entries` entries; returns its path and stamp."""
    tree = os.path.join(bench_dir(), "%s-%d-seed%d" % (prefix, entries, SEED))
    result = subprocess.run([sys.executable, os.path.join(HERE, generator), "--entries", str(entries),
                             "--seed", str(SEED), tree])
    if result.returncode != 0:
        raise BenchError("%s failed for %s" % (generator, tree))
    with open(os.path.join(tree, ".hopp-gen.json"), encoding="utf-8") as stamp_file:
        return tree, json.load(stamp_file)


def warm_cache(tree):
    """One stat-reading walk so that every measurement starts with inodes in memory."""
    subprocess.run(["find", tree, "-printf", "%s %T@\n"], stdout=subprocess.DEVNULL, check=True)


def _run(argv, ok_codes, stdout):
    started = time.perf_counter()
    result = subprocess.run(argv, stdout=stdout, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - started
    if result.returncode not in ok_codes:
        raise BenchError("%s exited with %d: %s" % (" ".join(argv), result.returncode,
                                                     result.stderr.decode(errors="replace").strip()[-500:]))
    return seconds, result.stdout, result.stderr.decode(errors="replace")


def run_timed(argv, ok_codes=(0,)):
    """Runs argv, keeping its output; returns (seconds, stdout, stderr)."""
    return _run(argv, ok_codes, subprocess.PIPE)


def run_to_devnull(argv, ok_codes=(0,)):
    """As run_timed, but stdout goes straight to /dev/null, as `> /dev/null` does in a shell;
    returns (seconds, stderr)."""
    seconds, _, err = _run(argv, ok_codes, subprocess.DEVNULL)
    return seconds, err


def parse_stats(stderr, required):
    """The key=value fields of hopp-find's --stats line (the last line that has them all)."""
    for line in reversed(stderr.splitlines()):
        fields = dict(token.split("=", 1) for token in line.split() if "=" in token)
        if all(key in fields for key in required):
            return fields
    raise BenchError("hopp-find printed no --stats line with %s on standard error (got: %r)"
                     % (", ".join(required), stderr.strip()[-300:]))


def median(values):
    return statistics.median(values)


def ratio(numerator, denominator):
    return numerator / denominator if denominator > 0 else float("inf")


def verdict(ok):
    return "ok" if ok else "MISSED"


def display_width(text):
    return sum(2 if unicodedata.east_asian_width(ch) in "WF" else 1 for ch in text)


def print_table(header, rows, left_columns=1):
    """Text columns (the first left_columns) flush left, numbers flush right."""
    widths = [max(display_width(str(cell)) for cell in column) for column in zip(header, *rows)]
    for line in [header] + rows:
        cells = []
        for index, (cell, width) in enumerate(zip(line, widths)):
            pad = " " * (width - display_width(str(cell)))
            cells.append(str(cell) + pad if index < left_columns else pad + str(cell))
        print("  " + "  ".join(cells).rstrip())


def main_guard(script, body, usage):
    if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help"):
        print(usage.strip())
        return
    try:
        body()
    except BenchError as error:
        fail(script, str(error))
    except KeyboardInterrupt:
        fail(script, "interrupted")
