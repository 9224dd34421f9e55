#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
"""The ground in the DXF files of `chartis dxf --contours ... --tin`, read
back with ezdxf and with GDAL's ogrinfo, readers of their own.

Usage: check_terrain_dxf.py CHARTIS EXAMPLES_FOLDER
Exits 77 (skipped) where ezdxf is not installed.
"""

import collections
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

try:
    import ezdxf
except ImportError:
    print("python3-ezdxf is not installed: skipped")
    sys.exit(77)

CHARTIS = ""
EXAMPLES = ""


def run(*arguments):
    return subprocess.run([CHARTIS, *arguments], capture_output=True, text=True)


def read_database(path):
    """(X, Y, elevation) of every record, straight from the 28-byte records."""
    with open(path, "rb") as file:
        data = file.read()
    count = struct.unpack_from("<i", data, 0)[0]
    return [struct.unpack_from("<iddd", data, (i + 3) * 28)[1:] for i in range(count)]


def ogr_features(path):
    """Layer name -> the geometry summaries GDAL gives its features."""
    out = subprocess.run(["ogrinfo", "-al", "-geom=SUMMARY", "--config", "CPL_LOG", "/dev/null", path],
                         capture_output=True, text=True, check=True).stdout
    features = collections.defaultdict(list)
    layer = None
    for line in out.splitlines():
        if line.startswith("OGRFeature("):
            layer = None
        elif line.startswith("  Layer (String) = "):
            layer = line.split("= ", 1)[1]
        elif layer is not None and line.startswith("  ") and " : " in line and "(" not in line.split(" : ")[0]:
            features[layer].append(line.strip())
            layer = None
    return features


