// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/svgstream.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QIODevice>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QTransform>

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace chartis {

namespace {

// XML 1.0 holds these characters and no others.
bool XmlHolds(char32_t c)
{
    // The gap between 0xD7FF and 0xE000 is the surrogates' range, so half a pair left alone fails
    // here, as do U+FFFE and U+FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendUtf8(std::string &out, char32_t c)
{
    // The lead byte tells the length, and each byte after it carries six bits. U+03A9 takes the
    // second branch: 0xC0 | 0x0E and 0x80 | 0x29 give CE A9.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// `text` as XML character data or an attribute's value between double
// quotes: the five special characters as entities, what XML cannot hold
// (control characters, lone surrogates, U+FFFE, U+FFFF) left out.
void AppendEscaped(std::string &out, const QString &text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t c = text[at].unicode();
        // QString holds UTF-16: a character above U+FFFF is two units, joined here and stepped
        // over together. A half without its partner stays as it is and is dropped by the check
        // below.
        if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[at], text[at + 1]);
            ++at;
        }
        if (!XmlHolds(c))
            continue;
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: AppendUtf8(out, c);
        }
    }
}

// "#rrggbb", and its opacity apart.
std::string ColourText(const QColor &colour)
{
    // Two hex digits for each part, the high four bits first: 200, 16, 5 become "#c81005". Alpha
    // is not in the text, so callers write it as an opacity attribute.
    static constexpr std::string_view Digits = "0123456789abcdef";
    const QColor rgb = colour.toRgb();
    std::string text = "#";
    for (const int part : {rgb.red(), rgb.green(), rgb.blue()}) {
        text += Digits[static_cast<size_t>(part >> 4)];
        text += Digits[static_cast<size_t>(part & 0xF)];
    }
    return text;
}

} // namespace

// Turns a painter's calls into SVG text as they come, keeping no picture in memory. State changes
// are only noted; each drawing call first lets Ready write the groups that carry clip and style,
// then appends its element to a buffer that goes to the device in pieces. The groups nest in a
// fixed order: the root group of the page, the clip's group, the style's group, then the elements.
// A failure is remembered in one flag and told at the end.
class SvgStreamEngine : public QPaintEngine
{
public:
    explicit SvgStreamEngine(SvgStream &stream) : QPaintEngine(StreamFeatures), stream_(stream) {}

    Type type() const override { return User; }

    // Refuses a device that is not open for writing, so the caller must open it first. All that a
    // former painting left in the groups, the buffer and the failure flag is reset, so one engine
    // can serve several paintings in turn.
    bool begin(QPaintDevice *) override
    {
        if (!stream_.device_.isOpen() || !stream_.device_.isWritable())
            return false;
        failed_ = false;
        out_.clear();
        openStyle_.clear();
        clipOpen_ = false;
        clipId_ = 0;
        // Marked so that the first drawing call looks at the painter's clip and opens a style
        // group.
        styleDirty_ = clipDirty_ = true;
        const double dotsPerInch = stream_.dotsPerInch_;
        out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg width=\"";
        Number(stream_.size_.width() * MmPerInch / dotsPerInch);
        out_ += "mm\" height=\"";
        Number(stream_.size_.height() * MmPerInch / dotsPerInch);
        // The size is in millimetres and the viewBox in device units, so coordinates go into the
        // file unconverted. A width of 2480 at 300 to the inch is written as 209.973mm.
        out_ += "mm\"\n viewBox=\"0 0 ";
        Number(stream_.size_.width());
        out_ += ' ';
        Number(stream_.size_.height());
        out_ += "\"\n xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                "version=\"1.1\">\n<title>";
        AppendEscaped(out_, stream_.title_);
        out_ += "</title>\n<desc>";
        AppendEscaped(out_, stream_.description_);
        // The root group, closed in end(). Its square caps and bevelled joins are those of a
        // default QPen; the style groups inside override them.
        out_ += "</desc>\n<g fill=\"none\" stroke=\"black\" stroke-width=\"1\" fill-rule=\"evenodd\" "
                "stroke-linecap=\"square\" stroke-linejoin=\"bevel\">\n";
        Written();
        return true;
    }

