#!/usr/bin/env python3
"""Query benchmark: hopp-find --repeat against plocate -c over the same tree.

search_bench.py [HOPP_FIND]   (default build/hopp-find)

Runs on every CPU this process may use, then pinned to two of them (taskset: two cores, two
threads), then on one thread. The two-core rows are judged against the all-thread row of the
same query in the same run; the load average is printed before and after.

Environment: BENCH_DIR (trees and the plocate database, default /tmp/hopp-bench),
BENCH_SEED (1), BENCH_SEARCH_ENTRIES (tree size, default 1000000), BENCH_PIN (the two CPUs
for the two-core rows, e.g. "3,4"; default the last two this process may use).
"""

import os
import sys

sys.dont_write_bytecode = True
import benchlib as bl  # noqa: E402

REPEATS = 21
EMPTY_REPEATS = 5
ORDER = ("rare", "medium", "common", "japanese", "two_words", "three_words", "empty")


def build_locate_db(tree, stamp_path, entries):
    """plocate database of exactly TREE: no pruning, no visibility check (-l 0)."""
    db = os.path.join(bl.bench_dir(), "plocate-%d-seed%d.db" % (entries, bl.SEED))
    if os.path.exists(db) and os.path.getmtime(db) > os.path.getmtime(stamp_path):
        print("  plocate database %s is up to date" % db)
        return db, None
    # /etc/updatedb.conf prunes /tmp, tmpfs and bind mounts: override every list.
    seconds, _, _ = bl.run_timed(["updatedb", "-l", "0", "-U", tree, "-o", db, "--prunepaths", "",
                                  "--prunenames", "", "--prunefs", "", "--prune-bind-mounts", "no"])
    print("  updatedb built %s in %.2f s" % (db, seconds))
    return db, seconds


def plocate_median(db, words, ignore_case):
    """Median wall time (s) and count of plocate -c; fewer runs when a run is slow."""
    argv = ["plocate", "-c", "-d", db] + (["-i"] if ignore_case else []) + ["--"] + (words or ["/"])
    bl.run_timed(argv, ok_codes=(0, 1))  # warm-up
    times, count = [], None
    for _ in range(11):
        seconds, out, _ = bl.run_timed(argv, ok_codes=(0, 1))
        times.append(seconds)
        count = int(out.split()[0]) if out.split() else 0
        if len(times) >= 5 and sum(times) > 3.0:
            break
    return bl.median(times), count


def hopp_search(hopp, tree, threads, words, pin=None):
    repeats = REPEATS if words else EMPTY_REPEATS
    argv = [hopp, "--root", tree, "--threads", str(threads), "--count", "--repeat", str(repeats),
            "--stats", "--"] + words
    if pin:
        argv = ["taskset", "-c", pin] + argv
    _, out, err = bl.run_timed(argv, ok_codes=(0, 1))
    stats = bl.parse_stats(err, ("search_ms", "hits"))
    printed = out.decode(errors="replace").strip()
    if printed != stats["hits"]:
        raise bl.BenchError("hopp-find --count printed %r but --stats says hits=%s" % (printed, stats["hits"]))
    return float(stats["search_ms"]), int(stats["hits"])


# On every thread (8 or more) at a million entries; two pinned cores must stay within
# TWO_CORE_FACTOR times the all-thread figure of the same query.
ALL_THREAD_MS = {"rare": 0.5, "common": 2.5, "two_words": 6.0, "medium": 5.0, "japanese": 5.0}
TWO_CORE_FACTOR = 3.0
TWO_CORE_MS = {"medium": 15.0, "japanese": 15.0}


def target_for(label, run, threads, ms, all_thread_ms, plocate_ms):
    """The figures this row must meet, and whether it does; '-' where none is set. `run` is
    "all", "2 cores" or "1"; all_thread_ms is this query's all-thread figure."""
    if label == "empty":
        return "<30ms", bl.verdict(ms < 30)
    checks = []
    if run == "all" and threads >= 8 and label in ALL_THREAD_MS:
        checks.append(("<%gms" % ALL_THREAD_MS[label], ms < ALL_THREAD_MS[label]))
    if run == "2 cores" and label in TWO_CORE_MS:
        checks.append(("<%gms" % TWO_CORE_MS[label], ms < TWO_CORE_MS[label]))
    if run == "2 cores" and label in ("rare", "common", "two_words"):
        limit = TWO_CORE_FACTOR * all_thread_ms
        checks.append(("<%gx all = %.2fms (%.2fx)" % (TWO_CORE_FACTOR, limit, bl.ratio(ms, all_thread_ms)),
                       ms < limit))
    if label == "common":
        checks.append(("20x plocate", ms * 20 <= plocate_ms))
    if not checks:
        return "-", ""
    return " & ".join(text for text, _ in checks), bl.verdict(all(ok for _, ok in checks))


