// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/pdfstream.h"

#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QIODevice>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QTextLayout>
#include <QTransform>

#include <podofo/podofo.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <ostream>
#include <streambuf>
#include <string>
#include <tuple>
#include <vector>

namespace chartis {

namespace {

// The bytes PoDoFo writes, to the device through a small buffer; every
// write checked, and nothing more after the first that failed.
class DeviceBuffer : public std::streambuf
{
public:
    explicit DeviceBuffer(QIODevice &device) : device_(device) { buffer_.reserve(StreamBufferBytes); }

    bool Failed() const { return failed_; }
    // Lets the engine shut the buffer from outside; after this, writes are refused and Flush sends
    // nothing to the device.
    void Fail() { failed_ = true; }
    // A short write counts as a failure. The buffer is emptied either way, and the failure sticks,
    // so no later bytes can land after a gap.
    bool Flush()
    {
        if (!failed_ && !buffer_.empty()
            && device_.write(buffer_.data(), static_cast<qint64>(buffer_.size()))
                   != static_cast<qint64>(buffer_.size()))
            failed_ = true;
        buffer_.clear();
        return !failed_;
    }

protected:
    // The buffer sets up no put area of its own, so single characters arrive here and join the
    // same path as blocks. An eof asks for a flush alone.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return Flush() ? traits_type::not_eof(c) : traits_type::eof();
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    // Bytes gather until the threshold is reached, then go out together. Returning 0 after a
    // failure makes the ostream above go bad, which Do checks.
    std::streamsize xsputn(const char *data, std::streamsize count) override
    {
        if (failed_)
            return 0;
        buffer_.insert(buffer_.end(), data, data + count);
        if (buffer_.size() >= StreamBufferBytes && !Flush())
            return 0;
        return count;
    }
    int sync() override { return Flush() ? 0 : -1; }
    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode) override
    {
        if (from == std::ios_base::cur)
            return Seek(Position() + offset);
        if (from == std::ios_base::beg)
            return Seek(offset);
        // Seeking from the end is not offered; it answers -1 without marking the file as failed.
        return pos_type(off_type(-1));
    }
    pos_type seekpos(pos_type at, std::ios_base::openmode) override { return Seek(off_type(at)); }

private:
    // Where the next byte will land: with the device at 4096 and 100 bytes waiting, 4196.
    off_type Position() const { return off_type(device_.pos()) + off_type(buffer_.size()); }
    pos_type Seek(off_type at)
    {
        // Asking for the position comes in as a seek by 0 from the current place; it ends here and
        // forces no flush.
        if (at == Position())
            return pos_type(at);
        // The waiting bytes belong to the old place, so they must be out before the device moves.
        if (at < 0 || !Flush() || !device_.seek(qint64(at))) {
            failed_ = true;
            return pos_type(off_type(-1));
        }
        return pos_type(at);
    }

    QIODevice &device_;
    std::vector<char> buffer_;
    bool failed_ = false;
};

// The text is passed as a zero-ended string, so a NUL inside it would cut it short; InfoText
// removes those from the document's information.
PoDoFo::PdfString Utf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return PoDoFo::PdfString(reinterpret_cast<const PoDoFo::pdf_utf8 *>(bytes.constData()));
}

// A document's information holds any text: PoDoFo writes it as a string
// of UTF-16 with its special characters escaped. What no reader would
// show (control characters) is left out.
QString InfoText(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    // One UTF-16 unit at a time is enough: surrogate halves are not of the control category, so
    // characters beyond the basic plane come through whole.
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control)
            plain += c;
    return plain;
}

} // namespace

