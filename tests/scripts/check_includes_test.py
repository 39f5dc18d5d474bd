#!/usr/bin/env python3
"""scripts/check-includes over a small tree: clean it passes; each wrong include added to it is
reported by file, line and the rule it breaks, and nothing else is.

  check_includes_test.py CHECKER
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECKER = None

# A stand-in for the installed Qt: QtWidgets beside the modules the services use. Qt 6 keeps
# <qaction.h> in QtGui and QtWidgets both.
QT = {
    "QtCore": ["QString", "qstring.h"],
    "QtGui": ["QAction", "qaction.h", "QGuiApplication"],
    "QtWidgets": ["QComboBox", "qcombobox.h", "QWidget", "qaction.h"],
    "QtSvgWidgets": ["QSvgWidget"],
}

CLEAN = {
    "src/base/text.h": ['#include <string>'],
    "src/index/table.h": ['#include "base/text.h"'],
    "src/index/table.cpp": ['#include "index/table.h"', '#include <vector>'],
    "src/search/find.cpp": ['#include "index/table.h"', '#include "search/box.h"'],
    "src/search/box.h": [],
    "src/search/box_qt.h": ['#include <QString>'],
    "src/search/box_qt.cpp": ['#include "search/box_qt.h"', '#include <QAction>',
                              '#include <qaction.h>', '#include <QtGui/QGuiApplication>',
                              '#include "generated-protocol.h"'],
    "src/search/box_ui.h": ['#include <QComboBox>'],
    "src/search/box_ui.cpp": ['#include "search/box_ui.h"', '#include "search/box_qt.h"',
                              '#include <QtWidgets/QWidget>'],
    "src/app/settings.h": ['#include "index/table.h"'],
    "src/app/main.cpp": ['#include "search/box_ui.h"', '#include "app/settings.h"'],
    "tools/find.cpp": ['#include <QCoreApplication>', '#include "search/box_qt.h"',
                       '#include "find_options.h"'],
    "tools/find_options.h": [],
    "bench/walk_bench.cpp": ['#include "index/table.h"', '#include "app/settings.h"'],
    "bench/home_qt.h": ['#include <QString>'],
    "bench/list_bench_ui.cpp": ['#include "search/box_ui.h"', '#include "home_qt.h"',
                                '#include <QComboBox>'],
}

# file, include added as its last line, what the report must say
WRONG = [
    ("src/index/table.cpp", '#include "app/settings.h"', "src/index may not include src/app"),
    ("src/base/text.h", '#include "index/table.h"', "src/base may not include src/index"),
    ("src/index/table.cpp", "#include <QString>", "includes no Qt header"),
    ("src/index/table.cpp", "#include <qstring.h>", "includes no Qt header"),
    ("src/index/table.cpp", "#include <QtCore/QString>", "includes no Qt header"),
    ("src/index/table.h", "#include <QtCore>", "includes no Qt header"),
    ("src/search/find.cpp", '#include "search/box_qt.h"', "includes no *_qt header"),
    ("src/search/box_qt.cpp", "#include <QComboBox>", "*_qt file includes no Qt Widgets header"),
    ("src/search/box_qt.cpp", "#include <qcombobox.h>", "includes no Qt Widgets header"),
    ("src/search/box_qt.h", "#include <QtWidgets/QWidget>", "includes no Qt Widgets header"),
    ("src/search/box_qt.h", "#include <QSvgWidget>", "includes no Qt Widgets header"),
    ("src/search/box_qt.cpp", '#include "search/box_ui.h"', "only *_ui files"),
    ("src/search/find.cpp", '#include "search/box_ui.h"', "only *_ui files"),
    ("src/app/settings.h", '  #  include "search/box_ui.h"', "only *_ui files"),
    ("tools/find.cpp", '#include "app/settings.h"', "tools/ (hopp-find, without a display) "
     "never includes src/app/"),
    ("tools/find.cpp", '#include "search/box_ui.h"', "only *_ui files"),
    ("tools/find.cpp", "#include <QComboBox>", "tools/ (hopp-find, without a display) includes "
     "no Qt Widgets header"),
    ("bench/walk_bench.cpp", "#include <QString>", "includes no Qt header"),
    ("bench/walk_bench.cpp", '#include "home_qt.h"', "includes no *_qt header"),
    ("bench/walk_bench.cpp", '#include "search/box_ui.h"', "only *_ui files"),
    ("src/extra/thing.cpp", '#include "base/text.h"', "src/extra has no place in the folder order"),
]


def write(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(line + "\n" for line in lines))


class CheckIncludes(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        qt = os.path.join(self.tmp.name, "qt")
        for module, names in QT.items():
            for name in names:
                write(os.path.join(qt, module, name), [])
        self.widgets = os.path.join(qt, "QtWidgets")

    def tree(self, extra=None):
        root = os.path.join(self.tmp.name, "tree")
        shutil.rmtree(root, ignore_errors=True)
        files = {name: list(lines) for name, lines in CLEAN.items()}
        if extra:
            name, line = extra
            files.setdefault(name, []).append(line)
        for name, lines in files.items():
            write(os.path.join(root, name), ["// fixture"] + lines)
        return root, len(files[extra[0]]) + 1 if extra else 0

    def run_checker(self, root):
        return subprocess.run([sys.executable, CHECKER, "--root", root, "--qt-widgets",
                               self.widgets], capture_output=True, text=True)

    def test_clean_tree_passes(self):
        root, _ = self.tree()
        result = self.run_checker(root)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")

    def test_each_wrong_include_is_reported_by_file_line_and_rule(self):
        for name, line, rule in WRONG:
            with self.subTest(file=name, include=line):
                root, number = self.tree((name, line))
                result = self.run_checker(root)
                self.assertEqual(result.returncode, 1, result.stderr)
                errors = [e for e in result.stderr.splitlines() if ": error: " in e]
                self.assertEqual(len(errors), 1, result.stderr)
                self.assertTrue(errors[0].startswith(f"{name}:{number}: error: "), errors[0])
                self.assertIn(line.strip().split(" ")[-1], errors[0])
                self.assertIn(rule, errors[0])


if __name__ == "__main__":
    CHECKER = sys.argv.pop(1)
    unittest.main()
