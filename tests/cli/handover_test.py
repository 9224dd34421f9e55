#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
"""chartis, which links no Qt, from outside: what it runs itself, and what it
hands over to the Qt program of its installation, with the same process,
arguments, standard streams and exit status.

Usage: handover_test.py CHARTIS FAKE QT_PROGRAM EXAMPLES_DIR
  CHARTIS     the built chartis (its Qt program beside it, as the build lays it out)
  FAKE        a stand-in for the Qt program (tests/cli/fakeqtprogram.cpp)
  QT_PROGRAM  where the Qt program lies, from chartis's folder
"""
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import unittest

CHARTIS = sys.argv.pop(1)
FAKE = sys.argv.pop(1)
QT_PROGRAM = sys.argv.pop(1)
EXAMPLES = sys.argv.pop(1)

STRANGE = ["sheet", "βάση με κενά.raf", "", "  δύο  κενά  ", "γραμμή\nδεύτερη", "--", "-o",
           "φύλλο «1».pdf", "tab\there", "--title=Λόφος \"Α\""]


class Installation:
    """chartis copied into FOLDER/bin, the stand-in where the Qt program belongs."""

    def __init__(self, folder, with_qt_program=True):
        self.bin = os.path.join(folder, "bin")
        os.makedirs(self.bin)
        self.chartis = os.path.join(self.bin, "chartis")
        shutil.copy2(CHARTIS, self.chartis)
        self.qt_program = os.path.normpath(os.path.join(self.bin, QT_PROGRAM))
        if with_qt_program:
            os.makedirs(os.path.dirname(self.qt_program))
            shutil.copy2(FAKE, self.qt_program)


def run(program, *arguments, status=None, stdin=b"", cwd=None, env=None, argv0=None):
    """Runs the program; returns its pid, exit status, standard output and error."""
    environment = dict(os.environ)
    environment.pop("CHARTIS_FAKE_STATUS", None)
    if status is not None:
        environment["CHARTIS_FAKE_STATUS"] = str(status)
    environment.update(env or {})
    process = subprocess.Popen([argv0 or program, *arguments], executable=program, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=cwd, env=environment)
    out, err = process.communicate(stdin, timeout=120)
    return process.pid, process.returncode, out, err


def fake_words(out):
    """The stand-in's output: its pid, then its arguments, argv[0] first."""
    words = out.split(b"\0")
    assert words[-1] == b"", out
    return int(words[0]), [word.decode("utf-8") for word in words[1:-1]]


def start_failure_text(path, why):
    return ("δεν ξεκινά το «" + path + "», το μέρος του chartis που ανοίγει τα παράθυρα και σχεδιάζει: "
            + why + "· εγκατάστησε ξανά το chartis\n")


def missing_text(path):
    return start_failure_text(path, "το αρχείο ή ο φάκελός του δεν υπάρχει")


