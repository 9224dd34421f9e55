#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
"""Writes the example survey lofos.txt (coordinate list) and lofos.img (map
instructions) next to this script.

The survey is made up: a hill with a chapel near its summit, a village at
its south-western foot, a road that climbs from the village to the chapel,
a stream that rises at a spring on the north-eastern slope, and walled
fields on the lower slopes. Run it again after changing it; the output is
the same on every run.

Point numbers:
    1- 99  spot heights on a rough grid about 70 m apart
  101-119  road, village to chapel, in order along the road (one chain)
  201-214  stream, spring downstream, in order along the stream (one chain)
  301-328  field corners
  401-499  buildings, trees and other details
"""

import math
import pathlib
import random

HERE = pathlib.Path(__file__).resolve().parent

SUMMIT = (412585.0, 4423635.0)
SUMMIT_HEIGHT = 518.4


def Terrain(x, y):
    """Height in metres of the hill at (x, y): a long ridge falling to about
    300 m at the edges of the survey."""
    dx = x - SUMMIT[0]
    dy = y - SUMMIT[1]
    return 300.0 + 218.4 * math.exp(-(dx * dx / (2 * 175.0**2) + dy * dy / (2 * 135.0**2)))


rng = random.Random(2026)
points = []  # (number, x, y, elevation) in list order


def Add(number, x, y, elevation=None, dip=0.0):
    if elevation is None:
        elevation = Terrain(x, y) - dip + rng.uniform(-0.6, 0.6)
        elevation = min(elevation, SUMMIT_HEIGHT - 2.0)
    points.append((number, round(x, 2), round(y, 2), round(elevation, 1)))
    return number


# Road, from the village (101) to the chapel (119).
road = [
    (412262, 4423452), (412292, 4423466), (412326, 4423478), (412360, 4423489),
    (412396, 4423500), (412431, 4423516), (412462, 4423536), (412487, 4423561),
    (412497, 4423587), (412476, 4423603), (412449, 4423618), (412437, 4423640),
    (412452, 4423661), (412484, 4423673), (412519, 4423681), (412548, 4423692),
    (412574, 4423700), (412601, 4423692), (412613, 4423674),
]
# Stream, from the spring (201) down to the south-eastern corner (214).
stream = [
    (412702, 4423703), (412719, 4423690), (412734, 4423671), (412747, 4423650),
    (412763, 4423631), (412777, 4423609), (412789, 4423587), (412799, 4423564),
    (412811, 4423541), (412821, 4423518), (412829, 4423494), (412837, 4423470),
    (412844, 4423446), (412849, 4423424),
]
# Field corners: a 5 x 3 block between road and stream, a 3 x 3 block in the
# north-west, each corner nudged a little as real walls are.
southCorners = {}
number = 301
for row, y in enumerate((4423426, 4423468, 4423508)):
    for column, x in enumerate((412478, 412548, 412618, 412688, 412758)):
        southCorners[(column, row)] = number
        number += 1
westCorners = {}
for row, y in enumerate((4423642, 4423702, 4423768)):
    for column, x in enumerate((412268, 412338, 412404)):
        westCorners[(column, row)] = number
        number += 1

details = {
    # name: (number, x, y, symbol)
    "house1": (401, 412276, 4423478, 4),
    "house2": (402, 412304, 4423440, 4),
    "house3": (403, 412318, 4423504, 4),
    "house4": (404, 412350, 4423458, 4),
    "house5": (405, 412372, 4423518, 4),
    "house6": (406, 412398, 4423470, 4),
    "well": (407, 412338, 4423440, 20),
    "chapel": (408, 412622, 4423660, 5),
    "cypress1": (409, 412640, 4423676, 13),
    "cypress2": (410, 412596, 4423668, 13),
    "cypress3": (411, 412642, 4423646, 13),
    "summit": (412, SUMMIT[0], SUMMIT[1], 25),
    # The summit's letter K goes on a mark a few metres north of it, so that
    # it does not print over the summit's height, which starts at the point.
    "summitmark": (425, SUMMIT[0], SUMMIT[1] + 8, 1),
    "hut": (413, 412738, 4423592, 3),
    "plane1": (414, 412764, 4423664, 12),
    "plane2": (415, 412806, 4423604, 12),
    "plane3": (416, 412826, 4423546, 12),
    "plane4": (417, 412801, 4423498, 12),
    "pine1": (418, 412516, 4423738, 11),
    "pine2": (419, 412546, 4423600, 11),
    "pine3": (420, 412672, 4423724, 11),
    "pine4": (421, 412662, 4423588, 11),
    "pine5": (422, 412470, 4423752, 11),
    "pine6": (423, 412694, 4423652, 11),
    "pine7": (424, 412512, 4423634, 11),
}

