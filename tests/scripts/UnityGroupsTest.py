#!/usr/bin/env python3
"""The unity batches scripts/unity_groups.py cuts: which core headers a source reaches, how the
sources are shared out, and that an unchanged cut leaves the list of batches untouched (the build
re-runs CMake when that file changes) while the depfile names every file the scan read."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(sys.argv.pop(1) if len(sys.argv) > 1 else
                                os.path.dirname(os.path.dirname(os.path.dirname(
                                    os.path.abspath(__file__)))), "scripts"))
import unity_groups  # noqa: E402

SHAPE = frozenset({"shapes/QVShape.h"})
SHAPE_DOC = frozenset({"shapes/QVShape.h", "document/ZandrelDoc.h"})
VIEW = frozenset({"view/ZandrelView.h"})
NONE = frozenset()


def write(root, name, text=""):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


class ReachTest(unittest.TestCase):
    def test_includes_are_followed_next_to_the_file_then_through_the_include_folders(self):
        with tempfile.TemporaryDirectory() as root:
            tests = os.path.join(root, "tests")
            write(root, "shapes/QVShape.h")
            write(root, "document/ZandrelDoc.h", '#include "../shapes/QVShape.h"\n')
            # Found next to the including file before the include folders.
            write(root, "formats/Local.h", '  #  include "document/ZandrelDoc.h"\n')
            write(root, "formats/document/ZandrelDoc.h")
            write(root, "formats/Reader.cpp", '#include "Local.h"\n#include <view/ZandrelView.h>\n')
            write(tests, "support/Fake.h", '#include "document/ZandrelDoc.h"\n')
            write(tests, "shapes/ShapeTest.cpp",
                  '#include "support/Fake.h"\n#include "Missing.h"\n// #include "x"\n')
            write(root, "view/ZandrelView.h", '#include "view/ZandrelView.h"\n')
            graph = unity_groups.IncludeGraph([root, tests])
            core = {h: os.path.join(root, h) for h in unity_groups.CORE_HEADERS}

            def reach(name):
                return unity_groups.signature(graph, os.path.join(root, name), core)

            for source, expected in [
                    ("formats/Reader.cpp", NONE),  # <...> is not followed
                    ("tests/shapes/ShapeTest.cpp", SHAPE_DOC),
                    ("view/ZandrelView.h", VIEW)]:  # a file including itself ends
                with self.subTest(source=source):
                    self.assertEqual(reach(source), expected)


class CutTest(unittest.TestCase):
    def cut(self, groups, batch_size):
        sources = []
        signatures = {}
        for index, (signature, count) in enumerate(groups):
            for n in range(count):
                name = f"s{index}_{n}"
                sources.append(name)
                signatures[name] = signature
        batches = unity_groups.cut_batches(sources, signatures, batch_size)
        self.assertEqual(sorted(s for b in batches for s in b), sorted(sources))
        for batch in batches:
            self.assertLessEqual(len(batch), batch_size)
            self.assertEqual(batch, sorted(batch, key=sources.index))
        return [(len(b), frozenset().union(*(signatures[s] for s in b))) for b in batches]

    def test_batches(self):
        cases = [
            # Full batches of one signature; the leftover of a narrower signature joins the
            # leftover of a wider one, which then reaches no further header.
            ("narrower joins wider", [(SHAPE, 3), (SHAPE_DOC, 10), (NONE, 8)], 8,
             [(8, SHAPE_DOC), (8, NONE), (5, SHAPE_DOC)]),
            # A small leftover with no wider one joins the batch it adds the fewest headers to.
            ("small joins nearest", [(VIEW, 1), (SHAPE_DOC, 3), (SHAPE, 2)], 8,
             [(6, SHAPE_DOC | VIEW)]),
            # A leftover of more than half a batch keeps a batch of its own.
            ("large stays alone", [(SHAPE_DOC, 3), (VIEW, 9)], 16, [(3, SHAPE_DOC), (9, VIEW)]),
            ("one source", [(NONE, 1)], 16, [(1, NONE)]),
        ]
        for name, groups, batch_size, expected in cases:
            with self.subTest(name):
                self.assertCountEqual(self.cut(groups, batch_size), expected)


class OutputTest(unittest.TestCase):
    def test_the_list_names_every_source_and_is_left_alone_when_nothing_changed(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, "shapes/QVShape.h")
            a = write(root, "shapes/A.cpp", '#include "shapes/QVShape.h"\n')
            b = write(root, "geometry/B.cpp")
            c = write(root, "shapes/C.cpp", '#include "QVShape.h"\n')
            manifest = write(root, "manifest", f"include {root}\ntarget lib 2\n"
                             f"source {a}\nsource {b}\nsource {c}\n")
            output = os.path.join(root, "groups")
            depfile = os.path.join(root, "groups.d")
            sys.argv[1:] = [manifest, output, depfile]
            unity_groups.main()
            with open(output, encoding="utf-8") as f:
                lines = f.read().splitlines()
            groups = {path: group for group, path in (line.split(" ", 1) for line in lines)}
            self.assertEqual(set(groups), {a, b, c})
            self.assertEqual(groups[a], groups[c])
            self.assertNotEqual(groups[a], groups[b])
            self.assertTrue(all(g.startswith("lib_") for g in groups.values()))
            with open(depfile, encoding="utf-8") as f:
                rule = f.read().replace("\\\n", " ").split()
            self.assertEqual(rule, [output + ":"] + sorted(
                [a, b, c, os.path.join(root, "shapes/QVShape.h")]))
            os.utime(output, ns=(0, 0))
            unity_groups.main()
            self.assertEqual(os.stat(output).st_mtime_ns, 0)


if __name__ == "__main__":
    unittest.main()
