#!/usr/bin/env python3
"""Deterministic file tree for the benchmarks.

gen_tree.py --entries N --seed S OUT_DIR

Makes exactly N entries below OUT_DIR (folders, files, symbolic links and the
stamp file), the same tree for the same N and S. Sizes are sparse (ftruncate),
so a tree of a million entries costs inodes and folder blocks, not data.

The stamp OUT_DIR/.hopp-gen.json records the arguments, the counts, word
frequencies and ready-made benchmark queries with the number of hits the index
must report for each (names are lower-cased; hidden names and everything below
a hidden folder are not indexed; one word matches names, two or more words each
match the name or the folder path). A second run with the same arguments finds
the stamp and only prints the summary.
"""

import argparse
import hashlib
import json
import math
import os
import random
import shutil
import sys
import time

sys.dont_write_bytecode = True  # keep bench/ free of __pycache__
import tree_words as tw  # noqa: E402

GEN_VERSION = 1
STAMP_NAME = ".hopp-gen.json"
PARTIAL_NAME = ".hopp-gen.partial"

MAX_DEPTH = 24
ZIPF_EXPONENT = 1.1
MTIME_FIRST_NS = 1420070400 * 10**9  # 2015-01-01 UTC
MTIME_LAST_NS = 1735689599 * 10**9  # 2024-12-31 UTC
GIB = 1 << 30


def zipf_cum_weights(count, exponent):
    total, cum = 0.0, []
    for rank in range(1, count + 1):
        total += 1.0 / rank**exponent
        cum.append(total)
    return cum


def cum_weights_of(pairs):
    total, cum = 0, []
    for _, weight in pairs:
        total += weight
        cum.append(total)
    return [value for value, _ in pairs], cum


class Namer:
    """Realistic file and folder names, all drawn from one seeded generator."""

    def __init__(self, rng):
        self.rng = rng
        self.word_cum = zipf_cum_weights(len(tw.WORDS), ZIPF_EXPONENT)
        self.exts, self.ext_cum = cum_weights_of(tw.EXTENSIONS)

    def words(self, count):
        return self.rng.choices(tw.WORDS, cum_weights=self.word_cum, k=count)

    def folder_words(self, count):
        # Folder names are more varied than file names: half of them ignore the ranking.
        if self.rng.random() < 0.5:
            return [self.rng.choice(tw.WORDS) for _ in range(count)]
        return self.words(count)

    def ext(self):
        return self.rng.choices(self.exts, cum_weights=self.ext_cum)[0]

    def styled(self, words):
        rng = self.rng
        sep = rng.choice(tw.SEPARATORS)
        style = rng.random()
        if style < 0.60:
            return sep.join(words)
        if style < 0.85:
            return sep.join(words).capitalize()
        if style < 0.95:
            return "".join(w.capitalize() for w in words)
        return sep.join(words).upper()

    def date_text(self):
        rng = self.rng
        return "%04d-%02d-%02d" % (rng.randint(2015, 2024), rng.randint(1, 12), rng.randint(1, 28))

    def file_name(self):
        rng = self.rng
        pick = rng.random()
        if pick < 0.001:  # about 1 in 10,000 names per rare word
            return "%s %s%s" % (rng.choice(tw.RARE_WORDS), self.words(1)[0], self.ext())
        if pick < 0.50:
            stem = self.styled(self.words(rng.choice((1, 1, 2, 2, 2, 3))))
            if rng.random() < 0.25:
                stem += rng.choice(("", "_", "-", " ")) + str(rng.randint(1, 999))
            return stem + self.ext()
        if pick < 0.62:
            return self.camera_name()
        if pick < 0.70:
            return "%s_%s%s" % (self.words(1)[0], self.date_text(), self.ext())
        if pick < 0.74:
            return rng.choice(tw.FIXED_NAMES)
        if pick < 0.78:
            return "%s-%d.%d.%d%s" % (self.words(1)[0], rng.randint(0, 9), rng.randint(0, 30),
                                      rng.randint(0, 12), rng.choice((".tar.gz", ".zip", ".tar.xz")))
        if pick < 0.82:
            return self.styled(self.words(rng.choice((1, 2))))
        return "%s_%s%s" % (*self.words(2), rng.choice(tw.CODE_EXTENSIONS))

    def camera_name(self):
        rng = self.rng
        pick = rng.random()
        if pick < 0.45:
            return "IMG_%04d%s" % (rng.randint(1, 9999), rng.choice((".JPG", ".jpg", ".HEIC", ".PNG")))
        if pick < 0.70:
            return "DSC%05d%s" % (rng.randint(1, 99999), rng.choice((".JPG", ".ARW", ".jpg")))
        if pick < 0.85:
            return "PXL_%s_%09d.jpg" % (self.date_text().replace("-", ""), rng.randint(0, 235959999))
        return "Screenshot %s at %02d.%02d.%02d.png" % (self.date_text(), rng.randint(0, 23),
                                                        rng.randint(0, 59), rng.randint(0, 59))

    def hidden_file_name(self):
        rng = self.rng
        pick = rng.random()
        if pick < 0.6:
            return rng.choice(tw.HIDDEN_FILES)
        if pick < 0.8:
            return "._" + self.camera_name()
        return ".%s.swp" % self.words(1)[0]

    def folder_name(self):
        rng = self.rng
        pick = rng.random()
        if pick < 0.55:
            return self.styled(self.folder_words(rng.choice((1, 1, 1, 2))))
        if pick < 0.70:
            return rng.choice(tw.FIXED_FOLDERS)
        if pick < 0.80:
            return str(rng.randint(2005, 2024))
        if pick < 0.90:
            return "%s %d" % (self.folder_words(1)[0].capitalize(), rng.randint(2010, 2024))
        return "%s_%02d" % (self.folder_words(1)[0], rng.randint(1, 40))


