#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
"""Renders a DXF file to PNG with ezdxf's drawing add-on and matplotlib,
black on white, as a CAD program shows it on paper.

Usage: render_dxf.py IN.dxf OUT.png [WIDTH_INCHES HEIGHT_INCHES]
"""

import sys

import ezdxf
import matplotlib

matplotlib.use("Agg")
from ezdxf.addons.drawing.matplotlib import qsave  # noqa: E402


def main():
    if len(sys.argv) not in (3, 5):
        sys.exit(__doc__)
    size = (float(sys.argv[3]), float(sys.argv[4])) if len(sys.argv) == 5 else (8, 5)
    doc = ezdxf.readfile(sys.argv[1])
    qsave(doc.modelspace(), sys.argv[2], bg="#FFFFFF", fg="#000000", dpi=120, size_inches=size)


if __name__ == "__main__":
    main()