// Writes what a QPainter draws as a PDF of one page, straight to the stream's device. State
// changes are only noted; Ready writes them when something is drawn, as nested save and restore
// groups, the clip outside and the pen, brush and transform inside. Shapes then gather in path_ as
// text until Paint flushes them and ends the path. Work on the open document runs through Do, so
// after the first failure the rest does nothing and end() returns false.
class PdfStreamEngine : public QPaintEngine
{
public:
    explicit PdfStreamEngine(PdfStream &stream) : QPaintEngine(StreamFeatures), stream_(stream) {}
    ~PdfStreamEngine() override { Abandon(); }
    PdfStreamEngine(const PdfStreamEngine &) = delete;
    PdfStreamEngine &operator=(const PdfStreamEngine &) = delete;

    Type type() const override { return User; }

    bool begin(QPaintDevice *) override
    {
        // The device must have been opened for writing by the caller; it is not opened here.
        if (!stream_.device_.isOpen() || !stream_.device_.isWritable())
            return false;
        // Clears whatever an earlier run left, while the old buffer still stands beneath it.
        Abandon();
        // PoDoFo's notes go to the standard error; what fails is told here.
        PoDoFo::PdfError::EnableLogging(false);
        PoDoFo::PdfError::EnableDebug(false);
        failed_ = false;
        // Built from the bottom up, as each layer writes to the one before: buffer, ostream,
        // output device, document.
        buffer_ = std::make_unique<DeviceBuffer>(stream_.device_);
        out_ = std::make_unique<std::ostream>(buffer_.get());
        styleOpen_ = clipOpen_ = false;
        // Marked dirty so that the first thing drawn writes its clip and style, even if
        // updateState brought no change.
        styleDirty_ = clipDirty_ = true;
        path_.clear();
        // These hold fonts and opacity states of the previous document, which must not be used in
        // a new one.
        fonts_.clear();
        opacities_.clear();
        Do([&] {
            output_ = std::make_unique<PoDoFo::PdfOutputDevice>(out_.get());
            document_ = std::make_unique<PoDoFo::PdfStreamedDocument>(output_.get(), PoDoFo::ePdfVersion_1_4);
            // Points to a device dot. At 300 dots per inch, with 72 points to the inch, it is
            // 0.24, and a width of 2480 dots makes a page 595.2 points wide.
            const double unit = PointsPerInch / stream_.dotsPerInch_;
            const double width = stream_.size_.width() * unit, height = stream_.size_.height() * unit;
            PoDoFo::PdfPage *page = document_->CreatePage(PoDoFo::PdfRect(0, 0, width, height));
            painter_ = std::make_unique<PoDoFo::PdfPainter>();
            painter_->SetPage(page);
            // The same three decimals that Coordinate rounds path points to.
            painter_->SetPrecision(3);
            // Device units from the page's top-left corner, downwards.
            painter_->SetTransformationMatrix(unit, 0, 0, -unit, 0, height);
        });
        return !failed_;
    }

    bool end() override
    {
        // The style group lies inside the clip group, so it closes first; both must be restored
        // before the page is finished.
        CloseStyle();
        CloseClip();
        Do([&] {
            painter_->FinishPage();
            PoDoFo::PdfInfo *info = document_->GetInfo();
            if (!stream_.title_.isEmpty())
                info->SetTitle(Utf8(InfoText(stream_.title_)));
            if (!stream_.author_.isEmpty())
                info->SetAuthor(Utf8(InfoText(stream_.author_)));
            info->SetCreator(Utf8(InfoText(stream_.creator_)));
            info->SetProducer(Utf8(QStringLiteral("chartis")));
            document_->Close();
            // Tells Abandon that the page is finished already. If anything above throws, this
            // stays false.
            closed_ = true;
        });
        // Sends the last bytes still in the buffer. It has to come before Abandon, which marks the
        // buffer failed and would lose them.
        if (!buffer_->Flush() || !out_->good())
            failed_ = true;
        Abandon();
        return !failed_;
    }

