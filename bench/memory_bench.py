#!/usr/bin/env python3
"""Index memory: hopp-find's index bytes per entry, names included, against the target, on the
standard tree and on a tree of longer, mostly lower-case names (gen_tree_long.py).

memory_bench.py [HOPP_FIND]   (default build/hopp-find)

Environment: BENCH_DIR (trees, default /tmp/hopp-bench), BENCH_SEED (1), BENCH_SEARCH_ENTRIES
(standard tree, default 1000000), BENCH_LONG_ENTRIES (long-name tree, default 800000).
"""

import os
import sys

sys.dont_write_bytecode = True
import benchlib as bl  # noqa: E402

TARGET_BYTES_PER_ENTRY = 48


def measure(hopp, label, tree, stamp):
    # A word no name holds: the walk and the index, and a search that prints nothing.
    _, _, err = bl.run_timed([hopp, "--root", tree, "--stats", "--count", "--", "\u00a7none\u00a7"], ok_codes=(0, 1))
    stats = bl.parse_stats(err, ("entries", "index_bytes"))
    entries = int(stats["entries"])
    if entries != stamp["counts"]["visible_entries"]:
        raise bl.BenchError("%s: hopp-find indexed %d entries, the generator expects %d"
                            % (label, entries, stamp["counts"]["visible_entries"]))
    total = bl.ratio(int(stats["index_bytes"]), entries)
    # An older hopp-find prints no arena_bytes: its total is still comparable.
    arena = bl.ratio(int(stats["arena_bytes"]), entries) if "arena_bytes" in stats else None
    return [label, "{:,}".format(entries), "-" if arena is None else "%.1f" % arena,
            "-" if arena is None else "%.1f" % (total - arena), "%.1f" % total,
            bl.verdict(total <= TARGET_BYTES_PER_ENTRY)]


def main():
    hopp = bl.hopp_find_path(sys.argv)
    standard = int(os.environ.get("BENCH_SEARCH_ENTRIES", "1000000"))
    long_names = int(os.environ.get("BENCH_LONG_ENTRIES", "800000"))
    rows = []
    tree, stamp = bl.ensure_tree(standard)
    rows.append(measure(hopp, "standard", tree, stamp))
    tree, stamp = bl.ensure_tree(long_names, "gen_tree_long.py", "tree-long")
    rows.append(measure(hopp, "long names", tree, stamp))
    print()
    print("Index memory in bytes per indexed entry (hopp-find --stats: index_bytes, arena_bytes)")
    print("  arena = the search arena (every name and its NUL, and a lowered spelling where lowering")
    print("  changes more than A-Z); rest = entries, slot offsets, arena filter, folder list, folder rows, kinds")
    print("  target: <= %d bytes per entry" % TARGET_BYTES_PER_ENTRY)
    bl.print_table(["tree", "entries", "arena", "rest", "B/entry", "<=%d" % TARGET_BYTES_PER_ENTRY], rows)


if __name__ == "__main__":
    bl.main_guard("memory_bench", main, __doc__)