# Spot heights: a 9 x 6 grid about 70 m apart, jittered, leaving out grid points
# that would crowd the road, the stream, a field wall or a detail.
busy = list(road) + list(stream) + [(x, y) for (_, x, y, _) in details.values()]
busy += [(x, y) for y in (4423426, 4423468, 4423508) for x in (412478, 412548, 412618, 412688, 412758)]
busy += [(x, y) for y in (4423642, 4423702, 4423768) for x in (412268, 412338, 412404)]
spotHeights = []
number = 1
for row in range(6):
    for column in range(9):
        x = 412250 + 68.75 * column
        y = 4423420 + 75 * row
        corner = row in (0, 5) and column == 0
        if not corner:
            x = min(max(x + rng.uniform(-12, 12), 412250), 412800)
            y = min(max(y + rng.uniform(-12, 12), 4423420), 4423795)
            if min(math.hypot(x - bx, y - by) for bx, by in busy) < 24:
                continue
        spotHeights.append(Add(number, x, y))
        number += 1

for name, (detailNumber, x, y, symbol) in details.items():
    if name == "summit":
        Add(detailNumber, x, y, SUMMIT_HEIGHT)
    elif name == "summitmark":
        Add(detailNumber, x, y, SUMMIT_HEIGHT - 0.3)
    else:
        Add(detailNumber, x, y)

roadNumbers = [Add(101 + i, x, y, dip=0.8) for i, (x, y) in enumerate(road)]
streamNumbers = [Add(201 + i, x, y, dip=4.0) for i, (x, y) in enumerate(stream)]

for (column, row), cornerNumber in southCorners.items():
    x = (412478, 412548, 412618, 412688, 412758)[column] + rng.uniform(-6, 6)
    y = (4423426, 4423468, 4423508)[row] + rng.uniform(-6, 6)
    Add(cornerNumber, x, y)
for (column, row), cornerNumber in westCorners.items():
    x = (412268, 412338, 412404)[column] + rng.uniform(-6, 6)
    y = (4423642, 4423702, 4423768)[row] + rng.uniform(-6, 6)
    Add(cornerNumber, x, y)

# The stream has to run downhill.
streamHeights = [p[3] for p in points if p[0] in streamNumbers]
assert all(a > b for a, b in zip(streamHeights, streamHeights[1:])), streamHeights
assert max(p[3] for p in points) == SUMMIT_HEIGHT

# Map instructions.
instructions = []


def Segments(corners, style, pairs):
    for a, b in pairs:
        instructions.append(("L", style, corners[a], corners[b]))


instructions.append(("D", 4, roadNumbers[0], roadNumbers[-1]))  # road, orange-brown
instructions.append(("D", 2, streamNumbers[0], streamNumbers[-1]))  # stream, blue

# South fields: outer stone wall (1), inner divisions as hedges (8), a ditch
# (7), a wire fence (6) and the edge of the olive grove (5).
outer = [((c, 0), (c + 1, 0)) for c in range(4)] + [((c, 2), (c + 1, 2)) for c in range(4)]
outer += [((0, 0), (0, 1)), ((0, 1), (0, 2)), ((4, 0), (4, 1)), ((4, 1), (4, 2))]
Segments(southCorners, 1, outer)
Segments(southCorners, 8, [((c, 1), (c + 1, 1)) for c in range(2)])
Segments(southCorners, 6, [((c, 1), (c + 1, 1)) for c in range(2, 4)])
Segments(southCorners, 7, [((1, 0), (1, 1)), ((1, 1), (1, 2))])
Segments(southCorners, 5, [((2, 0), (2, 1)), ((2, 1), (2, 2)), ((3, 0), (3, 1))])
# North-west fields: property line (3) around, hedges (8) inside.
outer = [((c, 0), (c + 1, 0)) for c in range(2)] + [((c, 2), (c + 1, 2)) for c in range(2)]
outer += [((0, r), (0, r + 1)) for r in range(2)] + [((2, r), (2, r + 1)) for r in range(2)]
Segments(westCorners, 3, outer)
Segments(westCorners, 8, [((0, 1), (1, 1)), ((1, 1), (2, 1)), ((1, 0), (1, 1)), ((1, 1), (1, 2))])

for name, (detailNumber, x, y, symbol) in details.items():
    instructions.append(("S", symbol, detailNumber, 0))
instructions.append(("S", 2, streamNumbers[0], 0))  # the spring
for spot in spotHeights:
    instructions.append(("S", 25, spot, 0))
instructions.append(("S", 25, roadNumbers[0], 0))  # height of the village square
instructions.append(("L", 0, 0, 0))

with open(HERE / "lofos.txt", "w", newline="\n") as out:
    for number, x, y, elevation in points:
        out.write(f"{number}, {x:.2f}, {y:.2f}, {elevation:.1f}\n")
    out.write("0, 0, 0, 0\n")
with open(HERE / "lofos.img", "w", newline="\n") as out:
    for code, mode, first, second in instructions:
        out.write(f"{code}, {mode}, {first}, {second}\n")
print(f"{len(points)} points, {len(instructions) - 1} instructions")
