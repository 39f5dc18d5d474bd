#!/usr/bin/env python3
"""Rebuild benchmark: hopp-find --list against fdfind -H -u and find -printf.

walk_bench.py [HOPP_FIND]   (default build/hopp-find)

Environment: BENCH_DIR (trees, default /tmp/hopp-bench), BENCH_SEED (1),
BENCH_SIZES (tree sizes, default "100000 1000000").
"""

import os
import sys

sys.dont_write_bytecode = True
import benchlib as bl  # noqa: E402

TARGET_FD_RATIO = 0.5
TARGET_BYTES_PER_ENTRY = 48
TARGET_FIND_RATIO_ONE_THREAD = 0.95


def runs_for(entries, threads):
    return 3 if entries >= 1000000 and threads == 1 else 5


def measure_round_robin(commands, runs):
    """Median seconds per command; one warm-up each, then the commands take turns."""
    for argv in commands.values():
        bl.run_to_devnull(argv)
    seconds = {name: [] for name in commands}
    stderr = {name: [] for name in commands}
    for _ in range(runs):
        for name, argv in commands.items():
            elapsed, err = bl.run_to_devnull(argv)
            seconds[name].append(elapsed)
            stderr[name].append(err)
    return {name: bl.median(values) for name, values in seconds.items()}, stderr


def hopp_list_command(hopp, tree, threads):
    return [hopp, "--root", tree, "--threads", str(threads), "--stats", "--list"]


def check_entries(hopp, tree, stamp):
    _, err = bl.run_to_devnull(hopp_list_command(hopp, tree, bl.all_threads()))
    stats = bl.parse_stats(err, ("entries", "index_bytes"))
    expected = stamp["counts"]["visible_entries"]
    got = int(stats["entries"])
    note = "ok" if got == expected else "DIFFERS by %+d" % (got - expected)
    print("  hopp-find entries=%d, generator expects %d indexed: %s" % (got, expected, note))


def bench_tree(hopp, entries):
    tree, stamp = bl.ensure_tree(entries)
    bl.warm_cache(tree)
    check_entries(hopp, tree, stamp)
    most = bl.all_threads()
    find_cmd = ["find", tree, "-printf", "%s %T@ %p\n"]
    find_time, _ = measure_round_robin({"find": find_cmd}, runs_for(entries, 1))
    rows = []
    for threads in sorted({1, most}):
        runs = runs_for(entries, threads)
        print("  measuring %s entries on %d thread(s), %d runs" % ("{:,}".format(entries), threads, runs), flush=True)
        commands = {
            "hopp": hopp_list_command(hopp, tree, threads),
            "fd": ["fdfind", "-H", "-u", "-j", str(threads), ".", tree],
        }
        times, stderr = measure_round_robin(commands, runs)
        stats = [bl.parse_stats(err, ("entries", "walk_ms", "index_bytes")) for err in stderr["hopp"]]
        walk_ms = bl.median([float(s["walk_ms"]) for s in stats])
        per_entry = bl.ratio(int(stats[0]["index_bytes"]), int(stats[0]["entries"]))
        fd_ratio = bl.ratio(times["hopp"], times["fd"])
        find_ratio = bl.ratio(times["hopp"], find_time["find"])
        # One thread is also judged against find, which stats every entry as hopp-find does.
        find_verdict = bl.verdict(find_ratio <= TARGET_FIND_RATIO_ONE_THREAD) if threads == 1 else "-"
        # fd does not stat: it is the peer of the parallel walk only.
        fd_verdict = bl.verdict(fd_ratio <= TARGET_FD_RATIO) if threads > 1 else "-"
        rows.append([
            "{:,}".format(entries), threads, runs,
            "%.3f" % times["hopp"], "%.3f" % times["fd"], "%.3f" % find_time["find"],
            "%.2f" % fd_ratio, "%.2f" % find_ratio,
            fd_verdict, find_verdict,
            "%.0f" % walk_ms, "%.1f" % per_entry, bl.verdict(per_entry <= TARGET_BYTES_PER_ENTRY),
        ])
    return rows


def main():
    hopp = bl.hopp_find_path(sys.argv)
    bl.need_tools("fdfind", "find")
    sizes = [int(size) for size in os.environ.get("BENCH_SIZES", "100000 1000000").split()]
    rows = []
    for entries in sizes:
        rows.extend(bench_tree(hopp, entries))
    print()
    print("Rebuild: whole-process wall time in seconds, median of `runs`, warm cache, output to /dev/null")
    print("  hopp = hopp-find --root TREE --threads N --stats --list   (walk, stat, index, print every entry)")
    print("  fd   = fdfind -H -u -j N . TREE                           (names only, no stat)")
    print("  find = find TREE -printf '%s %T@ %p\\n'                    (one thread, stat)")
    print("  target: on all threads hopp/fd <= %.2f; on one thread hopp/find <= %.2f; index bytes per entry <= %d"
          % (TARGET_FD_RATIO, TARGET_FIND_RATIO_ONE_THREAD, TARGET_BYTES_PER_ENTRY))
    bl.print_table(["entries", "threads", "runs", "hopp s", "fd s", "find s", "hopp/fd", "hopp/find",
                    "<=0.5", "1t<=0.95", "walk_ms", "B/entry", "<=48"], rows)


if __name__ == "__main__":
    bl.main_guard("walk_bench", main, __doc__)
