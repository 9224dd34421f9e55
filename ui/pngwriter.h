// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// A sheet's image as a PNG file, through libpng and zlib. Qt's PNG writer
// tries every row filter on every row and compresses hard: for a sheet of
// 300 dpi, mostly white paper, that takes most of a second, longer than a
// PDF of the whole map. Here the rows go unfiltered and are compressed
// fast, in strips of rows side by side on the processors (each strip a
// piece of the one zlib stream, from an empty window, ended by a sync
// flush; their checksums combined), and libpng writes the chunks: the same
// pixels in a file of about the same size, in a tenth of the time. The
// file holds the image's pixels as 8-bit RGB, its resolution and its texts
// (tEXt where a text is printable Latin-1, otherwise iTXt in UTF-8), as
// Qt's writer writes them.

#include <QImage>
#include <QString>

#include <utility>
#include <vector>

class QIODevice;

namespace chartis {

// `image` is of Format_RGB32; `texts` are key and text, keys printable
// ASCII. False where the device did not take a write or libpng failed;
// what was written then is no PNG to keep.
bool WritePng(QIODevice &device, const QImage &image, const std::vector<std::pair<QString, QString>> &texts);

} // namespace chartis
