// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/pngwriter.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

#include <png.h>

namespace chartis {

namespace {

void WriteBytes(png_structp png, png_bytep data, size_t length)
{
    auto *device = static_cast<QIODevice *>(png_get_io_ptr(png));
    if (device->write(reinterpret_cast<const char *>(data), static_cast<qint64>(length)) != static_cast<qint64>(length))
        png_error(png, "write");
}

void FlushNothing(png_structp) {}

// libpng's errors end the write through the jump in WriteImage; its
// warnings (none for what is written here) are not shown.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Ignore(png_structp, png_const_charp) {}

bool PrintableLatin1(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0) || c.unicode() > 0xFF)
            return false;
    return true;
}

void WriteRows(png_structp png, const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, image.constScanLine(y));
}

// Only plain data is alive here between the jump's setting and a jump to
// it: what it skips has nothing to undo.
bool WriteImage(png_structp png, png_infop info, const QImage &image, png_textp texts, int textCount)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, static_cast<png_uint_32>(image.dotsPerMeterX()),
                     static_cast<png_uint_32>(image.dotsPerMeterY()), PNG_RESOLUTION_METER);
    if (textCount > 0)
        png_set_text(png, info, texts, textCount);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // A pixel of Format_RGB32 is the 32-bit number 0xffRRGGBB.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    WriteRows(png, image);
    png_write_end(png, info);
    return true;
}

} // namespace

bool WritePng(QIODevice &device, const QImage &image, const std::vector<std::pair<QString, QString>> &texts)
{
    if (image.format() != QImage::Format_RGB32 || image.isNull())
        return false;
    std::vector<QByteArray> bytes; // the keys and texts, alive for the write
    bytes.reserve(2 * texts.size());
    std::vector<png_text> chunks(texts.size());
    for (size_t k = 0; k < texts.size(); ++k) {
        const auto &[key, text] = texts[k];
        png_text &chunk = chunks[k];
        chunk.key = bytes.emplace_back(key.left(79).toLatin1()).data();
        if (PrintableLatin1(text)) {
            QByteArray &value = bytes.emplace_back(text.toLatin1());
            chunk.compression = PNG_TEXT_COMPRESSION_NONE;
            chunk.text = value.data();
            chunk.text_length = static_cast<size_t>(value.size());
        } else {
            QByteArray &value = bytes.emplace_back(text.toUtf8());
            chunk.compression = PNG_ITXT_COMPRESSION_NONE;
            chunk.text = value.data();
            chunk.itxt_length = static_cast<size_t>(value.size());
        }
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    bool written = false;
    if (info != nullptr) {
        png_set_write_fn(png, &device, WriteBytes, FlushNothing);
        written = WriteImage(png, info, image, chunks.data(), static_cast<int>(chunks.size()));
    }
    png_destroy_write_struct(&png, &info);
    return written;
}

} // namespace chartis