class Tree:
    """The planned folders plus the lists the analysis needs."""

    def __init__(self):
        self.parent = [-1]
        self.depth = [0]
        self.name = [""]
        self.rel = [b""]  # path below the root, bytes
        self.hidden_below = [False]  # this folder or an ancestor is hidden
        self.children = [set()]  # names taken in each folder
        self.visible_lnames = []  # lower-cased names of indexed entries
        self.visible_parent = []  # their folder index
        self.hidden_names = 0  # entries whose own name is hidden
        self.below_hidden = 0  # entries inside a hidden folder
        self.counts = {}

    def add_folder(self, parent, name):
        index = len(self.parent)
        self.parent.append(parent)
        self.depth.append(self.depth[parent] + 1)
        self.name.append(name)
        self.rel.append(self.rel[parent] + b"/" + encode(name))
        self.hidden_below.append(self.hidden_below[parent] or name.startswith("."))
        self.children.append(set())
        self.children[parent].add(name)
        return index

    def record(self, parent, name):
        if name.startswith("."):
            self.hidden_names += 1
        elif self.hidden_below[parent]:
            self.below_hidden += 1
        else:
            self.visible_lnames.append(name.lower())
            self.visible_parent.append(parent)


def encode(name):
    return name.encode("utf-8", "surrogateescape")


def unique_name(taken, name):
    if name not in taken:
        return name
    stem, dot, ext = name.rpartition(".")
    if not dot or not stem:
        stem, ext = name, ""
    number = 2
    while True:
        candidate = "%s (%d)%s" % (stem, number, "." + ext if ext else "")
        if candidate not in taken:
            return candidate
        number += 1


def pick_parent(rng, tree):
    """Mix of nesting (recent folders), wide top levels and uniform attachment."""
    last = len(tree.parent) - 1
    pick = rng.random()
    if pick < 0.35:
        parent = max(0, last - int(rng.expovariate(0.6)))
    elif pick < 0.45:
        parent = rng.randrange(min(last + 1, 12))
    else:
        parent = rng.randrange(last + 1)
    # Hidden folders (.git, .cache) rarely hold deep trees of their own.
    while tree.depth[parent] >= MAX_DEPTH or (tree.hidden_below[parent] and rng.random() < 0.9):
        parent = tree.parent[parent]
    return parent


