// SPDX-License-Identifier: MIT
// Copyright 2026 The chartis authors
#include "ui/pngwriter.h"

#include <QByteArray>
#include <QIODevice>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace chartis {

namespace {

// Rows a strip; the strips, and so the file's bytes, are the same however
// many processors compress them.
constexpr int StripRows = 128;
constexpr int MostThreads = 8;
constexpr size_t OutputStep = size_t{64} * 1024;

// One strip of rows as PNG rows (filter byte 0, "none", then red, green,
// blue), deflated on its own from an empty window: a piece of the image's
// zlib stream, ending on a byte after a sync flush, or, the last, with the
// final block. Its Adler-32 is combined with the others' into the stream's.
struct Strip
{
    std::vector<unsigned char> Bytes;
    uLong Adler = 0;
    z_off_t Length = 0; // bytes before deflating
    bool Done = false;
};

void CompressStrip(const QImage &image, int first, int last, bool final, Strip &strip)
{
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    const auto width = static_cast<size_t>(image.width());
    std::vector<unsigned char> row(1 + 3 * width), output(OutputStep);
    strip.Adler = adler32(0, nullptr, 0);
    bool failed = false;
    for (int y = first; y < last && !failed; ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        row[0] = 0;
        for (size_t x = 0; x < width; ++x) {
            row[1 + 3 * x] = static_cast<unsigned char>(qRed(pixels[x]));
            row[2 + 3 * x] = static_cast<unsigned char>(qGreen(pixels[x]));
            row[3 + 3 * x] = static_cast<unsigned char>(qBlue(pixels[x]));
        }
        strip.Adler = adler32(strip.Adler, row.data(), static_cast<uInt>(row.size()));
        strip.Length += static_cast<z_off_t>(row.size());
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 < last ? Z_NO_FLUSH : final ? Z_FINISH : Z_SYNC_FLUSH;
        do {
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
            if (deflate(&stream, flush) == Z_STREAM_ERROR)
                failed = true;
            strip.Bytes.insert(strip.Bytes.end(), output.data(), stream.next_out);
        } while (stream.avail_out == 0 && !failed);
    }
    deflateEnd(&stream);
    strip.Done = !failed;
}

// The image's zlib stream, in strips compressed side by side: its header,
// the strips, the Adler-32 of all the rows. Empty where a strip failed.
std::vector<Strip> CompressImage(const QImage &image)
{
    const int count = (image.height() + StripRows - 1) / StripRows;
    std::vector<Strip> strips(static_cast<size_t>(count));
    std::atomic<int> next{0};
    auto work = [&] {
        for (int k = next++; k < count; k = next++)
            CompressStrip(image, k * StripRows, std::min(image.height(), (k + 1) * StripRows), k + 1 == count,
                          strips[static_cast<size_t>(k)]);
    };
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1,
                                   std::min(MostThreads, count));
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error &) {
            break; // no more threads: the others, and this one, do the rest
        }
    }
    work();
    for (std::thread &helper : helpers)
        helper.join();
    if (strips.empty() || !std::all_of(strips.begin(), strips.end(), [](const Strip &s) { return s.Done; }))
        return {};
    // 0x78 0x01: deflate with a 32 KiB window, compressed fast.
    strips.front().Bytes.insert(strips.front().Bytes.begin(), {0x78, 0x01});
    uLong adler = adler32(0, nullptr, 0);
    for (const Strip &strip : strips)
        adler = adler32_combine(adler, strip.Adler, strip.Length);
    for (int shift = 24; shift >= 0; shift -= 8)
        strips.back().Bytes.push_back(static_cast<unsigned char>((adler >> shift) & 0xFF));
    return strips;
}

void WriteBytes(png_structp png, png_bytep data, size_t length)
{
    auto *device = static_cast<QIODevice *>(png_get_io_ptr(png));
    if (device->write(reinterpret_cast<const char *>(data), static_cast<qint64>(length)) != static_cast<qint64>(length))
        png_error(png, "write");
}

void FlushNothing(png_structp) {}

// libpng's errors end the write through the jump in WriteFile; its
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

void WriteStrips(png_structp png, const std::vector<Strip> &strips)
{
    static constexpr png_byte Idat[5] = "IDAT";
    static constexpr png_byte Iend[5] = "IEND";
    for (const Strip &strip : strips)
        png_write_chunk(png, Idat, strip.Bytes.data(), strip.Bytes.size());
    png_write_chunk(png, Iend, nullptr, 0);
}

// Only plain data is alive here between the jump's setting and a jump to
// it: what it skips has nothing to undo. libpng writes the chunks, the
// header's and the texts' and each piece of the compressed image as an
// IDAT.
bool WriteFile(png_structp png, png_infop info, const QImage &image, png_textp texts, int textCount,
               const std::vector<Strip> &strips)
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
    png_write_info(png, info);
    WriteStrips(png, strips);
    return true;
}

} // namespace

bool WritePng(QIODevice &device, const QImage &image, const std::vector<std::pair<QString, QString>> &texts)
{
    if (image.format() != QImage::Format_RGB32 || image.isNull())
        return false;
    const std::vector<Strip> strips = CompressImage(image);
    if (strips.empty())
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
        written = WriteFile(png, info, image, chunks.data(), static_cast<int>(chunks.size()), strips);
    }
    png_destroy_write_struct(&png, &info);
    return written;
}

} // namespace chartis
