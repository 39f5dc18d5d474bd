#!/usr/bin/env python3
"""Whole-process queries: hopp-find WORDS answered by the running hopp, against plocate WORDS (and
-i) and against hopp-find's own walk (--no-daemon), over the same tree, output to /dev/null.

find_client_bench.py [HOPP_FIND]   (default build/hopp-find; hopp is taken from beside it)

The running copy is the real program, offscreen, in a private HOPP_HOME and XDG_RUNTIME_DIR whose
settings index exactly the tree. Environment: BENCH_DIR, BENCH_SEED, BENCH_SEARCH_ENTRIES
(tree size, default 1000000), as for search_bench.py.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
import benchlib as bl  # noqa: E402
import search_bench  # noqa: E402  (its plocate database)

RUNS = 11
WALK_RUNS = 3
ORDER = ("rare", "medium", "common", "japanese", "two_words", "empty")


def settings_for(tree):
    return ("[Property]\r\nScanMyDocument=0\r\nScanDeskTop=0\r\nIgnoreSystem=0\r\n"
            "[DirList]\r\nCount=1\r\n0=%s\r\n" % tree)


def private_env(home):
    env = dict(os.environ)
    for name, sub in (("HOME", "home"), ("HOPP_HOME", "hopp"), ("XDG_CONFIG_HOME", "config"),
                      ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")):
        env[name] = os.path.join(home, sub)
        os.makedirs(env[name], mode=0o700, exist_ok=True)
    env["QT_QPA_PLATFORM"] = "offscreen"
    return env


def stats_of(argv, env):
    result = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    return result.returncode, result.stderr.decode(errors="replace")


def wait_for_copy(hopp_find, env, program, seconds=300):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if program.poll() is not None:
            raise bl.BenchError("hopp ended with status %d before answering" % program.returncode)
        _, err = stats_of([hopp_find, "--stats", "--count", "x"], env)
        if "from=running-copy" in err:
            return
        time.sleep(0.5)
    raise bl.BenchError("the running hopp did not answer within %d s" % seconds)


def median_wall(argv, env, runs):
    """Median whole-process wall time in ms with stdout to /dev/null, after one warm-up run."""
    times = []
    for _ in range(runs + 1):
        started = time.perf_counter()
        result = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        times.append((time.perf_counter() - started) * 1000)
        if result.returncode not in (0, 1):
            raise bl.BenchError("%s exited with %d: %s" % (" ".join(argv), result.returncode,
                                                         result.stderr.decode(errors="replace")[-300:]))
    return bl.median(times[1:])


def hits_of(hopp_find, words, env, expect_copy):
    code, err = stats_of([hopp_find, "--stats", "--count"] + (["--no-daemon"] if not expect_copy else [])
                         + ["--"] + words, env)
    stats = bl.parse_stats(err, ("search_ms", "hits"))
    if expect_copy != ("from" in stats):
        raise bl.BenchError("hopp-find %s the running copy for %r" % ("missed" if expect_copy else "asked", words))
    return int(stats["hits"]), float(stats["search_ms"])


def main():
    hopp_find = bl.hopp_find_path(sys.argv)
    hopp = os.path.join(os.path.dirname(hopp_find), "hopp")
    if not os.access(hopp, os.X_OK):
        raise bl.BenchError("%s is missing: build it first (make build)" % hopp)
    bl.need_tools("plocate", "updatedb", "find")
    entries = int(os.environ.get("BENCH_SEARCH_ENTRIES", "1000000"))
    tree, stamp = bl.ensure_tree(entries)
    bl.warm_cache(tree)
    db, _ = search_bench.build_locate_db(tree, os.path.join(tree, ".hopp-gen.json"), entries)
    home = tempfile.mkdtemp(prefix="hopp-client-bench-")
    env = private_env(home)
    with open(os.path.join(env["HOPP_HOME"], "hoppKt.ini"), "w", encoding="utf-8", newline="") as ini:
        ini.write(settings_for(tree))
    log = open(os.path.join(home, "hopp.log"), "wb")
    program = subprocess.Popen([hopp], env=env, stdout=log, stderr=subprocess.STDOUT)
    rows = []
    try:
        started = time.perf_counter()
        wait_for_copy(hopp_find, env, program)
        print("  the running hopp answered %.1f s after its start" % (time.perf_counter() - started))
        for label in ORDER:
            words = stamp["queries"][label]["words"]
            print("  %s: %s" % (label, " ".join(words) or "(empty)"), flush=True)
            copy_hits, copy_search = hits_of(hopp_find, words, env, True)
            walk_hits, _ = hits_of(hopp_find, words, env, False)
            copy_ms = median_wall([hopp_find, "--"] + words, env, RUNS)
            walk_ms = median_wall([hopp_find, "--no-daemon", "--"] + words, env, WALK_RUNS)
            pattern = words or ["/"]
            plocate_ms = median_wall(["plocate", "-d", db, "--"] + pattern, env, RUNS)
            icase_ms = median_wall(["plocate", "-i", "-d", db, "--"] + pattern, env, RUNS)
            rows.append([label, " ".join(words) or "(empty)", copy_hits,
                         "ok" if copy_hits == walk_hits else "DIFFERS (walk %d)" % walk_hits,
                         "%.2f" % copy_search, "%.1f" % copy_ms, "%.1f" % plocate_ms, "%.1f" % icase_ms,
                         "%.1f" % walk_ms, "%.3f" % bl.ratio(copy_ms, plocate_ms),
                         "%.3f" % bl.ratio(copy_ms, icase_ms), "%.4f" % bl.ratio(copy_ms, walk_ms)])
    finally:
        program.terminate()
        try:
            program.wait(30)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
        log.close()
        shutil.rmtree(home, ignore_errors=True)
    print()
    print("Whole-process queries over %s entries, output to /dev/null (median wall ms)" % "{:,}".format(entries))
    print("  copy ms = hopp-find WORDS answered by the running hopp; search ms = its search_ms")
    print("  plocate ms = plocate -d DB WORDS, -i ms = with -i (whole paths, case-sensitive without -i;"
          " the empty query is pattern /)")
    print("  walk ms = hopp-find --no-daemon WORDS: its own walk of the tree, then the search")
    print("  the copy's search runs on all %d threads of the machine" % bl.all_threads())
    bl.print_table(["query", "words", "hits", "= walk", "search ms", "copy ms", "plocate ms", "-i ms",
                    "walk ms", "copy/plocate", "copy/-i", "copy/walk"], rows, left_columns=2)


if __name__ == "__main__":
    bl.main_guard("find_client_bench", main, __doc__)