def plan_folders(rng, namer, tree, count):
    hidden_share = 0.015
    for _ in range(count):
        parent = pick_parent(rng, tree)
        taken = tree.children[parent]
        if rng.random() < hidden_share:
            name = unique_name(taken, rng.choice(tw.HIDDEN_FOLDERS))
        else:
            name = unique_name(taken, namer.folder_name())
        tree.add_folder(parent, name)


def random_mtime(rng):
    mtime = rng.randrange(MTIME_FIRST_NS, MTIME_LAST_NS)
    if rng.random() < 0.3:
        mtime -= mtime % 10**9  # whole seconds, as copies from FAT or archives have
    return mtime


def random_size(rng):
    if rng.random() < 0.03:
        return 0
    return min(int(rng.lognormvariate(9.9, 2.6)), 1 << 36)


def file_plan_for_folders(rng, tree, file_count):
    """How many files each folder gets: heavy-tailed, many folders empty or nearly so."""
    folder_count = len(tree.parent)
    weights = [rng.paretovariate(0.9) if rng.random() < 0.85 else 0.0 for _ in range(folder_count)]
    weights = [w * 0.2 if hidden else w for w, hidden in zip(weights, tree.hidden_below)]
    weights[0] = max(weights[0], 1.0)
    per_folder = [0] * folder_count
    for folder in rng.choices(range(folder_count), weights=weights, k=file_count):
        per_folder[folder] += 1
    return per_folder