    // Writes nothing: several changes in a row cost one group at most, and changes with no drawing
    // after them cost none. Transform and opacity are not kept here, as Ready reads them from the
    // painter.
    void updateState(const QPaintEngineState &changed) override
    {
        const DirtyFlags dirty = changed.state();
        if (dirty & DirtyPen)
            pen_ = changed.pen();
        if (dirty & DirtyBrush)
            brush_ = changed.brush();
        if (dirty & (DirtyPen | DirtyBrush | DirtyTransform | DirtyOpacity))
            styleDirty_ = true;
        // The clip is written in the device's units: it moves with the transform.
        if (dirty & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled | DirtyTransform))
            clipDirty_ = true;
    }

    void drawPath(const QPainterPath &path) override
    {
        Do([&] {
            Ready();
            PathOf(path);
            Paint(path.fillRule() == Qt::OddEvenFill, true);
        });
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (count <= 0)
            return;
        Do([&] {
            Ready();
            // The first point opens the path, so a count of 1 still makes a valid path without any
            // line.
            MoveTo(points[0].x(), points[0].y());
            for (int k = 1; k < count; ++k)
                LineTo(points[k].x(), points[k].y());
            // A polyline stays open and is never filled, even with a brush set; the other modes
            // are closed, then filled and stroked.
            if (mode == PolylineMode) {
                Paint(false, false);
            } else {
                ClosePath();
                Paint(mode == OddEvenMode, true);
            }
        });
    }

    void drawLines(const QLineF *lines, int count) override
    {
        // The segments share one path and one stroke operator, though each begins with its own
        // move.
        Do([&] {
            Ready();
            for (int k = 0; k < count; ++k) {
                MoveTo(lines[k].x1(), lines[k].y1());
                LineTo(lines[k].x2(), lines[k].y2());
            }
            Paint(false, false);
        });
    }

    void drawRects(const QRectF *rects, int count) override
    {
        Do([&] {
            Ready();
            for (int k = 0; k < count; ++k) {
                // Makes width and height non-negative, so that the rectangles all run the same way
                // round and overlapping ones fill solid under the nonzero rule.
                const QRectF rect = rects[k].normalized();
                Rectangle(rect);
            }
            Paint(false, true);
        });
    }

    // A dot: a line so short that only its caps show, as Qt's PDF writer
    // draws it.
    void drawPoints(const QPointF *points, int count) override
    {
        Do([&] {
            Ready();
            for (int k = 0; k < count; ++k) {
                MoveTo(points[k].x(), points[k].y());
                // 0.001 is the smallest step that Coordinate's rounding keeps; a shorter one would
                // vanish.
                LineTo(points[k].x(), points[k].y() + 0.001);
            }
            Paint(false, false);
        });
    }

    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override
    {
        drawImage(rect, pixmap.toImage(), source, Qt::AutoColor);
    }

    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source, Qt::ImageConversionFlags) override
    {
        // A source that is a part of the image is widened to whole pixels and cut out. ARGB32
        // keeps the colours unmultiplied by alpha, as they are written apart from it.
        const QImage part = (source == QRectF(image.rect()) ? image : image.copy(source.toAlignedRect()))
                                .convertToFormat(QImage::Format_ARGB32);
        if (part.isNull() || part.width() <= 0 || part.height() <= 0)
            return;
        Do([&] {
            Ready();
            const auto width = static_cast<unsigned>(part.width()), height = static_cast<unsigned>(part.height());
            // The picture carries the colours alone; its transparency goes into a second, grey
            // image used as a soft mask.
            std::string rgb, alpha;
            rgb.reserve(size_t{width} * height * 3);
            alpha.reserve(size_t{width} * height);
            bool opaque = true;
            for (int y = 0; y < part.height(); ++y) {
                const auto *row = reinterpret_cast<const QRgb *>(part.constScanLine(y));
                for (int x = 0; x < part.width(); ++x) {
                    rgb += static_cast<char>(qRed(row[x]));
                    rgb += static_cast<char>(qGreen(row[x]));
                    rgb += static_cast<char>(qBlue(row[x]));
                    alpha += static_cast<char>(qAlpha(row[x]));
                    opaque = opaque && qAlpha(row[x]) == 255;
                }
            }
            PoDoFo::PdfImage *picture = images_.emplace_back(std::make_unique<PoDoFo::PdfImage>(document_.get())).get();
            picture->SetImageColorSpace(PoDoFo::ePdfColorSpace_DeviceRGB);
            PoDoFo::PdfMemoryInputStream rgbData(rgb.data(), static_cast<PoDoFo::pdf_long>(rgb.size()));
            picture->SetImageData(width, height, 8, &rgbData);
            // A fully opaque image, with each alpha at 255, needs no mask and is written as one
            // image.
            if (!opaque) {
                PoDoFo::PdfImage *mask =
                    images_.emplace_back(std::make_unique<PoDoFo::PdfImage>(document_.get())).get();
                mask->SetImageColorSpace(PoDoFo::ePdfColorSpace_DeviceGray);
                PoDoFo::PdfMemoryInputStream alphaData(alpha.data(), static_cast<PoDoFo::pdf_long>(alpha.size()));
                mask->SetImageData(width, height, 8, &alphaData);
                picture->SetImageSoftmask(mask);
            }
            // The image's unit square, upright, on the rectangle.
            painter_->Save();
            // The minus sign undoes the page's downward axis. For a rectangle at (10, 20), 100
            // wide and 50 high, the image's bottom edge (0) lands on y = 70 and its top (1) on y =
            // 20.
            painter_->SetTransformationMatrix(rect.width(), 0, 0, -rect.height(), rect.x(), rect.y() + rect.height());
            // PoDoFo draws an image one unit to the pixel; these factors shrink it to the unit
            // square that the matrix expects.
            painter_->DrawImage(0, 0, picture, 1.0 / width, 1.0 / height);
            painter_->Restore();
        });
    }

    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        // Text takes its colour from the pen, so without a pen there is nothing to show.
        if (pen_.style() == Qt::NoPen || item.text().isEmpty())
            return;
        const QFont font = item.font();
        PoDoFo::PdfFont *pdfFont = nullptr;
        // Looked up in a step of its own, because the outline fallback below calls back into this
        // engine and must not run inside Do.
        Do([&] { pdfFont = FontOf(font); });
        if (failed_)
            return;
        if (pdfFont == nullptr) {
            // No font file to embed: the text as its outline.
            QPaintEngine::drawTextItem(at, item);
            return;
        }
        Do([&] { Text(at, item.text(), font, *pdfFont); });
    }