class LofosGround(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.dir = cls.folder.name
        cls.db = os.path.join(cls.dir, "lofos.raf")
        cls.map = os.path.join(EXAMPLES, "lofos.img")
        cls.dxf = os.path.join(cls.dir, "lofos.dxf")
        assert run("build", os.path.join(EXAMPLES, "lofos.txt"), cls.db).returncode == 0
        result = run("dxf", cls.db, cls.map, "-o", cls.dxf, "--contours", "1", "--index", "5", "--tin")
        assert result.returncode == 0, result.stderr
        cls.points = read_database(cls.db)
        cls.doc = ezdxf.readfile(cls.dxf)
        cls.msp = cls.doc.modelspace()

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_audit_is_clean(self):
        auditor = self.doc.audit()
        self.assertEqual((auditor.errors, auditor.fixes), ([], []))

    def test_contours_are_3d_polylines_at_their_level(self):
        plain = self.msp.query("POLYLINE[layer=='CHARTIS_CONTOUR']")
        index = self.msp.query("POLYLINE[layer=='CHARTIS_CONTOUR_INDEX']")
        self.assertGreater(len(plain), 0)
        self.assertGreater(len(index), 0)
        elevations = [z for _, _, z in self.points]
        for lines, step in ((plain, 1), (index, 5)):
            for line in lines:
                self.assertTrue(line.is_3d_polyline)
                zs = {v.dxf.location[2] for v in line.vertices}
                self.assertEqual(len(zs), 1, "a contour at one level")
                level = zs.pop()
                self.assertEqual(level % step, 0)
                self.assertLess(min(elevations), level)
                self.assertLessEqual(level, max(elevations))
                self.assertGreaterEqual(len(line.vertices), 2)
        for line in plain:
            self.assertNotEqual(line.vertices[0].dxf.location[2] % 5, 0, "index levels on their own layer")

    def test_triangles_are_3dfaces_through_survey_points(self):
        faces = self.msp.query("3DFACE")
        self.assertGreater(len(faces), 100)
        surveyed = set(self.points)
        corners_seen = set()
        for face in faces:
            self.assertEqual(face.dxf.layer, "CHARTIS_TIN")
            corners = [tuple(face.dxf.get(name)) for name in ("vtx0", "vtx1", "vtx2", "vtx3")]
            self.assertEqual(corners[3], corners[2], "a triangle repeats its third corner")
            for corner in corners[:3]:
                self.assertIn(corner, surveyed)
                corners_seen.add(corner)
            (x0, y0, _), (x1, y1, _), (x2, y2, _) = corners[:3]
            self.assertGreater((x1 - x0) * (y2 - y0) - (y1 - y0) * (x2 - x0), 0, "counter-clockwise")
        # Every surveyed place is a corner of some triangle.
        self.assertEqual(corners_seen, {p for p in surveyed})

    def test_the_layers_are_brown_and_grey(self):
        layers = {layer.dxf.name: layer for layer in self.doc.layers}
        for name in ("CHARTIS_CONTOUR", "CHARTIS_CONTOUR_INDEX"):
            self.assertEqual(layers[name].rgb, (168, 84, 0))
        self.assertEqual(layers["CHARTIS_TIN"].rgb, (150, 150, 150))
        self.assertGreater(layers["CHARTIS_CONTOUR_INDEX"].dxf.lineweight, layers["CHARTIS_CONTOUR"].dxf.lineweight)

    def test_the_map_entities_are_as_without_the_ground(self):
        bare = os.path.join(self.dir, "bare.dxf")
        self.assertEqual(run("dxf", self.db, self.map, "-o", bare).returncode, 0)
        doc = ezdxf.readfile(bare)
        mine = collections.Counter((e.dxftype(), e.dxf.layer) for e in self.msp if not e.dxf.layer.startswith(
            ("CHARTIS_CONTOUR", "CHARTIS_TIN")))
        self.assertEqual(mine, collections.Counter((e.dxftype(), e.dxf.layer) for e in doc.modelspace()))

    @unittest.skipUnless(shutil.which("ogrinfo"), "GDAL's ogrinfo (gdal-bin) is not installed")
    def test_gdal_reads_every_entity(self):
        features = ogr_features(self.dxf)
        counts = collections.Counter(e.dxf.layer for e in self.msp)
        for layer in ("CHARTIS_CONTOUR", "CHARTIS_CONTOUR_INDEX", "CHARTIS_TIN"):
            self.assertEqual(len(features[layer]), counts[layer], layer)
        for geometry in features["CHARTIS_TIN"]:
            self.assertTrue(geometry.startswith("POLYGON"), geometry)
        for layer in ("CHARTIS_CONTOUR", "CHARTIS_CONTOUR_INDEX"):
            for geometry in features[layer]:
                self.assertTrue(geometry.startswith("LINESTRING"), geometry)


class Options(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.db = os.path.join(self.folder.name, "lofos.raf")
        self.dxf = os.path.join(self.folder.name, "out.dxf")
        self.map = os.path.join(EXAMPLES, "lofos.img")
        assert run("build", os.path.join(EXAMPLES, "lofos.txt"), self.db).returncode == 0

    def tearDown(self):
        self.folder.cleanup()

    def test_usage_errors_are_status_two_and_write_nothing(self):
        for extra in (["--contours", "0"], ["--contours", "1,5"], ["--contours", "-1"], ["--index", "3"],
                      ["--tin", "--index", "x"], ["--tin", "--max-edge", "0"], ["--tin", "--breaklines", "9"],
                      ["--tin", "--breaklines", ""], ["--max-edge", "10"]):
            result = run("dxf", self.db, self.map, "-o", self.dxf, *extra)
            self.assertEqual(result.returncode, 2, extra)
            self.assertIn("Χρήση / Usage: chartis dxf", result.stderr)
            self.assertFalse(os.path.exists(self.dxf))

    def test_only_the_triangles_and_breaklines_none(self):
        result = run("dxf", self.db, self.map, "-o", self.dxf, "--tin", "--breaklines", "none", "--max-edge", "40")
        self.assertEqual(result.returncode, 0, result.stderr)
        msp = ezdxf.readfile(self.dxf).modelspace()
        self.assertEqual(len(msp.query("POLYLINE[layer=='CHARTIS_CONTOUR']")), 0)
        faces = msp.query("3DFACE")
        self.assertGreater(len(faces), 0)
        for face in faces:
            c = [face.dxf.get(name) for name in ("vtx0", "vtx1", "vtx2")]
            for a, b in ((c[0], c[1]), (c[1], c[2]), (c[2], c[0])):
                self.assertLessEqual(((a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2) ** 0.5, 40)

    def test_help_names_the_options(self):
        text = run("dxf", "--help").stdout
        for option in ("--contours", "--index", "--tin", "--max-edge", "--breaklines", "γραμμές θραύσης"):
            self.assertIn(option, text)

    def test_too_few_points_is_a_failure_with_its_message(self):
        listing = os.path.join(self.folder.name, "two.txt")
        with open(listing, "w") as f:
            f.write("1, 0, 0, 10\n2, 5, 5, 11\n0, 0, 0, 0\n")
        mapfile = os.path.join(self.folder.name, "two.img")
        with open(mapfile, "w") as f:
            f.write("L, 1, 1, 2\nL, 0, 0, 0\n")
        db = os.path.join(self.folder.name, "two.raf")
        self.assertEqual(run("build", listing, db).returncode, 0)
        result = run("dxf", db, mapfile, "-o", self.dxf, "--contours", "1")
        self.assertEqual(result.returncode, 1)
        self.assertIn("δεν σχηματίζεται επιφάνεια", result.stderr)
        self.assertFalse(os.path.exists(self.dxf))


class Sheet(unittest.TestCase):
    """The sheet's ground, read back as pixels by ImageMagick."""

    @unittest.skipUnless(shutil.which("convert"), "ImageMagick's convert is not installed")
    def test_contours_are_brown_and_the_interval_stated(self):
        with tempfile.TemporaryDirectory() as folder:
            db = os.path.join(folder, "lofos.raf")
            self.assertEqual(run("build", os.path.join(EXAMPLES, "lofos.txt"), db).returncode, 0)
            mapfile = os.path.join(EXAMPLES, "lofos.img")

            def colours(*extra):
                png = os.path.join(folder, "sheet.png")
                result = run("sheet", db, mapfile, "-o", png, "--date", "31/12/2026", *extra)
                self.assertEqual(result.returncode, 0, result.stderr)
                out = subprocess.run(["convert", png, "-format", "%c", "histogram:info:-"], capture_output=True,
                                     text=True, check=True).stdout
                found = {}
                for line in out.splitlines():
                    count, rest = line.strip().split(":", 1)
                    if "#" in rest:
                        found[rest.split("#", 1)[1][:6].upper()] = int(count)
                return found

            bare = colours()
            ground = colours("--contours", "auto", "--tin")
            self.assertNotIn("A85400", bare)
            self.assertGreater(ground.get("A85400", 0), 10000)  # the brown of the contours
            self.assertGreater(ground.get("969696", 0), 100)  # the grey of the triangles
            self.assertEqual(run("sheet", db, mapfile, "-o", os.path.join(folder, "x.png"), "--index", "5").returncode, 2)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    CHARTIS, EXAMPLES = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=1)
