#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 The chartis authors
#
# Makes docs/lofos-gis.png: the GeoPackage of the example lofos, as
# `chartis gpkg` writes it, opened in the desktop GIS QGIS under Xvfb. The
# seven layers are added as a user adds them, and QGIS styles each from the
# file's layer_styles table by itself; the picture is QGIS's own main
# window once its map canvas has drawn.
#
#   tools/screenshot-gis.sh BUILD_DIR      e.g. build/release
#
# Needs Xvfb (packages.txt) and QGIS (Debian's qgis and python3-qgis), which
# only this picture needs: install them by hand.
set -euo pipefail
# shellcheck source=tools/screen.sh
source "$(dirname "$0")/screen.sh"
screen_program "$@"
if ! command -v qgis >/dev/null; then
  echo "$0: QGIS is not installed (sudo apt-get install qgis python3-qgis)" >&2
  exit 1
fi

screen_start 1600x900

"$program" build "$root/examples/lofos.txt" "$work/lofos.raf"
"$program" gpkg "$work/lofos.raf" "$root/examples/lofos.img" -o "$work/lofos.gpkg"

# Run inside QGIS once it has started: the layers as a user adds them (the
# lowest first), the whole map in view, and the window saved as it shows
# once the canvas has drawn; then QGIS ends.
cat >"$work/picture.py" <<'PYTHON'
import os
from qgis.core import QgsProject, QgsVectorLayer
from qgis.PyQt.QtCore import QTimer
from qgis.utils import iface

path = os.environ["CHARTIS_GPKG"]
for name in ["triangles", "contours", "points", "segments", "chains", "symbols", "elevations"]:
    layer = QgsVectorLayer(path + "|layername=" + name, name, "ogr")
    if not layer.isValid():
        raise SystemExit("layer " + name + " does not open")
    QgsProject.instance().addMapLayer(layer)
window = iface.mainWindow()
window.setGeometry(0, 0, 1600, 900)
canvas = iface.mapCanvas()

def save():
    window.grab().save(os.environ["CHARTIS_PICTURE"])
    os._exit(0)  # at once: the project has changed, and QGIS would ask to save it

def drawn():
    canvas.mapCanvasRefreshed.disconnect(drawn)
    QTimer.singleShot(2000, save)

def show_all():
    canvas.mapCanvasRefreshed.connect(drawn)
    canvas.zoomToFullExtent()
    canvas.refresh()

QTimer.singleShot(3000, show_all)
PYTHON

(CHARTIS_GPKG="$work/lofos.gpkg" CHARTIS_PICTURE="$work/lofos-gis.png" \
  timeout 180 qgis --nologo --noversioncheck --noplugins --profiles-path "$work/profiles" \
  --code "$work/picture.py") >"$work/qgis.log" 2>&1 || true
if [[ ! -s "$work/lofos-gis.png" ]]; then
  echo "$0: QGIS made no picture; what it said:" >&2
  cat "$work/qgis.log" >&2
  exit 1
fi
cp "$work/lofos-gis.png" "$root/docs/lofos-gis.png"
echo "docs/lofos-gis.png"