    // Closes from the inside out: style, clip, root group, document. The result is false if a
    // write, a PNG encoding or a number failed anywhere on the way, even when the later drawing
    // calls went through.
    bool end() override
    {
        CloseStyle();
        CloseClip();
        out_ += "</g>\n</svg>\n";
        Flush();
        return !failed_;
    }

    // Writes nothing: several changes between two drawings cost one new group at most. Pen and
    // brush are kept as copies, while opacity, transform and clip are asked of the painter when
    // Ready needs them.
    void updateState(const QPaintEngineState &changed) override
    {
        const DirtyFlags dirty = changed.state();
        if (dirty & DirtyPen)
            pen_ = changed.pen();
        if (dirty & DirtyBrush)
            brush_ = changed.brush();
        if (dirty & (DirtyPen | DirtyBrush | DirtyFont | DirtyTransform | DirtyOpacity))
            styleDirty_ = true;
        // The clip is written in the device's units: it moves with the transform.
        if (dirty & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled | DirtyTransform))
            clipDirty_ = true;
    }

    void drawPath(const QPainterPath &path) override
    {
        Ready();
        // The fill rule stands on the element, since it belongs to the path and may differ between
        // elements that share a style group.
        out_ += "<path fill-rule=\"";
        out_ += path.fillRule() == Qt::WindingFill ? "nonzero" : "evenodd";
        out_ += "\" d=\"";
        PathData(path);
        out_ += "\"/>\n";
        Written();
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        Ready();
        if (mode == PolylineMode) {
            // SVG fills an open polyline as if it were closed, so the group's brush must be
            // switched off here.
            out_ += "<polyline fill=\"none\" points=\"";
        } else {
            out_ += "<polygon fill-rule=\"";
            out_ += mode == WindingMode ? "nonzero" : "evenodd";
            out_ += "\" points=\"";
        }
        for (int k = 0; k < count; ++k) {
            Point(points[k]);
            out_ += ' ';
            // Checked at each point as well, so a line of very many points does not pile up in
            // memory before its element ends.
            if (out_.size() >= StreamBufferBytes)
                Flush();
        }
        out_ += "\"/>\n";
        Written();
    }

    void drawLines(const QLineF *lines, int count) override
    {
        Ready();
        for (int k = 0; k < count; ++k) {
            out_ += "<polyline fill=\"none\" points=\"";
            Point(lines[k].p1());
            out_ += ' ';
            Point(lines[k].p2());
            out_ += "\"/>\n";
            Written();
        }
    }

    void drawRects(const QRectF *rects, int count) override
    {
        Ready();
        for (int k = 0; k < count; ++k) {
            // SVG does not allow a negative width or height. A rectangle at x 10 with width -4
            // becomes x 6 with width 4.
            const QRectF rect = rects[k].normalized();
            out_ += "<rect";
            Place(rect);
            out_ += "/>\n";
            Written();
        }
    }

    void drawEllipse(const QRectF &rect) override
    {
        Ready();
        const QPointF centre = rect.center();
        // A rectangle with negative extents has the same centre, so only the radii need their sign
        // removed.
        const double rx = std::abs(rect.width()) / 2, ry = std::abs(rect.height()) / 2;
        if (rx == ry) {
            out_ += "<circle cx=\"";
            Number(centre.x());
            out_ += "\" cy=\"";
            Number(centre.y());
            out_ += "\" r=\"";
            Number(rx);
        } else {
            out_ += "<ellipse cx=\"";
            Number(centre.x());
            out_ += "\" cy=\"";
            Number(centre.y());
            out_ += "\" rx=\"";
            Number(rx);
            out_ += "\" ry=\"";
            Number(ry);
        }
        out_ += "\"/>\n";
        Written();
    }

    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override
    {
        drawImage(rect, pixmap.toImage(), source, Qt::AutoColor);
    }

    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source, Qt::ImageConversionFlags) override
    {
        // The whole image is used without a copy; a part is cut out first, its edges widened to
        // whole pixels.
        const QImage part = source == QRectF(image.rect()) ? image : image.copy(source.toAlignedRect());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Encoded before anything is written: an image that fails leaves no half element in the
        // text, only the failure flag.
        if (!part.save(&buffer, "PNG")) {
            failed_ = true;
            return;
        }
        Ready();
        out_ += "<image";
        Place(rect);
        // Without this the picture would keep its own proportions inside the rectangle instead of
        // filling it as the painter asked.
        out_ += " preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,";
        // The picture's data goes straight to the device, past the buffer, so the text before it
        // must be out first or the order in the file would break.
        Flush();
        Write(png.toBase64());
        out_ += "\"/>\n";
        Written();
    }

    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        // Qt draws text in the pen's colour, so without a pen there is nothing to see.
        if (pen_.style() == Qt::NoPen)
            return;
        Ready();
        const QColor colour = pen_.color();
        // The pen's colour becomes the fill and the stroke is switched off: both override the
        // style group, whose fill is the brush and whose stroke would thicken the letters. Blanks
        // are preserved, since XML viewers otherwise run several into one. The point given is on
        // the baseline, as SVG's x and y are.
        out_ += "<text fill=\"";
        out_ += ColourText(colour);
        if (colour.alpha() != 255) {
            out_ += "\" fill-opacity=\"";
            Number(colour.alphaF());
        }
        out_ += "\" stroke=\"none\" xml:space=\"preserve\" x=\"";
        Number(at.x());
        out_ += "\" y=\"";
        Number(at.y());
        out_ += "\" ";
        FontAttributes(item.font());
        out_ += '>';
        AppendEscaped(out_, item.text());
        out_ += "</text>\n";
        Written();
    }

