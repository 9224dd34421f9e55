#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
"""Writes the seed inputs of the fuzz targets into corpus/<target>/ from the
example survey and a few small handmade files. Run it again after the
examples change; files named regression-* are kept as they are."""

import re
import struct
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
EXAMPLES = HERE.parent.parent / "examples"
CORPUS = HERE / "corpus"


def database(text):
    """The database the build makes of a well-formed coordinate list."""
    values = [v for v in re.split(r"[\s,]+", text.decode().strip()) if v]
    entries = [values[i:i + 4] for i in range(0, len(values) - 3, 4)]
    points = []
    for number, x, y, elevation in entries:
        number, x, y, elevation = int(float(number)), float(x), float(y), float(elevation)
        if number == 0 and points:
            end = (x, y, elevation)
            break
        points.append((number, x, y, elevation))
    count = len(points)
    xs = [p[1] for p in points]
    ys = [p[2] for p in points]
    out = struct.pack("<iddd", count, *end)
    out += struct.pack("<iddd", count, min(xs), max(ys), end[2])
    out += struct.pack("<iddd", count, max(xs), min(ys), end[2])
    for p in points:
        out += struct.pack("<iddd", *p)
    return out


def with_length(part):
    return struct.pack("<H", len(part)) + part


LISTS = {
    "example": b"1, 1000.00, 2000.00, 120.5\n2, 1050.25, 2010.75, 118.0\n3, 990.00, 2080.50, 131.2\n0, 0, 0, 0\n",
    "first-zero": b"0, 5, 5, 1\n1, 6, 7, 2\n0, 0, 0, 0\n",
    "one-point": b"7, 10, 20, 30\n0, 0, 0, 0\n",
    "no-end": b"1, 1, 2, 3\n2, 4, 5, 6\n",
    "end-short": b"1, 1, 2, 3\n0, 5, 6\n",
    "end-values": b"1 1 2 3 2 4 5 6 0 5 6 7 trailing words\n",
    "semicolon": b"1;1000;2000;3\n",
    "letter": b"1, 1000.0, 20O0.0, 3\n",
    "bom-crlf": b"\xef\xbb\xbf1,1,2,3\r\n2,-4,-5,6\r\n0,0,0,0\r\n",
    "tabs-empty-lines": b"\t1\t1e3\t2E3\t3\n\n\n2,\t1.5e-3, 7, 8\n0,0,0,0",
    "empty-value": b"1,,2,3\n",
    "fraction": b"1.5, 1, 2, 3\n",
    "out-of-range": b"2147483648, 1, 2, 3\n",
    "huge": b"1, 1e308, -1e308, 1e309\n",
    "signs": b"+1, -0, +.5, -.5e-2\n-2, 1, 1, 1\n0 0 0 0\n",
    "quoted": b"\"1\", 2, 3, 4\n",
    "greek": b"\xce\xb1, 1, 2, 3\n",
}

MAPS = {
    "quoted-comma": b"\"L, x\",1,2,3\n\"D\",2,1,3\n0,0,0,0\n",
    "greek-code": "Λ,1,2,3\nλ,25,2,0\n0,0,0,0\n".encode(),
    "blank-separated": b"L 1 2 3\n4,5,6\nD,1,1,2\n0,0,0,0\n",
    "missing-value": b"L,1,2,3\n0,0,0\n",
    "end-then-garbage": b"0,0,0,0\nnot, numbers, at, all\n",
    "empty-code": b",1,2,3\n,,,\n",
    "lower-case": b"l,1,2,3\nd,1,2,3\n0,0,0,0\n",
    "crlf-bom": b"\xef\xbb\xbfL,1,2,3\r\nD,2,3,4\r\n0,0,0,0\r\n",
    "tabs": b"L,\t1,\t2,\t3\n\t0,0,0,0\n",
    "fraction": b"L,1.5,2,3\n",
    "huge-number": b"L,1,99999999999,3\n",
    "exponent": b"L,1e0,2.0,3E0\n0,0,0,0\n",
    "semicolon": b"L;1;2;3\n",
    "negative": b"S,1,-1,0\n",
    "open-quote": b"\"L,1,2,3\n",
    "after-quote": b"\"L\"tail,1,2,3\n0,0,0,0\n",
}

