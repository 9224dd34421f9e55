#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
"""The same surface and contours by others, for bench/run.sh to show beside
chartis: matplotlib's Delaunay triangulation (qhull) and its contouring of
it (tricontour's generator, without drawing), and a GIS's route of a grid
first: GDAL's gdal_grid (linear interpolation over its own Delaunay
triangulation, at the survey's spacing of 1 m) then gdal_contour.
Usage: terrain_others.py matplotlib|gdal POINTS_FILE INTERVAL
Prints "seconds S" (the fastest of three runs) or "missing WHAT"."""

import os
import shutil
import subprocess
import sys
import tempfile
import time


def matplotlib_run(path, interval):
    try:
        import numpy as np
        import matplotlib.tri as mtri
        from matplotlib import _tri
    except ImportError:
        print("missing python3-matplotlib")
        return
    data = np.loadtxt(path)
    x, y, z = data[:, 0], data[:, 1], data[:, 2]
    best = None
    for _ in range(3):
        start = time.perf_counter()
        triangulation = mtri.Triangulation(x, y)
        generator = _tri.TriContourGenerator(triangulation.get_cpp_triangulation(), z)
        low = np.floor(z.min() / interval) + 1
        lines = 0
        for k in np.arange(low, np.floor(z.max() / interval) + 1):
            segs, _ = generator.create_contour(k * interval)
            lines += len(segs)
        seconds = time.perf_counter() - start
        best = seconds if best is None else min(best, seconds)
    print("lines %d" % lines)
    print("seconds %.3f" % best)


def gdal_run(path, interval):
    if not shutil.which("gdal_grid") or not shutil.which("gdal_contour"):
        print("missing gdal-bin")
        return
    with open(path) as f:
        xs, ys = [], []
        for line in f:
            a, b, _ = line.split()
            xs.append(float(a))
            ys.append(float(b))
    width = max(1, int(round(max(xs) - min(xs))))
    height = max(1, int(round(max(ys) - min(ys))))
    work = tempfile.mkdtemp(prefix="chartis-gdal-")
    try:
        csv = os.path.join(work, "points.csv")
        with open(path) as src, open(csv, "w") as dst:
            dst.write("x,y,z\n")
            for line in src:
                dst.write(",".join(line.split()) + "\n")
        vrt = os.path.join(work, "points.vrt")
        with open(vrt, "w") as f:
            f.write('<OGRVRTDataSource><OGRVRTLayer name="points"><SrcDataSource>%s</SrcDataSource>'
                    '<GeometryType>wkbPoint</GeometryType><GeometryField encoding="PointFromColumns" x="x" y="y" z="z"/>'
                    '</OGRVRTLayer></OGRVRTDataSource>' % csv)
        best = None
        for _ in range(3):
            grid = os.path.join(work, "grid.tif")
            contours = os.path.join(work, "contours.gpkg")
            for name in (grid, contours):
                if os.path.exists(name):
                    os.unlink(name)
            start = time.perf_counter()
            subprocess.run(["gdal_grid", "-q", "-a", "linear", "-zfield", "z", "-outsize", str(width), str(height),
                            "-l", "points", vrt, grid], check=True)
            subprocess.run(["gdal_contour", "-q", "-a", "elev", "-i", str(interval), grid, contours], check=True)
            seconds = time.perf_counter() - start
            best = seconds if best is None else min(best, seconds)
        print("seconds %.3f" % best)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    what, path, interval = sys.argv[1], sys.argv[2], float(sys.argv[3])
    if what == "matplotlib":
        matplotlib_run(path, interval)
    elif what == "gdal":
        gdal_run(path, interval)
    else:
        sys.exit(2)


if __name__ == "__main__":
    main()
