#!/usr/bin/env python3
"""Benchmark tree with longer, mostly lower-case names.

gen_tree_long.py --entries N --seed S OUT_DIR

gen_tree.py's tree (folders, files, links, sizes, times, hidden and odd names, the stamp and
its queries) with other names: source files, packages, dated notes and sentences of two to six
words, about 28 bytes on average and nine in ten already lower case, as in a source checkout
or a system folder. Of the standard tree's names about one in three has capitals.
"""

import hashlib
import os
import sys

sys.dont_write_bytecode = True  # keep bench/ free of __pycache__
import gen_tree as gt  # noqa: E402
import tree_words as tw  # noqa: E402


class LongNamer(gt.Namer):
    """Names of two to six words, joined in lower case, with the standard namer's mix beside."""

    def joined(self, low, high):
        return self.rng.choice(("_", "-", "_", "-", ".", " ")).join(self.words(self.rng.randint(low, high)))

    def file_name(self):
        rng = self.rng
        pick = rng.random()
        if pick < 0.001:  # the rare words, as often as in the standard tree
            return "%s_%s%s" % (rng.choice(tw.RARE_WORDS), self.joined(1, 3), self.ext())
        if pick < 0.40:
            stem = self.joined(2, 5)
            if rng.random() < 0.3:
                stem += "_v%d" % rng.randint(1, 12)
            return stem + self.ext()
        if pick < 0.55:
            return "%s_%s%s" % (self.date_text(), self.joined(2, 4), self.ext())
        if pick < 0.70:
            return "test_%s%s" % ("_".join(self.words(rng.randint(2, 4))), rng.choice(tw.CODE_EXTENSIONS))
        if pick < 0.80:
            return "lib%s-%s_%d.%d.%d-%d_amd64.deb" % (
                "".join(self.words(rng.randint(1, 2))), self.words(1)[0], rng.randint(0, 9),
                rng.randint(0, 40), rng.randint(0, 20), rng.randint(1, 5))
        if pick < 0.90:
            words = self.words(rng.randint(3, 6))
            if rng.random() < 0.4:
                words[0] = words[0].capitalize()
            return " ".join(words) + self.ext()
        return super().file_name()

    def folder_name(self):
        if self.rng.random() < 0.85:
            return self.joined(1, 3)
        return super().folder_name()


def generator_digest():
    """As gen_tree's, with this file: an edit of either makes a different tree."""
    digest = hashlib.sha256()
    here = os.path.dirname(os.path.abspath(__file__))
    for name in ("gen_tree.py", "tree_words.py", "gen_tree_long.py"):
        with open(os.path.join(here, name), "rb") as source:
            digest.update(source.read())
    return digest.hexdigest()[:16]


if __name__ == "__main__":
    gt.Namer = LongNamer
    gt.generator_digest = generator_digest
    sys.exit(gt.main())
