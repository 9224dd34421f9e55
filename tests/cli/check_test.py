#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
"""chartis check from outside: exit statuses, the text report and the JSON
report, read back with Python's own json module.

Usage: check_test.py CHARTIS EXAMPLES_DIR
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

CHARTIS = sys.argv.pop(1)
EXAMPLES = sys.argv.pop(1)
KEYS = {"file", "line", "column", "severity", "kind", "message"}
GROUP_KEYS = KEYS | {"count", "last_line", "last_column"}


def run(*arguments):
    done = subprocess.run([CHARTIS, *arguments], capture_output=True, timeout=60)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def example(name):
    return os.path.join(EXAMPLES, name)


class CheckCommand(unittest.TestCase):
    def findings(self, *arguments, status):
        code, out, err = run("check", *arguments, "--format", "json")
        self.assertEqual(code, status, out + err)
        report = json.loads(out)
        self.assertEqual(set(report), {"findings"})
        self.assertIsInstance(report["findings"], list)
        for finding in report["findings"]:
            self.assertEqual(set(finding), GROUP_KEYS if "count" in finding else KEYS)
            self.assertIsInstance(finding["file"], str)
            self.assertIsInstance(finding["line"], int)
            self.assertIsInstance(finding["column"], int)
            self.assertIn(finding["severity"], {"error", "warning", "info"})
            self.assertRegex(finding["kind"], r"^[a-z]+(-[a-z]+)*$")
            self.assertIsInstance(finding["message"], str)
        return report["findings"]

    def test_the_mistake_fails_with_its_missing_point(self):
        findings = self.findings(example("lathos.txt"), example("lathos.img"), status=1)
        self.assertEqual(len(findings), 1)
        finding = findings[0]
        self.assertEqual((finding["file"], finding["line"], finding["column"]), (example("lathos.img"), 4, 1))
        self.assertEqual((finding["severity"], finding["kind"]), ("error", "missing-point"))
        self.assertIn("το σημείο 510 δεν υπάρχει", finding["message"])

    def test_the_hill_with_its_ground_suggests_a_maximum_edge(self):
        code, out, _ = run("check", example("lofos.txt"), "--tin")
        if code != 0 and not out:
            self.skipTest("a build without the surface")
        findings = self.findings(example("lofos.txt"), example("lofos.img"), "--tin", status=0)
        self.assertEqual([(f["file"], f["line"], f["severity"], f["kind"]) for f in findings],
                         [(example("lofos.txt"), 0, "info", "long-outline-triangles")])
        self.assertIn("«--max-edge 200»", findings[0]["message"])
        self.assertIn("περίπου 52.09 m", findings[0]["message"])

    def test_the_hill_passes(self):
        findings = self.findings(example("lofos.txt"), example("lofos.img"), status=0)
        self.assertEqual([f for f in findings if f["severity"] != "info"], [])
        code, out, err = run("check", example("lofos.txt"), example("lofos.img"))
        self.assertEqual((code, out, err), (0, "Ο έλεγχος δεν βρήκε τίποτα να διορθωθεί.\n", ""))

    def test_text_report_by_default(self):
        code, out, err = run("check", example("lathos.txt"), example("lathos.img"))
        self.assertEqual(code, 1)
        self.assertEqual(err, "")
        lines = out.splitlines()
        self.assertTrue(lines[0].startswith(example("lathos.img") + ":4:1: σφάλμα: "), lines[0])
        self.assertTrue(lines[0].endswith(" [missing-point]"), lines[0])
        self.assertEqual(lines[1:], ["1 σφάλμα, 0 προειδοποιήσεις, 0 πληροφορίες"])

    def test_warnings_do_not_fail(self):
        with tempfile.TemporaryDirectory() as folder:
            listed = os.path.join(folder, "list.txt")
            with open(listed, "w", encoding="utf-8") as out:
                out.write("7, 100, 200, 10\n8, 150, 250, 11\n7, 120, 230, 12\n0, 0, 0, 0\n")
            findings = self.findings(listed, status=0)
            self.assertEqual([(f["line"], f["severity"], f["kind"]) for f in findings],
                             [(3, "warning", "duplicate-point")])
            self.assertEqual(sorted(os.listdir(folder)), ["list.txt"])

    def test_strange_names_and_bytes_stay_valid_json(self):
        with tempfile.TemporaryDirectory() as folder:
            listed = os.path.join(folder, 'a "quoted"\\ list\t.txt')
            with open(listed, "w", encoding="utf-8") as out:
                out.write("1, 100, 200, 10\n2, 150, 250, 11\n0, 0, 0, 0\n")
            mapped = os.path.join(folder, "map.img")
            with open(mapped, "wb") as out:
                out.write(b"\xff\x01 3 1 2\nL, 1, 1, 2\nL, 0, 0, 0\n")
            findings = self.findings("--format=json", listed, mapped, status=1)
            self.assertEqual([(f["file"], f["line"], f["kind"]) for f in findings], [(mapped, 1, "blank-separated")])
            self.assertIn("\ufffd", findings[0]["message"])
            missing = os.path.join(folder, 'missing "quoted"\\ map\t.img')
            code, out, _ = run("check", listed, missing, "--format", "json")
            self.assertEqual(code, 1)
            self.assertEqual([(f["file"], f["kind"]) for f in json.loads(out)["findings"]], [(missing, "open")])
            self.assertNotEqual(out.find('missing \\"quoted\\"\\\\ map\\t.img'), -1, out)

    def test_a_repeated_mistake_is_told_one_by_one_a_hundred_times_then_once(self):
        with tempfile.TemporaryDirectory() as folder:
            listed = os.path.join(folder, "list.txt")
            with open(listed, "w", encoding="utf-8") as out:
                out.write("1, 100, 200, 10\n2, 150, 250, 11\n0, 0, 0, 0\n")
            mapped = os.path.join(folder, "map.img")
            with open(mapped, "w", encoding="utf-8") as out:
                out.write("L, 1, 1, 7\n" * 5000 + "L, 0, 0, 0\n")
            findings = [f for f in self.findings(listed, mapped, status=1) if f["kind"] != "unused-point"]
            self.assertEqual(len(findings), 101)
            self.assertEqual([f["line"] for f in findings[:100]], list(range(1, 101)))
            self.assertTrue(all(f["kind"] == "missing-point" and "count" not in f for f in findings[:100]))
            group = findings[100]
            self.assertEqual((group["kind"], group["severity"], group["count"]), ("missing-point", "error", 4900))
            self.assertEqual((group["line"], group["column"], group["last_line"], group["last_column"]),
                             (101, 1, 5000, 1))
            self.assertIn("Ακόμη 4900 ευρήματα του ίδιου είδους μετά τα πρώτα 100", group["message"])
            code, out, _ = run("check", listed, mapped)
            self.assertEqual((code, out.splitlines()[-1]), (1, "5000 σφάλματα, 0 προειδοποιήσεις, 1 πληροφορία"))

    def test_usage_errors_give_two(self):
        for arguments in (["check"], ["check", "a", "b", "c"], ["check", "a", "--format", "xml"],
                          ["check", "a", "--colour"], ["check", "a", "--format"]):
            code, out, err = run(*arguments)
            self.assertEqual(code, 2, arguments)
            self.assertEqual(out, "")
            self.assertIn("check LIST [MAPFILE]", err)

    def test_help_names_the_command(self):
        code, out, _ = run("--help")
        self.assertEqual(code, 0)
        self.assertIn("chartis check LIST [MAPFILE] [--format text|json]", out)


class FullOutput(unittest.TestCase):
    """A report that cannot be written fails: chartis ... > /dev/full."""

    def test_every_report_fails_with_a_message(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full here")
        with tempfile.TemporaryDirectory() as folder:
            sheet = os.path.join(folder, "lofos.pdf")
            database = os.path.join(folder, "lofos.raf")
            self.assertEqual(run("build", example("lofos.txt"), database)[0], 0)
            for arguments in (["--help"], ["--version"], ["check", "--help"],
                              ["check", example("lofos.txt"), example("lofos.img")],
                              ["check", example("lathos.txt"), example("lathos.img"), "--format", "json"],
                              ["sheet", database, example("lofos.img"), "-o", sheet]):
                with self.subTest(arguments=arguments), open("/dev/full", "wb") as full:
                    done = subprocess.run([CHARTIS, *arguments], stdout=full, stderr=subprocess.PIPE, timeout=120)
                    err = done.stderr.decode("utf-8")
                    self.assertEqual(done.returncode, 1, err)
                    self.assertIn("δεν γράφτηκε ολόκληρη η έξοδος της εντολής (τυπική έξοδος): "
                                  "δεν υπάρχει άλλος χώρος στον δίσκο", err)


if __name__ == "__main__":
    unittest.main()
