#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
"""The DXF files of `chartis dxf`, read back with ezdxf, a reader of its own.

Usage: check_dxf.py CHARTIS EXAMPLES_FOLDER
Exits 77 (skipped) where ezdxf is not installed.
"""

import collections
import logging
import math
import os
import struct
import subprocess
import sys
import tempfile
import unittest

try:
    import ezdxf
    import ezdxf.bbox
    from ezdxf.colors import DXF_DEFAULT_COLORS, int2rgb
    from ezdxf.lldxf.tagger import ascii_tags_loader
except ImportError:
    print("python3-ezdxf is not installed: skipped")
    sys.exit(77)

CHARTIS = ""
EXAMPLES = ""

# Point 10's coordinates take all 17 digits of a double; point 30 is named
# only by instructions that draw nothing.
COORDINATES = """\
10, 412250.123456789, 4423420.987654321, 309.4
11, 412260.5, 4423430.25, -3.5
12, 412270.1, 4423440.7, 0
13, 412280.3333333333, 4423450.6666666667, 0.1
20, 412300, 4423500, 518.4
21, 412310, 4423510, 512.25
30, 412320, 4423520, 400
0, 0, 0, 0
"""

MAP = """\
L, 3, 10, 11
L, 0, 11, 12
L, 1, 12, 13
D, 2, 10, 13
D, 9, 20, 21
D, 4, 20, 20
K, 11, 21, 0
S, 5, 12, 99999
E, 25, 11, 0
E, 25, 12, 0
X, 6, 30, 0
L, 0, 30, 10
L, 0, 0, 0
"""


def run(*arguments):
    return subprocess.run([CHARTIS, *arguments], capture_output=True, text=True)


def read_database(path):
    """Point number -> (X, Y, elevation), straight from the 28-byte records."""
    with open(path, "rb") as file:
        data = file.read()
    count = struct.unpack_from("<i", data, 0)[0]
    points = {}
    for i in range(count):
        number, x, y, z = struct.unpack_from("<iddd", data, (i + 3) * 28)
        points[number] = (x, y, z)
    return points


def written_layers(path):
    """The names in the file's LAYER table, as ezdxf's tag reader reads them
    (its document adds a layer Defpoints of its own)."""
    with open(path, encoding="utf-8") as file:
        tags = list(ascii_tags_loader(file))
    names = []
    for i, tag in enumerate(tags):
        if tag == (0, "LAYER"):
            names.append(next(t.value for t in tags[i + 1:] if t.code == 2))
    return names


def nearest_aci(rgb):
    """The nearest of ezdxf's palette colours 1 to 255, 7 left out."""
    best = None
    for index in range(1, 256):
        if index == 7:
            continue
        c = int2rgb(DXF_DEFAULT_COLORS[index])
        distance = sum((a - b) ** 2 for a, b in zip(c, rgb))
        if best is None or distance < best[0]:
            best = (distance, index)
    return best


