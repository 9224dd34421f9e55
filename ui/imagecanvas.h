// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#pragma once

// A canvas that keeps its drawing: everything is painted into an image of
// the canvas's drawing area, and painting the widget only copies that
// image. Positions are twips from the top-left corner of the drawing area
// (inside the border), y downwards; pen widths are pixels.
//
// One painter stays open on the image from one drawing operation to the
// next, so that many small operations cost no more than plain painting;
// it is closed before the image is shown, resized or handed out. Lines
// drawn one after the other in the same pen are handed to it together,
// in their order, before anything else is drawn.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QHash>
#include <QImage>
#include <QLine>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace chartis {

class ImageCanvas : public QFrame
{
    Q_OBJECT

public:
    explicit ImageCanvas(QWidget *parent = nullptr);
    ~ImageCanvas() override;

    // Erases to the background; the current position becomes (0, 0).
    void ClearCanvas();
    // One point in the pen width; (x, y) becomes the current position.
    // No colour: the foreground colour.
    void SetPoint(int32_t x, int32_t y, std::optional<QColor> colour = std::nullopt);
    // A line in the pen width, without smoothing; its end becomes the
    // current position.
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::optional<QColor> colour = std::nullopt);
    // From the current position to (x, y), which becomes current.
    void DrawLineTo(int32_t x, int32_t y, std::optional<QColor> colour = std::nullopt);
    // The text's top-left at the current position, in the foreground colour
    // and the canvas's font; then the position goes to the left edge one
    // text line lower (empty text: only that).
    void PrintLine(const QString &text);
    // Inline: a map sets the width twice for every line it draws.
    void SetPenWidth(int pixels) { penWidth_ = pixels > 0 ? pixels : 1; }

    int PenWidth() const { return penWidth_; }
    QPointF CurrentPosition() const { return position_; } // twips
    // The system's colour for highlighted text (white on most desktops):
    // the canvases have always had it for their background.
    QColor BackgroundColour() const;
    QColor ForegroundColour() const { return foreground_; }
    // The height of one text line, in twips.
    double TextLineHeight();

    // What has been drawn, one pixel per image pixel.
    const QImage &Image();

    // For showing a drawing again as it stood: the image, the current
    // position (twips) and the pen width are all of a canvas's state. An
    // image of another size than the drawing area is not taken.
    bool RestoreDrawing(const QImage &image, QPointF position, int penWidth);
    // The font of PrintLine, for whoever marks its texts beside the drawing.
    const QFont &TextFont() const { return font_; }

    // A map prints the same symbols and elevations again and again: the
    // first texts, up to this many, are laid out once and kept; the rest
    // are drawn as they come (about 300 bytes a text).
    static constexpr qsizetype MostLaidOutTexts = 3072;

signals:
    // Any mouse button pressed on the drawing area; twips from its
    // top-left corner.
    void CanvasPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, float x, float y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The painter on the image, once the image fits the widget.
    QPainter &Painter();
    // The painter on the image as it is.
    QPainter &OpenPainter();
    // Draws the pending lines, then closes the painter.
    void EndPainting();
    // Makes the image the size of the drawing area, keeping what it holds.
    void FitImage();
    QRgb PenColour(const std::optional<QColor> &colour) const;
    void UsePen(QRgb colour, int width);
    // Lines wait until the pen changes or something else is drawn, then go
    // to the painter together.
    void AddLine(QPoint from, QPoint to, const std::optional<QColor> &colour);
    void DrawPendingLines();
    const QFontMetricsF &Metrics();
    void ScheduleUpdate();

    // A text as PrintLine draws it: its glyphs, placed from the left end of
    // a line at the top of the layout, and that line's ascent. Kept as the
    // parts of its glyph runs, a quarter smaller than the runs themselves.
    struct GlyphsOfOneFont
    {
        QRawFont Font;
        QList<quint32> Glyphs;
        QList<QPointF> Positions;
    };
    struct LaidOutText
    {
        QList<GlyphsOfOneFont> Runs;
        qreal Ascent = 0;
    };
    // Null once as many texts are kept as may be.
    const LaidOutText *LayOut(const QString &text);

    struct MadePen
    {
        QRgb Colour;
        int Width;
        QPen Pen;
    };
    static constexpr size_t MostPens = 64;
    static constexpr size_t MostPendingLines = 4096;

    QImage image_;
    QSize fittedTo_; // the widget size the image was made for
    QPainter painter_;
    QRgb penColour_ = 0;      // what the open painter's pen holds
    int painterPenWidth_ = 0; // 0: the painter has no pen of ours yet
    bool painterHasFont_ = false;
    std::vector<MadePen> pens_;
    std::vector<QLine> pendingLines_; // all in pendingColour_ and pendingWidth_
    QRgb pendingColour_ = 0;
    int pendingWidth_ = 0;
    std::optional<QFontMetricsF> metrics_; // of font_ on image_
    QHash<QString, LaidOutText> laidOut_;  // of font_ on image_
    bool updatePending_ = false;

    QPointF position_{0, 0}; // twips
    int penWidth_ = 1;
    QColor foreground_{Qt::black};
    QFont font_;
};

} // namespace chartis