def two_cpus():
    """The two CPUs of the two-core rows, as taskset takes them."""
    if os.environ.get("BENCH_PIN"):
        return os.environ["BENCH_PIN"]
    cpus = sorted(os.sched_getaffinity(0))
    return ",".join(str(cpu) for cpu in cpus[-2:])


def runs():
    """(label, threads, CPUs to pin to): all threads first, since the two-core rows are judged
    against them."""
    most = bl.all_threads()
    found = [("all", most, None)]
    if most > 2:
        found.append(("2 cores", 2, two_cpus()))
    if most > 1:
        found.append(("1", 1, None))
    return found


def load_text():
    return "load %.1f %.1f %.1f" % os.getloadavg()


def main():
    hopp = bl.hopp_find_path(sys.argv)
    bl.need_tools("plocate", "updatedb", "find", "taskset")
    entries = int(os.environ.get("BENCH_SEARCH_ENTRIES", "1000000"))
    tree, stamp = bl.ensure_tree(entries)
    bl.warm_cache(tree)
    db, updatedb_seconds = build_locate_db(tree, os.path.join(tree, ".hopp-gen.json"), entries)
    queries = stamp["queries"]
    moved = stamp["root"] != tree
    peers = {}
    for label in ORDER:
        words = queries[label]["words"]
        print("  plocate: %s" % (" ".join(words) or "/ (every path)"), flush=True)
        peers[label] = (plocate_median(db, words, False), plocate_median(db, words, True))
    rows = []
    load_before = load_text()
    all_thread_ms = {}
    for run, threads, pin in runs():
        print("  hopp-find on %d thread(s)%s" % (threads, " pinned to CPUs " + pin if pin else ""), flush=True)
        for label in ORDER:
            words = queries[label]["words"]
            ms, hits = hopp_search(hopp, tree, threads, words, pin)
            if run == "all":
                all_thread_ms[label] = ms
            expected = queries[label]["hits"]
            hit_note = "ok" if hits == expected else ("moved?" if moved else "WRONG, expected %d" % expected)
            (plain_s, plain_count), (icase_s, icase_count) = peers[label]
            target, met = target_for(label, run, threads, ms, all_thread_ms[label], plain_s * 1000)
            rows.append([label, " ".join(words) or "(empty)", "%s (%d)" % (run, threads), "%.2f" % ms, hits,
                         hit_note, "%.1f" % (plain_s * 1000), plain_count, "%.1f" % (icase_s * 1000), icase_count,
                         "%.3f" % bl.ratio(ms, plain_s * 1000), "%.3f" % bl.ratio(ms, icase_s * 1000),
                         target, met])
    print()
    print("Search over %s entries (%s indexed by hopp-find)" % ("{:,}".format(entries),
                                                                "{:,}".format(stamp["counts"]["visible_entries"])))
    print("  hopp ms = search_ms of hopp-find --count --repeat %d --stats WORDS (median in-process query time;"
          " %d repeats for the empty query)" % (REPEATS, EMPTY_REPEATS))
    print("  plocate ms = whole-process wall time of plocate -c -d DB WORDS (and -i), median of 5-11 runs;"
          " empty query: pattern /")
    print("  plocate matches whole paths case-sensitively (-i: ignoring case); hopp-find matches names"
          " for one word, name or folder path for each of several words, ignoring case")
    print("  machine: %s before the hopp-find runs, %s after" % (load_before, load_text()))
    if updatedb_seconds is not None:
        print("  updatedb took %.2f s for the database" % updatedb_seconds)
    bl.print_table(["query", "words", "run (threads)", "hopp ms", "hits", "check", "plocate ms", "count",
                    "-i ms", "-i count", "hopp/plocate", "hopp/-i", "target", "met"], rows, left_columns=2)


if __name__ == "__main__":
    bl.main_guard("search_bench", main, __doc__)