private:
    // Six significant digits, as the device's units are small enough for.
    void Number(std::string &out, double value)
    {
        if (!std::isfinite(value)) {
            // No SVG number stands for it: the file would say something else.
            failed_ = true;
            value = 0;
        }
        // True for negative zero as well, which would otherwise be written with its sign.
        if (value == 0)
            value = 0; // never "-0"
        std::array<char, 32> text{};
        // to_chars ignores the locale, so the decimal mark is a point, as SVG needs. 209.97333
        // becomes "209.973"; the longest results, such as "-1.23457e-308", fit the array easily.
        auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 6);
        if (error != std::errc())
            failed_ = true;
        out.append(text.data(), end);
    }
    void Number(double value) { Number(out_, value); }
    // ` x="…" y="…" width="…" height="…"` of `rect`.
    void Place(const QRectF &rect)
    {
        out_ += " x=\"";
        Number(rect.x());
        out_ += "\" y=\"";
        Number(rect.y());
        out_ += "\" width=\"";
        Number(rect.width());
        out_ += "\" height=\"";
        Number(rect.height());
        out_ += '"';
    }
    void Point(const QPointF &at)
    {
        Number(at.x());
        out_ += ',';
        Number(at.y());
    }

    void PathData(const QPainterPath &path)
    {
        for (int k = 0; k < path.elementCount(); ++k) {
            const QPainterPath::Element element = path.elementAt(k);
            switch (element.type) {
            case QPainterPath::MoveToElement: out_ += 'M'; break;
            case QPainterPath::LineToElement: out_ += 'L'; break;
            case QPainterPath::CurveToElement: out_ += 'C'; break;
            // Qt stores a cubic curve as one CurveTo element and two data elements. Only the first
            // gets a letter, so the three points follow one "C": "C1,2 3,4 5,6".
            case QPainterPath::CurveToDataElement: break;
            }
            Point(element);
            out_ += ' ';
            if (out_.size() >= StreamBufferBytes)
                Flush();
        }
    }

    void FontAttributes(const QFont &font)
    {
        out_ += "font-family=\"";
        AppendEscaped(out_, font.family());
        out_ += "\" font-size=\"";
        // pixelSize() is -1 for a font set in points, which is then converted: 6 pt at 300 to the
        // inch are 25 units.
        Number(font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * stream_.dotsPerInch_ / 72);
        out_ += "\" font-weight=\"";
        Number(font.weight());
        out_ += "\" font-style=\"";
        out_ += font.style() == QFont::StyleItalic    ? "italic"
                : font.style() == QFont::StyleOblique ? "oblique"
                                                      : "normal";
        out_ += '"';
    }

    // Returned as text rather than written, so that Ready can compare it with the open group's. It
    // starts with a fill in either case and so is never empty, which lets an empty string mean
    // that no group is open.
    std::string StyleAttributes()
    {
        std::string out;
        auto number = [&](double value) { Number(out, value); };
        if (brush_.style() == Qt::NoBrush) {
            out += "fill=\"none\"";
        } else {
            out += "fill=\"" + ColourText(brush_.color()) + "\" fill-opacity=\"";
            number(brush_.color().alphaF());
            out += '"';
        }
        if (pen_.style() == Qt::NoPen) {
            out += " stroke=\"none\"";
        } else {
            // A Qt pen of width 0 still draws a thin line, while SVG draws none at stroke-width 0;
            // 1 stands in for it, here and in the dashes.
            const double width = pen_.widthF() > 0 ? pen_.widthF() : 1;
            out += " stroke=\"" + ColourText(pen_.color()) + "\" stroke-opacity=\"";
            number(pen_.color().alphaF());
            out += "\" stroke-width=\"";
            number(width);
            out += "\" stroke-linecap=\"";
            out += pen_.capStyle() == Qt::FlatCap ? "butt" : pen_.capStyle() == Qt::RoundCap ? "round" : "square";
            out += "\" stroke-linejoin=\"";
            if (pen_.joinStyle() == Qt::MiterJoin || pen_.joinStyle() == Qt::SvgMiterJoin) {
                out += "miter\" stroke-miterlimit=\"";
                number(pen_.miterLimit());
            } else {
                out += pen_.joinStyle() == Qt::RoundJoin ? "round" : "bevel";
            }
            out += '"';
            if (pen_.style() != Qt::SolidLine) {
                // Qt's dashes are in widths of the pen.
                out += " stroke-dasharray=\"";
                const QList<qreal> dashes = pen_.dashPattern();
                for (qsizetype k = 0; k < dashes.size(); ++k) {
                    if (k > 0)
                        out += ',';
                    // A pattern of 4 and 2 with a pen 3 wide becomes "12,6", as SVG counts dashes
                    // in user units.
                    number(dashes[k] * width);
                }
                out += "\" stroke-dashoffset=\"";
                number(pen_.dashOffset() * width);
                out += '"';
            }
        }
        if (const double opacity = painter()->opacity(); opacity < 1) {
            out += " opacity=\"";
            number(opacity);
            out += '"';
        }
        // Elements are written in the painter's own coordinates and this matrix places them. It
        // scales the stroke's width with them. The order m11, m12, m21, m22, dx, dy is that of
        // SVG's a to f.
        const QTransform t = painter()->combinedTransform();
        if (!t.isIdentity()) {
            out += " transform=\"matrix(";
            for (const double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}) {
                number(v);
                out += ',';
            }
            // Replaces the comma after the last number.
            out.back() = ')';
            out += '"';
        }
        return out;
    }

    // The clip and the group of the present pen, brush and transform around
    // what is drawn next.
    void Ready()
    {
        if (clipDirty_) {
            clipDirty_ = false;
            QPainterPath clip;
            const bool clipped = painter()->hasClipping();
            // Mapped to device units, since the clip's group stands outside the group that holds
            // the transform.
            if (clipped)
                clip = painter()->combinedTransform().map(painter()->clipPath());
            // Compared by its shape: a transform that changes and is set back, or a clip set again
            // unchanged, writes nothing.
            if (clipped != clipOpen_ || (clipped && clip != clip_)) {
                // The style group is inside the clip's and has to close first. Closing it marks
                // the style as changed, so the block below opens it again within the new clip.
                CloseStyle();
                CloseClip();
                if (clipped) {
                    clip_ = clip;
                    // Each clip gets a new number, because an id may occur once in a document.
                    ++clipId_;
                    out_ += "<defs><clipPath id=\"clip";
                    out_ += std::to_string(clipId_);
                    out_ += "\"><path fill-rule=\"";
                    out_ += clip.fillRule() == Qt::WindingFill ? "nonzero" : "evenodd";
                    out_ += "\" d=\"";
                    PathData(clip);
                    out_ += "\"/></clipPath></defs>\n<g clip-path=\"url(#clip";
                    out_ += std::to_string(clipId_);
                    out_ += ")\">\n";
                    clipOpen_ = true;
                }
            }
        }
        if (styleDirty_) {
            styleDirty_ = false;
            std::string style = StyleAttributes();
            // A pen changed and restored between two drawings gives the same text, and the open
            // group goes on being used.
            if (style != openStyle_) {
                CloseStyle();
                out_ += "<g ";
                out_ += style;
                out_ += ">\n";
                openStyle_ = std::move(style);
            }
        }
    }

    void CloseStyle()
    {
        if (!openStyle_.empty())
            out_ += "</g>\n";
        openStyle_.clear();
        // Makes the next look at the style open a group again, even if pen, brush and transform
        // are as before.
        styleDirty_ = true;
    }
    void CloseClip()
    {
        if (clipOpen_)
            out_ += "</g>\n";
        clipOpen_ = false;
    }

    // Called after each finished element: the buffer is emptied once it holds 64 KiB, so small
    // elements do not each cost a write to the device.
    void Written()
    {
        if (out_.size() >= StreamBufferBytes)
            Flush();
    }
    void Flush()
    {
        // fromRawData does not copy: the bytes must stay in place until Write returns, so the
        // buffer is cleared after it.
        Write(QByteArray::fromRawData(out_.data(), static_cast<qsizetype>(out_.size())));
        out_.clear();
    }
    // Nothing more after a write that failed: a file with a gap is no file.
    void Write(const QByteArray &bytes)
    {
        if (failed_ || bytes.isEmpty())
            return;
        // A write that takes fewer bytes than given counts as failed too; the rest is not tried
        // again.
        if (stream_.device_.write(bytes) != bytes.size())
            failed_ = true;
    }

    // The owner of this engine, which therefore outlives it; gives the device, the page's size and
    // the texts of the head.
    SvgStream &stream_;
    // Text not yet sent, in the file's order. Whatever is written past it must be preceded by a
    // Flush.
    std::string out_;
    // Once set, it stays until the next begin() and stops further writes.
    bool failed_ = false;
    QPen pen_;
    QBrush brush_;
    bool styleDirty_ = true, clipDirty_ = true;
    std::string openStyle_; // the attributes of the open group; empty: none open
    bool clipOpen_ = false;
    QPainterPath clip_; // the open clip, in device units
    int clipId_ = 0;
};

// The engine gets a reference to a stream still under construction and merely stores it; title and
// description are read when a painting begins. The device is held by reference, so it must live as
// long as painting goes on.
SvgStream::SvgStream(QIODevice &device, QSize size, int dotsPerInch, QString title, QString description)
    : StreamDevice(size, dotsPerInch), device_(device), title_(std::move(title)), description_(std::move(description)),
      engine_(std::make_unique<SvgStreamEngine>(*this))
{
}

// Defined here, where the engine's class is complete, as deleting it requires.
SvgStream::~SvgStream() = default;

// The same engine at each call; the stream keeps its ownership.
QPaintEngine *SvgStream::paintEngine() const { return engine_.get(); }

} // namespace chartis