class Export(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.dir = cls.folder.name
        cls.list = os.path.join(cls.dir, "survey.txt")
        cls.db = os.path.join(cls.dir, "survey.raf")
        cls.map = os.path.join(cls.dir, "survey.img")
        cls.dxf = os.path.join(cls.dir, "survey.dxf")
        with open(cls.list, "w") as f:
            f.write(COORDINATES)
        with open(cls.map, "w") as f:
            f.write(MAP)
        assert run("build", cls.list, cls.db).returncode == 0
        result = run("dxf", cls.db, cls.map, "-o", cls.dxf)
        assert result.returncode == 0, result.stderr
        cls.points = read_database(cls.db)
        cls.doc = ezdxf.readfile(cls.dxf)
        cls.layers = {layer.dxf.name: layer for layer in cls.doc.layers}
        cls.written_layers = written_layers(cls.dxf)
        cls.auditor = cls.doc.audit()
        cls.msp = cls.doc.modelspace()

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def at(self, number):
        return self.points[number]

    def test_is_a_clean_utf8_dxf_of_autocad_2007_or_later(self):
        self.assertEqual(self.auditor.errors, [])
        self.assertEqual(self.auditor.fixes, [])
        self.assertEqual(self.doc.dxfversion, "AC1021")
        with open(self.dxf, "rb") as f:
            raw = f.read()
        self.assertIn("Π".encode("utf-8"), raw)
        self.assertIn("+ο".encode("utf-8"), raw)
        raw.decode("utf-8")  # all of it

    def test_a_layer_per_style_and_symbol_that_drew(self):
        self.assertEqual(
            sorted(self.written_layers),
            sorted(["0", "CHARTIS_STYLE_1", "CHARTIS_STYLE_2", "CHARTIS_STYLE_3",
                    "CHARTIS_SYMBOL_5", "CHARTIS_SYMBOL_11", "CHARTIS_SYMBOL_25", "POINTS"]))

    def test_layers_have_the_styles_colours(self):
        for name, rgb in [("CHARTIS_STYLE_2", (0, 0, 250)), ("CHARTIS_STYLE_3", (250, 0, 0))]:
            layer = self.layers[name]
            self.assertEqual(layer.rgb, rgb, name)
            distance, index = nearest_aci(rgb)
            self.assertEqual(sum((a - b) ** 2 for a, b in zip(int2rgb(DXF_DEFAULT_COLORS[layer.color]), rgb)),
                             distance, name)
        # Style 1 is the foreground's colour: 7, black on white, white on black.
        self.assertEqual(self.layers["CHARTIS_STYLE_1"].color, 7)
        self.assertIsNone(self.layers["CHARTIS_STYLE_1"].rgb)

    def test_entities_per_kind(self):
        kinds = collections.Counter((e.dxftype(), e.dxf.layer) for e in self.msp)
        self.assertEqual(kinds, collections.Counter({
            ("LINE", "CHARTIS_STYLE_3"): 1,
            ("LINE", "CHARTIS_STYLE_1"): 1,
            ("POLYLINE", "CHARTIS_STYLE_2"): 1,
            ("INSERT", "CHARTIS_SYMBOL_11"): 1,
            ("INSERT", "CHARTIS_SYMBOL_5"): 1,
            ("TEXT", "CHARTIS_SYMBOL_25"): 2,
            ("POINT", "POINTS"): 6,
        }))

    def test_lines_hold_the_databases_values_exactly(self):
        lines = {e.dxf.layer: e for e in self.msp.query("LINE")}
        self.assertEqual(tuple(lines["CHARTIS_STYLE_3"].dxf.start), self.at(10))
        self.assertEqual(tuple(lines["CHARTIS_STYLE_3"].dxf.end), self.at(11))
        self.assertEqual(tuple(lines["CHARTIS_STYLE_1"].dxf.start), self.at(12))
        self.assertEqual(tuple(lines["CHARTIS_STYLE_1"].dxf.end), self.at(13))
        self.assertEqual(self.at(10)[0], 412250.123456789)

    def test_a_chain_is_one_3d_polyline_through_its_records(self):
        (chain,) = self.msp.query("POLYLINE")
        self.assertTrue(chain.is_3d_polyline)
        self.assertEqual([tuple(v.dxf.location) for v in chain.vertices],
                         [self.at(10), self.at(11), self.at(12), self.at(13)])

    def test_points_once_each_where_something_drew(self):
        points = sorted(tuple(e.dxf.location) for e in self.msp.query("POINT"))
        self.assertEqual(points, sorted(self.at(n) for n in (10, 11, 12, 13, 20, 21)))

    def test_symbols_are_block_references_with_number_and_elevation(self):
        inserts = {e.dxf.name: e for e in self.msp.query("INSERT")}
        self.assertEqual(sorted(inserts), ["CHARTIS_SYMBOL_11", "CHARTIS_SYMBOL_5"])
        pine = inserts["CHARTIS_SYMBOL_11"]
        self.assertEqual(tuple(pine.dxf.insert), self.at(21))
        self.assertEqual({a.dxf.tag: a.dxf.text for a in pine.attribs}, {"NUMBER": "21", "ELEVATION": "512.25"})
        church = inserts["CHARTIS_SYMBOL_5"]
        self.assertEqual(tuple(church.dxf.insert), self.at(12))
        self.assertEqual({a.dxf.tag: a.dxf.text for a in church.attribs}, {"NUMBER": "12", "ELEVATION": "0"})
        for insert in inserts.values():
            self.assertEqual({a.dxf.tag: a.is_invisible for a in insert.attribs}, {"NUMBER": True, "ELEVATION": True})

    def test_blocks_hold_the_symbols_text_and_dot(self):
        for name, text in [("CHARTIS_SYMBOL_11", "Π"), ("CHARTIS_SYMBOL_5", "+ο")]:
            block = self.doc.blocks.get(name)
            kinds = collections.Counter(e.dxftype() for e in block)
            self.assertEqual(kinds, collections.Counter({"POINT": 1, "TEXT": 1, "ATTDEF": 2}), name)
            (label,) = block.query("TEXT")
            self.assertEqual(label.dxf.text, text)
            self.assertEqual((label.dxf.halign, label.dxf.valign), (0, 3))  # top-left at the point
            prompts = {a.dxf.tag: a.dxf.prompt for a in block.query("ATTDEF")}
            self.assertEqual(prompts, {"NUMBER": "Αριθμός σημείου", "ELEVATION": "Υψόμετρο"})
        self.assertEqual(sorted(b.name for b in self.doc.blocks if not b.name.startswith("*")),
                         ["CHARTIS_SYMBOL_11", "CHARTIS_SYMBOL_5"])

    def test_elevation_labels_are_texts_of_their_value(self):
        labels = sorted((tuple(t.dxf.insert), t.dxf.text) for t in self.msp.query("TEXT"))
        self.assertEqual(labels, sorted([(self.at(11), "-3.5"), (self.at(12), " 0")]))
        for label in self.msp.query("TEXT"):
            self.assertGreater(label.dxf.height, 0)


class Failures(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name
        self.db = os.path.join(self.dir, "survey.raf")
        self.dxf = os.path.join(self.dir, "out.dxf")
        with open(os.path.join(self.dir, "survey.txt"), "w") as f:
            f.write(COORDINATES)
        assert run("build", os.path.join(self.dir, "survey.txt"), self.db).returncode == 0
        with open(self.dxf, "w") as f:
            f.write("OLD")

    def tearDown(self):
        self.folder.cleanup()

    def export(self, map_text, db=None):
        path = os.path.join(self.dir, "map.img")
        with open(path, "w") as f:
            f.write(map_text)
        return run("dxf", db or self.db, path, "-o", self.dxf)

    def assertOldFileStays(self):
        with open(self.dxf) as f:
            self.assertEqual(f.read(), "OLD")
        self.assertEqual(sorted(os.listdir(self.dir)), ["map.img", "out.dxf", "survey.raf", "survey.txt"])

    def test_a_failing_run_writes_no_file(self):
        for map_text, said in [("L, 1, 10, 11\nL, 1, 10, 77\nL, 0, 0, 0\n", "77"),  # no such point
                               ("L, 1, 10, 11\n", "εντολή 1"),  # no end marker
                               ("D, 1, 13, 13\nL, 0, 0, 0\n", "14")]:  # 14 has no entry
            with self.subTest(map_text=map_text):
                result = self.export(map_text)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(said, result.stderr)
                self.assertOldFileStays()

    def test_a_zero_extent_fails_as_on_the_screen(self):
        one = os.path.join(self.dir, "one.txt")
        with open(one, "w") as f:
            f.write("1, 5, 5, 5\n0, 0, 0, 0\n")
        flat = os.path.join(self.dir, "flat.raf")
        self.assertEqual(run("build", one, flat).returncode, 0)
        os.remove(one)
        result = self.export("K, 1, 1, 0\nL, 0, 0, 0\n", db=flat)
        os.remove(flat)
        self.assertEqual(result.returncode, 1)
        self.assertIn("Η σχεδίαση δεν ξεκίνησε", result.stderr)
        self.assertOldFileStays()

    def test_a_good_run_replaces_the_old_file(self):
        result = self.export("L, 1, 10, 11\nL, 0, 0, 0\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        doc = ezdxf.readfile(self.dxf)
        self.assertEqual([e.dxftype() for e in doc.modelspace()], ["LINE", "POINT", "POINT"])

    def test_usage(self):
        for arguments in [("dxf", self.db, "map.img"), ("dxf", self.db, "-o", self.dxf), ("dxf", "-o")]:
            with self.subTest(arguments=arguments):
                self.assertEqual(run(*arguments).returncode, 2)
        self.assertIn("dxf DATABASE MAPFILE -o OUT.dxf", run("--help").stdout)

    def test_a_missing_folder_fails(self):
        path = os.path.join(self.dir, "map.img")
        with open(path, "w") as f:
            f.write("L, 1, 10, 11\nL, 0, 0, 0\n")
        result = run("dxf", self.db, path, "-o", os.path.join(self.dir, "none", "out.dxf"))
        self.assertEqual(result.returncode, 1)
        self.assertIn("αρχείο DXF", result.stderr)


class Example(unittest.TestCase):
    """The example survey, as the README shows it."""

    def test_lofos(self):
        with tempfile.TemporaryDirectory() as folder:
            db = os.path.join(folder, "lofos.raf")
            dxf = os.path.join(folder, "lofos.dxf")
            self.assertEqual(run("build", os.path.join(EXAMPLES, "lofos.txt"), db).returncode, 0)
            result = run("dxf", db, os.path.join(EXAMPLES, "lofos.img"), "-o", dxf)
            self.assertEqual(result.returncode, 0, result.stderr)
            doc = ezdxf.readfile(dxf)
            auditor = doc.audit()
            self.assertEqual((auditor.errors, auditor.fixes), ([], []))
            kinds = collections.Counter(e.dxftype() for e in doc.modelspace())
            # 96 instructions: 2 chains, 33 segments, 35 elevation labels,
            # 25 other symbols; every one of the 115 points is drawn.
            self.assertEqual(kinds, collections.Counter(
                {"POLYLINE": 2, "LINE": 33, "TEXT": 35, "INSERT": 25, "POINT": 115}))
            # The header's extents hold every entity, the texts as ezdxf
            # measures them too (the lowest elevation label reaches below
            # the lowest point).
            logging.getLogger("matplotlib").setLevel(logging.ERROR)  # fonts it does not have
            drawn = ezdxf.bbox.extents(doc.modelspace())
            low, high = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
            points = [p.dxf.location for p in doc.modelspace().query("POINT")]
            self.assertLess(low[1], min(p[1] for p in points))
            for axis in range(3):
                self.assertLessEqual(low[axis], drawn.extmin[axis])
                self.assertGreaterEqual(high[axis], drawn.extmax[axis])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    CHARTIS, EXAMPLES = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
