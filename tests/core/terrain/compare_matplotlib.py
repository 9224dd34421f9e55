#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
"""The contours of chartis's surface against matplotlib's contouring of the
same triangulation (matplotlib.tri): the same pieces, the same vertices to
1e-9. Usage: compare_matplotlib.py TERRAIN_DUMP"""

import math
import os
import random
import subprocess
import sys
import tempfile

try:
    import numpy as np
    import matplotlib.tri as mtri
    from matplotlib import _tri
except ImportError:
    print("matplotlib (python3-matplotlib) is missing")
    sys.exit(77)

TOLERANCE = 1e-9


def dump(program, points, interval):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        for x, y, z in points:
            f.write("%.17g %.17g %.17g\n" % (x, y, z))
        name = f.name
    try:
        out = subprocess.run([program, name, interval], check=True, capture_output=True, text=True).stdout
    finally:
        os.unlink(name)
    vertices, triangles, lines = [], [], []
    for row in out.splitlines():
        kind, *values = row.split()
        if kind == "V":
            vertices.append(tuple(float(v) for v in values))
        elif kind == "T":
            triangles.append(tuple(int(v) for v in values))
        elif kind == "L":
            lines.append((float(values[0]), values[1] == "1", []))
        elif kind == "P":
            lines[-1][2].append((float(values[0]), float(values[1])))
    return vertices, triangles, lines


def key(p):
    return (round(p[0], 6), round(p[1], 6))


def segments_of(polylines):
    """Undirected segments of positive length, by their rounded ends, with the exact ends."""
    found = {}
    for points, closed in polylines:
        pairs = list(zip(points, points[1:]))
        if closed and points[0] != points[-1]:
            pairs.append((points[-1], points[0]))
        for a, b in pairs:
            if a == b:
                continue
            k = tuple(sorted((key(a), key(b))))
            found.setdefault(k, []).append((a, b))
    return found


def compare(program, name, points, interval):
    vertices, triangles, lines = dump(program, points, interval)
    x = np.array([v[0] for v in vertices])
    y = np.array([v[1] for v in vertices])
    z = np.array([v[2] for v in vertices])
    triangulation = mtri.Triangulation(x, y, np.array(triangles))
    generator = _tri.TriContourGenerator(triangulation.get_cpp_triangulation(), z)
    levels = sorted({level for level, _, _ in lines})
    assert levels, name + ": no contours"
    problems = 0
    pieces = 0
    for level in levels:
        ours = segments_of([(pts, closed) for lvl, closed, pts in lines if lvl == level])
        segs, kinds = generator.create_contour(level)
        theirs = segments_of([([tuple(p) for p in seg], False) for seg in segs])
        pieces += len(ours)
        # Ends that round to different keys although they lie closer than
        # the tolerance (a rounding boundary between them) are matched by
        # distance.
        only_ours = [k for k in ours if k not in theirs]
        only_theirs = [k for k in theirs if k not in ours]
        for k in list(only_ours):
            a, b = ours[k][0]
            for j in only_theirs:
                c, d = theirs[j][0]
                if min(max(math.dist(a, c), math.dist(b, d)), max(math.dist(a, d), math.dist(b, c))) <= TOLERANCE:
                    theirs[k] = theirs.pop(j)
                    only_theirs.remove(j)
                    only_ours.remove(k)
                    break
        if only_ours or only_theirs:
            print("%s level %r: %d pieces only matplotlib has, %d only chartis has" % (name, level, len(only_theirs), len(only_ours)))
            problems += 1
            continue
        for k, mine in ours.items():
            if len(mine) != len(theirs[k]):
                print("%s level %r: piece %r %d times in chartis, %d in matplotlib" % (name, level, k, len(mine), len(theirs[k])))
                problems += 1
            a, b = mine[0]
            c, d = theirs[k][0]
            worst = min(max(math.dist(a, c), math.dist(b, d)), max(math.dist(a, d), math.dist(b, c)))
            if worst > TOLERANCE:
                print("%s level %r: piece %r differs by %g" % (name, level, k, worst))
                problems += 1
    print("%s: %d levels, %d pieces, %s" % (name, len(levels), pieces, "same" if problems == 0 else "DIFFERENT"))
    return problems


def main():
    program = sys.argv[1]
    rng = random.Random(23)

    def hill(x, y):
        return 120 + 35 * math.exp(-((x - 300) ** 2 + (y - 250) ** 2) / 40000) + 8 * math.sin(x / 37) * math.cos(y / 53)

    scattered = [(x, y, hill(x, y)) for x, y in ((rng.uniform(0, 600), rng.uniform(0, 500)) for _ in range(3000))]
    grid = [(i * 7.5, j * 7.5, hill(i * 7.5, j * 7.5) + rng.uniform(-0.3, 0.3)) for j in range(50) for i in range(60)]
    survey = [(412000 + x, 4180000 + y, z) for x, y, z in scattered[:800]]
    problems = compare(program, "scattered", scattered, "1")
    problems += compare(program, "grid", grid, "0.5")
    problems += compare(program, "survey-coordinates", survey, "2.5")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
