#!/usr/bin/env python3
"""Query benchmark: hopp-find --repeat against plocate -c over the same tree.

search_bench.py [HOPP_FIND]   (default build/hopp-find)

Environment: BENCH_DIR (trees and the plocate database, default /tmp/hopp-bench),
BENCH_SEED (1), BENCH_SEARCH_ENTRIES (tree size, default 1000000).
"""

import os
import sys

sys.dont_write_bytecode = True
import benchlib as bl  # noqa: E402

REPEATS = 21
EMPTY_REPEATS = 5
ORDER = ("rare", "medium", "common", "japanese", "two_words", "three_words", "empty")
ONE_WORD = ("rare", "medium", "common", "japanese")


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


def hopp_search(hopp, tree, threads, words):
    repeats = REPEATS if words else EMPTY_REPEATS
    argv = [hopp, "--root", tree, "--threads", str(threads), "--count", "--repeat", str(repeats),
            "--stats", "--"] + words
    _, out, err = bl.run_timed(argv, ok_codes=(0, 1))
    stats = bl.parse_stats(err, ("search_ms", "hits"))
    printed = out.decode(errors="replace").strip()
    if printed != stats["hits"]:
        raise bl.BenchError("hopp-find --count printed %r but --stats says hits=%s" % (printed, stats["hits"]))
    return float(stats["search_ms"]), int(stats["hits"])


def target_for(label, threads, ms, plocate_ms):
    """The figure this row must meet, and whether it does; '-' where none is set."""
    if label == "empty":
        return "<30ms", bl.verdict(ms < 30)
    if label not in ONE_WORD:
        return "-", ""
    checks = []
    if threads >= 8:
        checks.append(("<5ms", ms < 5))
    elif threads == 2:
        checks.append(("<15ms", ms < 15))
    if label == "common":
        checks.append(("20x plocate", ms * 20 <= plocate_ms))
    if not checks:
        return "-", ""
    return " & ".join(text for text, _ in checks), bl.verdict(all(ok for _, ok in checks))


def thread_counts():
    most = bl.all_threads()
    return sorted({1, min(2, most), most})


def main():
    hopp = bl.hopp_find_path(sys.argv)
    bl.need_tools("plocate", "updatedb", "find")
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
    for threads in thread_counts():
        print("  hopp-find on %d thread(s)" % threads, flush=True)
        for label in ORDER:
            words = queries[label]["words"]
            ms, hits = hopp_search(hopp, tree, threads, words)
            expected = queries[label]["hits"]
            hit_note = "ok" if hits == expected else ("moved?" if moved else "WRONG, expected %d" % expected)
            (plain_s, plain_count), (icase_s, icase_count) = peers[label]
            target, met = target_for(label, threads, ms, plain_s * 1000)
            rows.append([label, " ".join(words) or "(empty)", threads, "%.2f" % ms, hits, hit_note,
                         "%.1f" % (plain_s * 1000), plain_count, "%.1f" % (icase_s * 1000), icase_count,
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
    if updatedb_seconds is not None:
        print("  updatedb took %.2f s for the database" % updatedb_seconds)
    bl.print_table(["query", "words", "threads", "hopp ms", "hits", "check", "plocate ms", "count",
                    "-i ms", "-i count", "hopp/plocate", "hopp/-i", "target", "met"], rows, left_columns=2)


if __name__ == "__main__":
    bl.main_guard("search_bench", main, __doc__)