class HandOver(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)

    def test_the_windows_and_the_sheet_become_the_qt_program_in_the_same_process(self):
        installed = Installation(self.folder)
        for arguments in ([], STRANGE, ["sheet"], ["sheet", "a.raf", "b.img", "-o", "c.pdf", "--scale=500"]):
            with self.subTest(arguments=arguments):
                pid, code, out, err = run(installed.chartis, *arguments, stdin="είσοδος\0\n".encode("utf-8"))
                self.assertEqual(code, 0, err)
                fake_pid, words = fake_words(out)
                self.assertEqual(fake_pid, pid, "no process of its own between them")
                self.assertEqual(words, [installed.chartis, *arguments])
                self.assertEqual(err, "είσοδος\0\n".encode("utf-8"))

    def test_the_exit_status_is_the_qt_programs(self):
        installed = Installation(self.folder)
        for status in (0, 1, 2, 3, 77, 255):
            with self.subTest(status=status):
                for arguments in ([], ["sheet", "x"]):
                    _, code, _, _ = run(installed.chartis, *arguments, status=status)
                    self.assertEqual(code, status)

    def test_argv0_stays_as_the_user_started_it(self):
        # The window system names the windows' program after it.
        installed = Installation(self.folder)
        _, _, out, _ = run(installed.chartis, argv0="chartis")
        self.assertEqual(fake_words(out)[1], ["chartis"])
        _, _, out, _ = run("./bin/chartis", "sheet", cwd=self.folder)
        self.assertEqual(fake_words(out)[1], ["./bin/chartis", "sheet"])

    def test_a_link_to_chartis_finds_the_installation_it_links_to(self):
        installed = Installation(os.path.join(self.folder, "opt"))
        links = os.path.join(self.folder, "home", "bin")
        os.makedirs(links)
        link = os.path.join(links, "chartis")
        os.symlink(installed.chartis, link)
        _, code, out, _ = run(link, "sheet")
        self.assertEqual(code, 0)
        self.assertEqual(fake_words(out)[1], [link, "sheet"])

    def test_the_core_commands_run_without_the_qt_program(self):
        installed = Installation(self.folder, with_qt_program=False)
        database = os.path.join(self.folder, "λόφος με κενά.raf")
        _, code, out, err = run(installed.chartis, "build", os.path.join(EXAMPLES, "lofos.txt"), database)
        self.assertEqual((code, out, err), (0, b"", b""))
        # The same bytes as the Qt program's own build.
        qt_built = os.path.join(self.folder, "qt.raf")
        qt_program = os.path.normpath(os.path.join(os.path.dirname(CHARTIS), QT_PROGRAM))
        _, code, _, err = run(qt_program, "build", os.path.join(EXAMPLES, "lofos.txt"), qt_built)
        self.assertEqual(code, 0, err)
        with open(database, "rb") as built, open(qt_built, "rb") as expected:
            self.assertEqual(built.read(), expected.read())
        _, code, out, _ = run(installed.chartis, "check", os.path.join(EXAMPLES, "lofos.txt"))
        self.assertEqual(code, 0)
        self.assertEqual(out.decode("utf-8"), "Ο έλεγχος δεν βρήκε τίποτα να διορθωθεί.\n")
        dxf = os.path.join(self.folder, "λόφος.dxf")
        _, code, _, err = run(installed.chartis, "dxf", database, os.path.join(EXAMPLES, "lofos.img"), "-o", dxf)
        self.assertEqual(code, 0, err)
        with open(dxf, "rb") as written:
            self.assertTrue(written.read().rstrip().endswith(b"EOF"))
        _, code, out, _ = run(installed.chartis, "--version")
        self.assertEqual(code, 0)
        self.assertRegex(out.decode("utf-8"), r"^chartis \d+\.\d+\.\d+\n$")
        # The help names the painted commands too, and their own help
        # needs no Qt program either.
        _, code, out, _ = run(installed.chartis, "--help")
        self.assertEqual(code, 0)
        self.assertIn("  chartis sheet DATABASE MAPFILE -o OUT.pdf|.svg|.png", out.decode("utf-8"))
        _, code, out, _ = run(installed.chartis, "sheet", "--help")
        self.assertEqual(code, 0)
        self.assertTrue(out.decode("utf-8").startswith("Χρήση / Usage: chartis sheet DATABASE MAPFILE"), out)
        _, code, out, err = run(installed.chartis, "sheeet")
        self.assertEqual((code, out), (2, b""))
        self.assertEqual(err.decode("utf-8"), "chartis: άγνωστη εντολή «sheeet» (chartis --help: οι εντολές)\n")

    def test_a_missing_qt_program_fails_in_greek(self):
        installed = Installation(self.folder, with_qt_program=False)
        for arguments in ([], ["sheet", "a.raf", "b.img", "-o", "c.pdf"]):
            with self.subTest(arguments=arguments):
                _, code, out, err = run(installed.chartis, *arguments)
                self.assertEqual((code, out), (1, b""))
                self.assertEqual(err.decode("utf-8"), missing_text(installed.qt_program))

    def test_the_qt_program_is_never_looked_for_on_path_or_in_the_current_folder(self):
        installed = Installation(os.path.join(self.folder, "installed"), with_qt_program=False)
        # A Qt program where PATH and the current folder would find one
        # (QT_PROGRAM from elsewhere's bin, the current folder, is its own).
        elsewhere = Installation(os.path.join(self.folder, "elsewhere"))
        shutil.copy2(FAKE, os.path.join(elsewhere.bin, "chartis-qt"))
        path = os.pathsep.join([elsewhere.bin, os.path.dirname(elsewhere.qt_program), os.environ.get("PATH", "")])
        _, code, out, err = run(installed.chartis, "sheet", cwd=elsewhere.bin, env={"PATH": path})
        self.assertEqual((code, out), (1, b""))
        self.assertEqual(err.decode("utf-8"), missing_text(installed.qt_program))

    def test_a_qt_program_that_cannot_run_fails_in_greek(self):
        installed = Installation(self.folder)
        os.chmod(installed.qt_program, stat.S_IRUSR | stat.S_IWUSR)
        if os.access(installed.qt_program, os.X_OK):
            self.skipTest("runs as a user that may run any file")
        _, code, out, err = run(installed.chartis)
        self.assertEqual((code, out), (1, b""))
        self.assertEqual(err.decode("utf-8"), start_failure_text(installed.qt_program, "δεν επιτρέπεται η πρόσβαση"))


class RealQtProgram(unittest.TestCase):
    def test_chartis_loads_no_qt_library(self):
        readelf = shutil.which("readelf")
        if not readelf:
            self.skipTest("no readelf")
        dynamic = subprocess.run([readelf, "--dynamic", "--wide", CHARTIS], capture_output=True, check=True).stdout
        needed = [line for line in dynamic.decode().splitlines() if "(NEEDED)" in line]
        self.assertTrue(needed)
        self.assertEqual([line for line in needed if "Qt" in line], [])

    def test_a_sheet_with_greek_and_blanks_in_its_names(self):
        with tempfile.TemporaryDirectory() as folder:
            database = os.path.join(folder, "λόφος με κενά.raf")
            _, code, _, err = run(CHARTIS, "build", os.path.join(EXAMPLES, "lofos.txt"), database)
            self.assertEqual(code, 0, err)
            sheet = os.path.join(folder, "φύλλο «1» με  κενά.png")
            _, code, out, err = run(CHARTIS, "sheet", database, os.path.join(EXAMPLES, "lofos.img"), "-o", sheet,
                                    "--date", "1/2/2027", env={"QT_QPA_PLATFORM": "offscreen"})
            self.assertEqual((code, err), (0, b""))
            self.assertEqual(out.decode("utf-8"), sheet + ": Κλίμακα 1:5000, A4 κατακόρυφο\n")
            with open(sheet, "rb") as png:
                head = png.read(24)
            self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", head[16:24]), (2480, 3508))
            _, code, out, err = run(CHARTIS, "sheet", os.path.join(folder, "καμία.raf"),
                                    os.path.join(EXAMPLES, "lofos.img"), "-o", sheet)
            self.assertEqual((code, out), (1, b""))
            self.assertIn("καμία.raf", err.decode("utf-8"))
            _, code, out, err = run(CHARTIS, "sheet", database, os.path.join(EXAMPLES, "lofos.img"), "-o", "x.bmp")
            self.assertEqual((code, out), (2, b""))
            self.assertIn("x.bmp", err.decode("utf-8"))


if __name__ == "__main__":
    unittest.main()