def special_names(rng, file_count):
    """Awkward names that must survive the index: odd characters, long names, bad UTF-8."""
    names = list(tw.ODD_NAMES)
    names.append("long " + "segment-" * 28 + "end.txt")  # 240 bytes
    names.append("長い名前" * 19 + ".txt")  # 232 bytes of UTF-8
    invalid = list(tw.INVALID_UTF8_NAMES)
    for _ in range(file_count // 50000):
        invalid.append(rng.choice(tw.INVALID_UTF8_NAMES).replace(".", " %d." % rng.randint(2, 999), 1))
    return names, invalid


class Writer:
    """Creates the planned entries on disk and counts what it made."""

    def __init__(self, root_b, rng, tree):
        self.root_b = root_b
        self.rng = rng
        self.tree = tree
        self.counts = tree.counts

    def bump(self, key, amount=1):
        self.counts[key] = self.counts.get(key, 0) + amount

    def make_folders(self):
        for index in range(1, len(self.tree.parent)):
            os.mkdir(self.root_b + self.tree.rel[index])
            self.tree.record(self.tree.parent[index], self.tree.name[index])

    def make_files(self, folder, names, sizes):
        rng = self.rng
        fd = os.open(self.root_b + self.tree.rel[folder], os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
        try:
            for name, size in zip(names, sizes):
                mode = 0o444 if rng.random() < 0.02 else 0o644
                file_fd = os.open(encode(name), os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC, mode,
                                  dir_fd=fd)
                try:
                    if size:
                        os.ftruncate(file_fd, size)
                    mtime = random_mtime(rng)
                    os.utime(file_fd, ns=(mtime, mtime))
                finally:
                    os.close(file_fd)
                self.tree.record(folder, name)
                self.bump("apparent_bytes", size)
        finally:
            os.close(fd)
        self.bump("files", len(names))

    def make_link(self, folder, name, target, kind):
        rng = self.rng
        fd = os.open(self.root_b + self.tree.rel[folder], os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
        try:
            os.symlink(encode(target), encode(name), dir_fd=fd)
            mtime = random_mtime(rng)
            os.utime(encode(name), ns=(mtime, mtime), dir_fd=fd, follow_symlinks=False)
        finally:
            os.close(fd)
        self.tree.children[folder].add(name)
        self.tree.record(folder, name)
        self.bump("links")
        self.bump("links_" + kind)

    def stamp_folder_times(self):
        # Last, because every entry made inside a folder moves its time.
        for index in range(len(self.tree.parent) - 1, 0, -1):
            mtime = random_mtime(self.rng)
            os.utime(self.root_b + self.tree.rel[index], ns=(mtime, mtime))


def make_files(rng, namer, tree, writer, file_count):
    folder_count = len(tree.parent)
    per_folder = file_plan_for_folders(rng, tree, file_count)
    specials, invalid = special_names(rng, file_count)
    extra = {}
    for name in specials + invalid:
        extra.setdefault(rng.randrange(folder_count), []).append(name)
    # The special names are part of file_count: take them from the busiest folders.
    surplus = sum(len(v) for v in extra.values())
    while surplus:
        busiest = max(range(folder_count), key=per_folder.__getitem__)
        take = min(surplus, per_folder[busiest])
        per_folder[busiest] -= take
        surplus -= take
    with_files = [folder for folder in range(folder_count) if per_folder[folder] or folder in extra]
    huge_folders = set(rng.sample(with_files, min(len(with_files), max(3, file_count // 200000))))
    link_targets = []
    for folder in range(folder_count):
        taken = tree.children[folder]
        names = []
        for name in extra.get(folder, []):
            names.append(unique_name(taken, name))
            taken.add(names[-1])
            if name in invalid:
                writer.bump("invalid_utf8_names")
        for _ in range(per_folder[folder]):
            raw = namer.hidden_file_name() if rng.random() < 0.02 else namer.file_name()
            name = unique_name(taken, raw)
            taken.add(name)
            names.append(name)
        sizes = [random_size(rng) for _ in names]
        if folder in huge_folders:
            sizes[0] = rng.randrange(4 * GIB + 1, 24 * GIB)
            writer.bump("files_over_4gib")
        if names and rng.random() < 0.05:
            link_targets.append((folder, rng.choice(names)))
        writer.make_files(folder, names, sizes)
    return link_targets


def rel_text(path_b):
    return path_b.decode("utf-8", "surrogateescape")


def make_links(rng, namer, tree, writer, link_count, file_targets):
    folder_count = len(tree.parent)
    for number in range(link_count):
        folder = rng.randrange(folder_count)
        here = rel_text(tree.rel[folder]) or "/"
        kind = ("to_file", "to_folder", "broken", "to_ancestor")[number % 4]
        if kind == "to_file" and file_targets:
            target_folder, target_name = rng.choice(file_targets)
            target = os.path.join(os.path.relpath(rel_text(tree.rel[target_folder]) or "/", here), target_name)
            name = target_name.rpartition(".")[0] or target_name
            name = rng.choice(("%s - link", "link to %s", "%s.lnk")) % name
        elif kind == "to_folder" or kind == "to_file":
            kind = "to_folder"
            target_folder = rng.randrange(1, folder_count) if folder_count > 1 else 0
            target = os.path.relpath(rel_text(tree.rel[target_folder]) or "/", here)
            name = "%s shortcut" % tree.name[target_folder].lstrip(".")
        elif kind == "broken":
            target = "missing/%s.txt" % namer.words(1)[0]
            name = "%s (broken link)" % namer.words(1)[0]
        else:
            target = "/".join([".."] * rng.randint(1, max(1, tree.depth[folder]))) if folder else "."
            name = rng.choice(("up", "parent", "loop", "current"))
        writer.make_link(folder, unique_name(tree.children[folder], name), target, kind)


def prepare_out_dir(out_dir):
    """Empties OUT_DIR when it holds an earlier tree of ours; refuses anything else."""
    if not os.path.isdir(out_dir):
        os.makedirs(out_dir)
        return
    listing = os.listdir(out_dir)
    if not listing:
        return
    if STAMP_NAME not in listing and PARTIAL_NAME not in listing:
        raise SystemExit("gen_tree: %s is not empty and was not made by gen_tree.py; "
                         "give an empty or new folder" % out_dir)
    for name in listing:
        path = os.path.join(out_dir, name)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        else:
            os.unlink(path)


def read_stamp(out_dir):
    try:
        with open(os.path.join(out_dir, STAMP_NAME), encoding="utf-8") as stamp_file:
            return json.load(stamp_file)
    except (OSError, ValueError):
        return None


def generator_digest():
    """Any edit of the generator or its vocabulary makes a different tree."""
    digest = hashlib.sha256()
    here = os.path.dirname(os.path.abspath(__file__))
    for name in ("gen_tree.py", "tree_words.py"):
        with open(os.path.join(here, name), "rb") as source:
            digest.update(source.read())
    return digest.hexdigest()[:16]


def stamp_matches(stamp, entries, seed):
    return bool(stamp) and stamp.get("version") == GEN_VERSION and stamp.get("entries") == entries \
        and stamp.get("seed") == seed and stamp.get("digest") == generator_digest()


def folder_flags(tree, word, root_lower):
    """flags[i]: folder i's path (root included) contains word."""
    flags = [word in root_lower]
    for index in range(1, len(tree.parent)):
        flags.append(flags[tree.parent[index]] or word in tree.name[index].lower())
    return flags


def expected_hits(tree, words, root_lower):
    names = tree.visible_lnames
    if not words:
        return len(names)
    if len(words) == 1:
        word = words[0]
        return sum(1 for name in names if word in name)
    flags = [folder_flags(tree, word, root_lower) for word in words]
    hits = 0
    for name, parent in zip(names, tree.visible_parent):
        if all(word in name or flag[parent] for word, flag in zip(words, flags)):
            hits += 1
    return hits


def word_occurrences(tree):
    joined = "\n".join(tree.visible_lnames)
    lowered = sorted({w.lower() for w in tw.WORDS + tw.RARE_WORDS})
    counts = {word: joined.count(word) for word in lowered}
    return dict(sorted(counts.items(), key=lambda item: (-item[1], item[0])))


def closest(candidates, occurrences, target):
    """The candidate whose count is nearest to target on a log scale."""
    return min(candidates, key=lambda w: (abs(math.log((occurrences[w] + 1) / (target + 1))), w))


def pick_queries(tree, occurrences, root_lower):
    total = max(1, len(tree.visible_lnames))
    plain = [w for w in occurrences
             if w.isascii() and w.isalpha() and len(w) >= 4 and w not in root_lower and occurrences[w] > 0]
    japanese = [w for w in occurrences if occurrences[w] > 0 and any("\u3040" <= ch <= "\u9fff" for ch in w)]
    if len(plain) < 4 or not japanese:
        raise SystemExit("gen_tree: tree too small to pick benchmark words")
    common, common2 = plain[0], plain[1]
    rest = plain[2:]
    medium = closest(rest, occurrences, total * 0.01)
    rare = closest([w for w in rest if w != medium], occurrences, max(3, total * 0.0001))
    shapes = {
        "rare": [rare],
        "medium": [medium],
        "common": [common],
        "japanese": [closest(japanese, occurrences, total * 0.002)],
        "two_words": [medium, common],
        "three_words": [common, common2, medium],
        "empty": [],
    }
    return {label: {"words": words, "hits": expected_hits(tree, words, root_lower)}
            for label, words in shapes.items()}


def summarise(tree, out_dir, started):
    counts = tree.counts
    depths = tree.depth[1:]
    counts["folders"] = len(tree.parent) - 1
    counts["max_depth"] = max(depths, default=0)
    counts["mean_depth"] = round(sum(depths) / max(1, len(depths)), 2)
    counts["visible_entries"] = len(tree.visible_lnames)
    counts["hidden_names"] = tree.hidden_names
    counts["below_hidden_folders"] = tree.below_hidden
    counts["non_ascii_visible_names"] = sum(1 for name in tree.visible_lnames if not name.isascii())
    counts["seconds"] = round(time.monotonic() - started, 1)
    return counts


def generate(out_dir, entries, seed):
    started = time.monotonic()
    rng = random.Random(seed)
    namer = Namer(rng)
    tree = Tree()
    folder_count = round(entries * rng.uniform(0.08, 0.12))
    link_count = max(4, round(entries * 0.004))
    file_count = entries - 1 - folder_count - link_count  # 1: the stamp
    if entries < 500:
        raise SystemExit("gen_tree: --entries must be at least 500")
    prepare_out_dir(out_dir)
    root_b = encode(out_dir)
    partial = os.path.join(out_dir, PARTIAL_NAME)
    open(partial, "w").close()
    tree.children[0].update((STAMP_NAME, PARTIAL_NAME))

    plan_folders(rng, namer, tree, folder_count)
    writer = Writer(root_b, rng, tree)
    writer.make_folders()
    link_targets = make_files(rng, namer, tree, writer, file_count)
    make_links(rng, namer, tree, writer, link_count, link_targets)
    writer.stamp_folder_times()

    root_lower = (out_dir.rstrip("/") + "/").lower()
    occurrences = word_occurrences(tree)
    stamp = {
        "generator": "gen_tree.py",
        "version": GEN_VERSION,
        "entries": entries,
        "seed": seed,
        "digest": generator_digest(),
        "root": out_dir,
        "counts": summarise(tree, out_dir, started),
        "queries": pick_queries(tree, occurrences, root_lower),
        "word_occurrences": occurrences,
    }
    os.unlink(partial)
    temp = os.path.join(out_dir, STAMP_NAME + ".tmp")
    with open(temp, "w", encoding="utf-8") as stamp_file:
        json.dump(stamp, stamp_file, ensure_ascii=False, indent=1)
    os.rename(temp, os.path.join(out_dir, STAMP_NAME))
    return stamp


def print_summary(stamp, reused):
    counts = stamp["counts"]
    state = "already there" if reused else "made in %.1f s" % counts["seconds"]
    print("gen_tree: %s: %d entries, seed %d, %s" % (stamp["root"], stamp["entries"], stamp["seed"], state))
    print("  folders %d, files %d, links %d (to files %d, to folders %d, broken %d, to ancestors %d)" % (
        counts["folders"], counts["files"], counts["links"], counts.get("links_to_file", 0),
        counts.get("links_to_folder", 0), counts.get("links_broken", 0), counts.get("links_to_ancestor", 0)))
    print("  indexed %d; not indexed: %d hidden names, %d inside hidden folders, 1 stamp" % (
        counts["visible_entries"], counts["hidden_names"], counts["below_hidden_folders"]))
    print("  non-ASCII names %d, invalid UTF-8 names %d, files over 4 GiB %d" % (
        counts["non_ascii_visible_names"], counts.get("invalid_utf8_names", 0), counts.get("files_over_4gib", 0)))
    print("  depth max %d mean %.1f, apparent size %.1f GiB" % (
        counts["max_depth"], counts["mean_depth"], counts["apparent_bytes"] / GIB))
    for label, query in stamp["queries"].items():
        print("  query %-11s %-40s %d hits" % (label, " ".join(query["words"]) or "(empty)", query["hits"]))


def main():
    parser = argparse.ArgumentParser(description="Make a deterministic benchmark tree.")
    parser.add_argument("--entries", type=int, required=True, help="entries below OUT_DIR, stamp included")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("out_dir", metavar="OUT_DIR")
    args = parser.parse_args()
    out_dir = os.path.abspath(args.out_dir)
    stamp = read_stamp(out_dir)
    if stamp_matches(stamp, args.entries, args.seed) and not os.path.exists(os.path.join(out_dir, PARTIAL_NAME)):
        print_summary(stamp, reused=True)
        return 0
    print_summary(generate(out_dir, args.entries, args.seed), reused=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