private:
    // Runs PoDoFo's part; what it throws (a write that failed, a font it
    // cannot read) makes the file fail.
    template <class Work> void Do(Work work)
    {
        // Once something has failed the work is skipped, and a failure seen in the buffer is
        // carried over to failed_.
        if (failed_ || (buffer_ && buffer_->Failed())) {
            failed_ = true;
            return;
        }
        try {
            work();
        } catch (const PoDoFo::PdfError &) {
            failed_ = true;
        } catch (const std::exception &) {
            failed_ = true;
        }
        // A write can fail without an exception, so the buffer and the stream are checked after
        // each piece of work as well.
        if ((buffer_ && buffer_->Failed()) || (out_ && !out_->good()))
            failed_ = true;
    }

    // Forgets the document; a file given up this way is not finished.
    void Abandon()
    {
        if (buffer_)
            buffer_->Fail(); // what PoDoFo writes as it is taken apart goes nowhere
        try {
            // After a successful end() the page is already finished and must not be finished
            // again.
            if (painter_ && !closed_)
                painter_->FinishPage();
        } catch (...) {
            failed_ = true;
        }
        try {
            // In the reverse order of begin(): the painter and the images go before the document
            // they belong to, and the document before its output. buffer_ and out_ stay, since
            // taking these apart may still write.
            painter_.reset();
            images_.clear();
            document_.reset();
            output_.reset();
        } catch (...) {
            failed_ = true;
        }
        closed_ = false;
    }

    // The path's points, in the content's own words ("x y m"), in few
    // digits; handed to the page's content stream in large pieces, since
    // PoDoFo's painter hands it every point alone.
    void Coordinate(double value)
    {
        // Infinity and NaN have no form in a PDF. A zero keeps the text well formed while the file
        // is marked as failed.
        if (!std::isfinite(value)) {
            failed_ = true;
            value = 0;
        }
        // Three decimals at most, and to_chars then prints the shortest form: 12.34567 becomes
        // "12.346" and 12.0 becomes "12".
        value = std::round(value * 1000) / 1000;
        if (value == 0)
            value = 0; // never "-0"
        std::array<char, 48> text{};
        auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
        // A number too long for the 48 characters makes the file fail.
        if (error != std::errc())
            failed_ = true;
        path_.append(text.data(), end);
        path_ += ' ';
    }
    // Operators follow their numbers, so coordinates are appended first. A long path may be handed
    // over in several pieces: nothing else is written to the page between them.
    void Operator(const char *name)
    {
        path_ += name;
        path_ += '\n';
        if (path_.size() >= StreamBufferBytes)
            FlushPath();
    }
    void MoveTo(double x, double y)
    {
        Coordinate(x);
        Coordinate(y);
        Operator("m");
    }
    void LineTo(double x, double y)
    {
        Coordinate(x);
        Coordinate(y);
        Operator("l");
    }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        for (const double value : {x1, y1, x2, y2, x3, y3})
            Coordinate(value);
        Operator("c");
    }
    void ClosePath() { Operator("h"); }
    void Rectangle(const QRectF &rect)
    {
        for (const double value : {rect.x(), rect.y(), rect.width(), rect.height()})
            Coordinate(value);
        Operator("re");
    }
    // Must run before the painter writes an operator that acts on the path, or that operator would
    // come ahead of its points.
    void FlushPath()
    {
        if (path_.empty())
            return;
        painter_->GetCanvas()->Append(path_);
        path_.clear();
    }

    void PathOf(const QPainterPath &path)
    {
        for (int k = 0; k < path.elementCount(); ++k) {
            const QPainterPath::Element element = path.elementAt(k);
            switch (element.type) {
            case QPainterPath::MoveToElement: MoveTo(element.x, element.y); break;
            case QPainterPath::LineToElement: LineTo(element.x, element.y); break;
            case QPainterPath::CurveToElement: {
                // Qt stores a curve as three elements: one CurveTo with the first control point
                // and two data elements with the second control point and the end. A curve cut
                // short is left out.
                if (k + 2 >= path.elementCount())
                    break;
                const QPainterPath::Element second = path.elementAt(k + 1), third = path.elementAt(k + 2);
                CurveTo(element.x, element.y, second.x, second.y, third.x, third.y);
                // Steps over the two data elements just used; the loop's own ++k moves to the next
                // real element.
                k += 2;
                break;
            }
            case QPainterPath::CurveToDataElement: break;
            }
        }
    }

    // Fills and strokes the path drawn, as the brush and the pen say.
    void Paint(bool evenOdd, bool fillable)
    {
        FlushPath();
        // Open shapes come with `fillable` false, so a brush that is set does not fill them.
        const bool fill = fillable && brush_.style() != Qt::NoBrush;
        const bool stroke = pen_.style() != Qt::NoPen;
        if (fill && stroke)
            painter_->FillAndStroke(evenOdd);
        else if (fill)
            painter_->Fill(evenOdd);
        else if (stroke)
            painter_->Stroke();
        else
            painter_->EndPath();
    }

    // Draws in a group of its own, so the fill colour, opacity and matrix set here are gone
    // afterwards and the open style group still holds for the next shape.
    void Text(const QPointF &at, const QString &text, const QFont &font, PoDoFo::PdfFont &pdfFont)
    {
        Ready();
        const QColor colour = pen_.color().toRgb();
        painter_->Save();
        painter_->SetColor(colour.redF(), colour.greenF(), colour.blueF());
        // A text is filled with its pen's colour, not the brush's.
        if (const double alpha = colour.alphaF() * painter()->opacity(); alpha != fillAlpha_)
            painter_->SetExtGState(Opacity(alpha, strokeAlpha_));
        // Upright text at the baseline's start.
        painter_->SetTransformationMatrix(1, 0, 0, -1, at.x(), at.y());
        // In device units: a pixel size is used as it is, while 12 points at 300 dots per inch
        // make 12 * 300 / 72 = 50.
        const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * stream_.dotsPerInch_ / 72;
        pdfFont.SetFontSize(static_cast<float>(size));
        painter_->SetFont(&pdfFont);
        // Each character where Qt's layout puts its glyph (with the font's
        // kerning); a text whose glyphs are not one to a character
        // (ligatures, marks) goes whole.
        QTextLayout layout(text, font, painter()->device());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        std::vector<double> places;
        if (line.isValid()) {
            for (const QGlyphRun &run : layout.glyphRuns())
                for (const QPointF &place : run.positions())
                    places.push_back(place.x());
        }
        // A surrogate pair is two units of text for one character, so it is ruled out before the
        // counts are compared.
        const bool oneToOne = std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })
                              && places.size() == static_cast<size_t>(text.size());
        if (!oneToOne) {
            painter_->DrawText(0, 0, Utf8(text));
        } else {
            // places[0] exists: drawTextItem has turned away empty text, and the counts are equal
            // here.
            painter_->BeginText(places[0], 0);
            double last = places[0];
            for (qsizetype k = 0; k < text.size(); ++k) {
                const auto place = places[static_cast<size_t>(k)];
                if (k > 0) {
                    // The move counts from where the previous character started, not from where it
                    // ended. Places 0, 7 and 12 give moves of 7 and 5.
                    painter_->MoveTextPos(place - last, 0);
                    last = place;
                }
                painter_->AddText(Utf8(QString(text[k])));
            }
            painter_->EndText();
        }
        painter_->Restore();
    }

    PoDoFo::PdfFont *FontOf(const QFont &font)
    {
        // Asks for the family and style Qt really uses, which may differ from those requested, so
        // the embedded font matches the measured glyphs.
        const QFontInfo info(font);
        const bool bold = info.weight() >= QFont::DemiBold;
        const bool italic = info.style() != QFont::StyleNormal;
        // The size is not part of the key, because Text sets it before each use.
        const auto key = std::make_tuple(info.family(), bold, italic);
        if (auto found = fonts_.find(key); found != fonts_.end())
            return found->second;
        PoDoFo::PdfFont *made = document_->CreateFontSubset(
            info.family().toUtf8().constData(), bold, italic, false,
            PoDoFo::PdfEncodingFactory::GlobalIdentityEncodingInstance());
        // A null result is remembered too, so a font that cannot be embedded is looked for once
        // and then drawn as outlines.
        fonts_[key] = made;
        return made;
    }

    // Keeps one graphics state for each pair of opacities, so drawing many shapes alike adds no
    // further objects to the document.
    PoDoFo::PdfExtGState *Opacity(double fill, double stroke)
    {
        const auto key = std::make_pair(fill, stroke);
        if (auto found = opacities_.find(key); found != opacities_.end())
            return found->second.get();
        auto made = std::make_unique<PoDoFo::PdfExtGState>(document_.get());
        made->SetFillOpacity(static_cast<float>(fill));
        made->SetStrokeOpacity(static_cast<float>(stroke));
        return (opacities_[key] = std::move(made)).get();
    }

    // For the dash pattern, with four fixed decimals; what is not finite is handled as in
    // Coordinate.
    void Number(std::string &out, double value)
    {
        if (!std::isfinite(value)) {
            failed_ = true;
            value = 0;
        }
        std::array<char, 32> text{};
        auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 4);
        if (error != std::errc())
            failed_ = true;
        out.append(text.data(), end);
    }

    // The clip, and the pen, brush and transform, around what is drawn next.
    void Ready()
    {
        if (clipDirty_) {
            clipDirty_ = false;
            QPainterPath clip;
            const bool clipped = painter()->hasClipping();
            // The clip is mapped to device units here because it is written outside the style
            // group, where the painter's transform does not apply.
            if (clipped)
                clip = painter()->combinedTransform().map(painter()->clipPath());
            // A clip set again to the same shape keeps its group open, and the style group within
            // it too.
            if (clipped != clipOpen_ || (clipped && clip != clip_)) {
                // A PDF clip can only shrink, so a new or removed one needs the old group restored
                // first. The style group sits inside and has to close before it.
                CloseStyle();
                CloseClip();
                if (clipped) {
                    clip_ = clip;
                    painter_->Save();
                    PathOf(clip);
                    FlushPath();
                    painter_->Clip(clip.fillRule() == Qt::OddEvenFill);
                    clipOpen_ = true;
                }
            }
        }
        // Closing the style group above sets this flag, so a new clip gets its pen, brush and
        // transform written again.
        if (styleDirty_) {
            styleDirty_ = false;
            const QTransform t = painter()->combinedTransform();
            const double opacity = painter()->opacity();
            // A pen set again as it was (the sheet sets one for every line)
            // leaves the group open.
            if (styleOpen_ && pen_ == openPen_ && brush_ == openBrush_ && t == openTransform_
                && opacity == openOpacity_)
                return;
            CloseStyle();
            // CloseStyle has just set the flag again; it is cleared because the new style is
            // written below.
            styleDirty_ = false;
            painter_->Save();
            styleOpen_ = true;
            openPen_ = pen_;
            openBrush_ = brush_;
            openTransform_ = t;
            openOpacity_ = opacity;
            if (!t.isIdentity())
                painter_->SetTransformationMatrix(t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
            // The painter's opacity multiplies the colour's own alpha: 0.5 with a half transparent
            // brush gives 0.25.
            double fillAlpha = opacity, strokeAlpha = opacity;
            if (brush_.style() != Qt::NoBrush) {
                const QColor colour = brush_.color().toRgb();
                painter_->SetColor(colour.redF(), colour.greenF(), colour.blueF());
                fillAlpha *= colour.alphaF();
            }
            if (pen_.style() != Qt::NoPen) {
                const QColor colour = pen_.color().toRgb();
                painter_->SetStrokingColor(colour.redF(), colour.greenF(), colour.blueF());
                strokeAlpha *= colour.alphaF();
                double width = pen_.widthF();
                if (pen_.isCosmetic()) {
                    // So wide on the device, whatever the transform.
                    if (width <= 0)
                        width = 1;
                    // The square root of the area scale gives one factor for both directions. If
                    // the transform enlarges 4 times each way, the determinant is 16 and the scale
                    // 4, so a pen of 2 is written as 0.5 and comes out 2 wide.
                    const double scale = std::sqrt(std::abs(t.determinant()));
                    if (scale > 0)
                        width /= scale;
                }
                painter_->SetStrokeWidth(width);
                painter_->SetLineCapStyle(pen_.capStyle() == Qt::FlatCap    ? PoDoFo::ePdfLineCapStyle_Butt
                                          : pen_.capStyle() == Qt::RoundCap ? PoDoFo::ePdfLineCapStyle_Round
                                                                            : PoDoFo::ePdfLineCapStyle_Square);
                if (pen_.joinStyle() == Qt::MiterJoin || pen_.joinStyle() == Qt::SvgMiterJoin) {
                    painter_->SetLineJoinStyle(PoDoFo::ePdfLineJoinStyle_Miter);
                    // PDF allows no miter limit below 1.
                    painter_->SetMiterLimit(std::max(1.0, pen_.miterLimit()));
                } else {
                    painter_->SetLineJoinStyle(pen_.joinStyle() == Qt::RoundJoin ? PoDoFo::ePdfLineJoinStyle_Round
                                                                                 : PoDoFo::ePdfLineJoinStyle_Bevel);
                }
                // A solid pen writes no dash pattern: the group was opened on a state in which
                // none had been set.
                if (pen_.style() != Qt::SolidLine) {
                    // Qt's dashes are in widths of the pen.
                    const double unit = width > 0 ? width : 1;
                    std::string dashes = "[";
                    for (const qreal dash : pen_.dashPattern()) {
                        Number(dashes, dash * unit);
                        dashes += ' ';
                    }
                    dashes += "] ";
                    Number(dashes, pen_.dashOffset() * unit);
                    dashes += " d\n";
                    painter_->GetCanvas()->Append(dashes);
                }
            }
            if (fillAlpha < 1 || strokeAlpha < 1)
                painter_->SetExtGState(Opacity(fillAlpha, strokeAlpha));
            // Kept for Text, which sets an opacity of its own only where the pen's differs from
            // this fill value.
            fillAlpha_ = fillAlpha;
            strokeAlpha_ = strokeAlpha;
        }
    }

    // Marks the style dirty even when no group was open, so the next shape writes a fresh one.
    void CloseStyle()
    {
        if (styleOpen_ && painter_)
            Do([&] { painter_->Restore(); });
        styleOpen_ = false;
        styleDirty_ = true;
    }
    // The style group must be closed before this, or the restore would end that group instead of
    // the clip's.
    void CloseClip()
    {
        if (clipOpen_ && painter_)
            Do([&] { painter_->Restore(); });
        clipOpen_ = false;
    }

    PdfStream &stream_;
    std::unique_ptr<DeviceBuffer> buffer_;
    std::unique_ptr<std::ostream> out_;
    std::unique_ptr<PoDoFo::PdfOutputDevice> output_;
    std::unique_ptr<PoDoFo::PdfStreamedDocument> document_;
    std::unique_ptr<PoDoFo::PdfPainter> painter_;
    // Held until Abandon, which clears them before the document they were made for.
    std::vector<std::unique_ptr<PoDoFo::PdfImage>> images_;
    std::map<std::tuple<QString, bool, bool>, PoDoFo::PdfFont *> fonts_; // the document's
    std::map<std::pair<double, double>, std::unique_ptr<PoDoFo::PdfExtGState>> opacities_;
    // failed_ stays set until the next begin(), so one failure decides what end() returns.
    bool failed_ = false, closed_ = false;
    QPen pen_;
    QBrush brush_;
    bool styleDirty_ = true, clipDirty_ = true;
    bool styleOpen_ = false, clipOpen_ = false;
    QPainterPath clip_; // the open clip, in device units
    std::string path_;  // the path's points not yet in the content stream
    // The open group's.
    QPen openPen_;
    QBrush openBrush_;
    QTransform openTransform_;
    double openOpacity_ = 1, fillAlpha_ = 1, strokeAlpha_ = 1;
};

// The engine only stores a reference to this stream while it is being built; it reads the size,
// device and titles later, from begin() on.
PdfStream::PdfStream(QIODevice &device, QSize size, int dotsPerInch, QString title, QString author, QString creator)
    : StreamDevice(size, dotsPerInch), device_(device), title_(std::move(title)), author_(std::move(author)),
      creator_(std::move(creator)), engine_(std::make_unique<PdfStreamEngine>(*this))
{
}

// Defined here, where PdfStreamEngine is complete, so that engine_ can delete it.
PdfStream::~PdfStream() = default;

QPaintEngine *PdfStream::paintEngine() const { return engine_.get(); }

} // namespace chartis