# A map over points 1 to 30 for the described databases.
SMALL_MAP = (b"L,1,1,2\nL,3,2,3\nD,2,1,5\nD,9,3,4\nK,1,1,0\nE,25,2,0\nP,11,3,0\n"
             b"L,1,1,10000\nD,1,10000,10000\nS,99,4,0\n0,0,0,0\n")


def corner(index):
    """The corner choice byte that takes entry `index` of the target's table
    of interesting doubles (0.0 is 0, 1000.0 is 19, infinity 11, minus
    infinity 12, NaN 13)."""
    return 160 + (index - 160) % 24


def described(points, count_choice=0, corners=(0, 0, 0, 0), cut=0):
    """A description for the drawing target's described databases: points
    are (number choice, x choice, y choice, elevation choice) bytes."""
    out = bytes([len(points), count_choice])
    for p in points:
        out += bytes(p)
    out += bytes(corners)
    out += bytes([cut, 0])
    return out


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def main():
    for folder in CORPUS.glob("*"):
        for seed in folder.glob("seed-*"):
            seed.unlink()
    examples = {p.stem: p.read_bytes() for p in sorted(EXAMPLES.glob("*.txt"))}
    maps = {p.stem: p.read_bytes() for p in sorted(EXAMPLES.glob("*.img"))}

    # Build: the flag byte, an earlier database, the list.
    old = database(LISTS["example"] * 1)
    bigger = database(examples.get("lofos", LISTS["example"]))
    for name, text in list(examples.items()) + list(LISTS.items()):
        write("build", f"seed-{name}", b"\x00" + text)
    write("build", "seed-over-bigger", b"\x01" + with_length(bigger) + LISTS["example"])
    write("build", "seed-over-smaller", b"\x01" + with_length(old) + examples.get("lofos", LISTS["one-point"]))
    write("build", "seed-over-garbage", b"\x01" + with_length(b"\xff" * 45) + LISTS["no-end"])
    write("build", "seed-link-new", b"\x02" + LISTS["example"])
    write("build", "seed-link-over", b"\x03" + with_length(old) + LISTS["first-zero"])
    write("build", "seed-same-file", b"\x04" + LISTS["example"])

    # Map reader: map files as they are.
    for name, text in list(maps.items()) + list(MAPS.items()):
        write("mapreader", f"seed-{name}", text)

    # Drawing run: flags, the database part, the map file.
    for name in maps:
        if name in examples:
            db = database(examples[name])
            for flags, suffix in ((0x00, ""), (0x02, "-separate"), (0x20, "-twice"), (0x04, "-laptop")):
                write("drawmap", f"seed-{name}{suffix}", bytes([flags]) + with_length(db) + maps[name])
    example_db = database(LISTS["example"])
    write("drawmap", "seed-empty-database", b"\x00" + with_length(b"") + b"0,0,0,0\n")
    write("drawmap", "seed-short-database", b"\x00" + with_length(example_db[:-5]) + b"L,1,1,2\n0,0,0,0\n")
    write("drawmap", "seed-mid-instruction", b"\x00" + with_length(example_db) + b"L,1,1,2\nD,2,1")
    points = [(i - 1, 10 * i, (37 * i) % 190, i) for i in range(1, 12)]
    write("drawmap", "seed-described", b"\x01" + with_length(described(points)) + SMALL_MAP)
    write("drawmap", "seed-described-twice", b"\x21" + with_length(described(points)) + SMALL_MAP)
    write("drawmap", "seed-described-nan-corner",
          b"\x01" + with_length(described(points, corners=(corner(13), 0, 0, 0))) + SMALL_MAP)
    write("drawmap", "seed-described-infinite",
          b"\x03" + with_length(described(points, corners=(corner(12), 0, corner(11), 0))) + SMALL_MAP)
    write("drawmap", "seed-described-count-max",
          b"\x01" + with_length(described(points, count_choice=8)) + SMALL_MAP)
    write("drawmap", "seed-described-swapped",
          b"\x01" + with_length(described(points, corners=(corner(21), corner(0), corner(0), corner(21)))) + SMALL_MAP)
    write("drawmap", "seed-described-out-of-range",
          b"\x01" + with_length(described(points + [(235, 1, 1, 1)])) + SMALL_MAP)
    return 0


if __name__ == "__main__":
    sys.exit(main())
