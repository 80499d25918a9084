/*
 * Builds PNG files from raw samples and reads image files back as premultiplied BGRA pixels, so
 * that two readings of one file can be compared. Writing starts at PngFile: ImageData splits the
 * samples into passes, Scanlines packs and filters each row, Compress deflates the result and
 * Chunk frames it. Reading goes through GdiplusPixels or LoaderPixels, whose results Difference
 * compares. The shared state is the GDI+ token, set at the first GDI+ read and kept from then on.
 */
#pragma once
// PNG files written by the tests themselves (any colour type, bit depth,
// palette, transparency, filter and interlace), and GDI+ as the reference
// decoder the PNG decoder is compared with.
#include <windows.h>
#include <gdiplus.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/UIRender.h"
#include "ui/UIManager.h"

namespace png_test {

// PNG stores integers with the highest byte first, so 0x00000102 is appended as 00 00 01 02.
inline void PutU32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the body alone, but the CRC covers type and body, hence the joined string. An
// empty body, as in IEND, still gets a CRC over its type.
inline std::string Chunk(const std::string& type, const std::string& body) {
    std::string c;
    PutU32(c, static_cast<uint32_t>(body.size()));
    const std::string crcPart = type + body;
    c += crcPart;
    PutU32(c, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(crcPart.data()), crcPart.size())));
    return c;
}

inline std::string Signature() { return std::string("\x89PNG\r\n\x1a\n", 8); }

inline std::string Ihdr(uint32_t width, uint32_t height, int depth, int colorType, int interlace = 0) {
    std::string b;
    PutU32(b, width);
    PutU32(b, height);
    b += static_cast<char>(depth);
    b += static_cast<char>(colorType);
    // Compression method and filter method; zero is the one value the standard defines for each.
    b += '\0';
    b += '\0';
    b += static_cast<char>(interlace);
    return Chunk("IHDR", b);
}

// The size goes in as the room available and comes back as the bytes written. compressBound gives
// the worst case, so incompressible samples fit too, and the resize cuts the unused tail.
inline std::string Compress(const std::string& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    out.resize(size);
    return out;
}

inline int Channels(int colorType) { return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1; }

// An image as samples (channels per pixel, each below 2^depth), rows top-down.
struct Image {
    int width = 0;
    int height = 0;
    int depth = 8;
    int colorType = 6;
    // Must hold width * height * channels values, because the packing code indexes it without a
    // check. For colour type 3 each value is a palette index.
    std::vector<uint32_t> samples;
    std::string plte;  // PLTE body, empty: none
    std::string trns;  // tRNS body, empty: none
};

// Packs one row of samples (MSB first for depths below 8).
inline std::string PackRow(const uint32_t* samples, size_t count, int depth) {
    // Rounded up to whole bytes: three 4-bit samples need (12 + 7) / 8 = 2. The zero fill matters
    // below, where samples are ORed in and leftover bits stay as padding.
    std::string row((count * depth + 7) / 8, '\0');
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = samples[i];
        if (depth == 16) {
            row[2 * i] = static_cast<char>(v >> 8);
            row[2 * i + 1] = static_cast<char>(v & 0xFF);
        } else if (depth == 8) {
            row[i] = static_cast<char>(v);
        } else {
            const size_t bit = i * depth;
            // At depth 2, sample 5 starts at bit 10, so it goes into byte 1 shifted left by 8 - 2
            // - 2 = 4. A value of 2^depth or more would spill into its neighbour's bits.
            row[bit / 8] = static_cast<char>(static_cast<uint8_t>(row[bit / 8]) | (v << (8 - depth - bit % 8)));
        }
    }
    return row;
}

// Picks whichever of left, above and upper left is nearest to a + b - c. With 10, 20 and 12 the
// estimate is 18, so 20 wins. Ties go to a, then b, and a decoder must break them the same way.
inline uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The filtered form of `row` (with its filter byte) given the row above.
inline std::string FilterRow(const std::string& row, const std::string& prior, int filter, size_t bpp) {
    std::string out(1, static_cast<char>(filter));
    for (size_t i = 0; i < row.size(); ++i) {
        const int x = static_cast<uint8_t>(row[i]);
        const int a = i >= bpp ? static_cast<uint8_t>(row[i - bpp]) : 0;
        // An empty prior row marks the first row, where the bytes above count as zero.
        const int b = prior.empty() ? 0 : static_cast<uint8_t>(prior[i]);
        const int c = (prior.empty() || i < bpp) ? 0 : static_cast<uint8_t>(prior[i - bpp]);
        // Predictions use the unfiltered bytes. The average is taken in int, so 200 and 100 give
        // 150 rather than a wrapped sum.
        const int pred = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? Paeth(a, b, c) : 0;
        // Differences wrap modulo 256: 5 - 10 is stored as 251, and adding 10 when decoding gives
        // 5 again.
        out += static_cast<char>((x - pred) & 0xFF);
    }
    return out;
}

// The filtered scanlines of a sub-image; row y uses filter (y + firstFilter) % 5.
inline std::string Scanlines(const std::vector<uint32_t>& samples, int width, int height, const Image& img,
                             int firstFilter) {
    const size_t perRow = static_cast<size_t>(width) * Channels(img.colorType);
    // Distance in bytes to the matching byte of the pixel on the left: 6 for 16-bit RGB, and at
    // least 1 where several pixels share a byte.
    const size_t bpp = std::max<size_t>(1, (Channels(img.colorType) * img.depth) / 8);
    std::string out, prior;
    for (int y = 0; y < height; ++y) {
        const std::string row = PackRow(samples.data() + y * perRow, perRow, img.depth);
        out += FilterRow(row, prior, (y + firstFilter) % 5, bpp);
        // The next row is predicted from this row before filtering, so the packed form is kept.
        prior = row;
    }
    return out;
}

// The filtered data of the whole image, non-interlaced or Adam7.
inline std::string ImageData(const Image& img, int firstFilter, bool interlaced) {
    if (!interlaced) return Scanlines(img.samples, img.width, img.height, img, firstFilter);
    // Each pass is first column, first row, column step, row step.
    static const int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const int ch = Channels(img.colorType);
    std::string out;
    for (const auto& p : kPass) {
        // Rounds up to count the pixels a pass touches. For the pass starting at column 4 with
        // step 8, width 5 gives 1 and width 4 gives 0. Such empty passes write nothing, not even
        // filter bytes.
        const int w = (img.width - p[0] + p[2] - 1) / p[2], h = (img.height - p[1] + p[3] - 1) / p[3];
        if (w <= 0 || h <= 0) continue;
        std::vector<uint32_t> sub;
        for (int y = p[1]; y < img.height; y += p[3])
            for (int x = p[0]; x < img.width; x += p[2])
                for (int c = 0; c < ch; ++c) sub.push_back(img.samples[(y * img.width + x) * ch + c]);
        // Each pass is filtered as an image of its own, with no row above its first.
        out += Scanlines(sub, w, h, img, firstFilter);
    }
    return out;
}

inline std::string PngFile(const Image& img, int firstFilter = 0, bool interlaced = false) {
    std::string f = Signature() + Ihdr(img.width, img.height, img.depth, img.colorType, interlaced ? 1 : 0);
    // The format wants the palette before the transparency, and both before the image data.
    if (!img.plte.empty()) f += Chunk("PLTE", img.plte);
    if (!img.trns.empty()) f += Chunk("tRNS", img.trns);
    return f + Chunk("IDAT", Compress(ImageData(img, firstFilter, interlaced))) + Chunk("IEND", "");
}

// Premultiplied BGRA pixels and their size; empty when decoding failed.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;
};

inline void StartGdiplus() {
    static ULONG_PTR token = 0;
    if (!token) {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    }
}

// What GDI+ makes of a file, read as today's loader reads it.
inline Pixels GdiplusPixels(const std::wstring& path) {
    StartGdiplus();
    Pixels out;
    Gdiplus::Bitmap bmp(path.c_str());
    if (bmp.GetLastStatus() != Gdiplus::Ok) return out;
    const int cx = static_cast<int>(bmp.GetWidth()), cy = static_cast<int>(bmp.GetHeight());
    Gdiplus::BitmapData data;
    Gdiplus::Rect r(0, 0, cx, cy);
    // Locking in this format makes GDI+ convert any source to premultiplied pixels, blue first in
    // memory.
    if (cx <= 0 || cy <= 0 ||
        bmp.LockBits(&r, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
        return out;
    out.width = cx;
    out.height = cy;
    out.bgra.resize(static_cast<size_t>(cx) * cy * 4);
    // Copied row by row because the stride need not equal cx * 4.
    for (int y = 0; y < cy; ++y)
        memcpy(out.bgra.data() + y * cx * 4, static_cast<uint8_t*>(data.Scan0) + y * data.Stride, cx * 4);
    bmp.UnlockBits(&data);
    return out;
}

// The first frame of what the UI library's loader gives.
inline Pixels LoaderPixels(const std::wstring& path, DWORD mask = 0) {
    Pixels out;
    DuiLib::TImageInfo* info = DuiLib::CRenderEngine::LoadImage(path.c_str(), mask);
    if (!info) return out;
    DIBSECTION ds = {};
    // GetObject fills a whole DIBSECTION only for a DIB section; any other bitmap leaves the
    // result empty.
    if (GetObjectW(info->hBitmap, sizeof(ds), &ds) == sizeof(ds) && ds.dsBm.bmBits) {
        out.width = info->nX;
        out.height = info->nY;
        const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
        // Takes 32-bit rows without gaps, from the start of the bits. The copy must come before
        // the image is freed.
        out.bgra.assign(bits, bits + static_cast<size_t>(out.width) * out.height * 4);
    }
    DuiLib::CRenderEngine::FreeImage(info);
    return out;
}

// "" when equal, else where and how they differ.
inline std::string Difference(const Pixels& a, const Pixels& b) {
    // Equal sizes must be settled first, since the loop indexes b by the length of a. Two failed
    // readings are both 0x0 and count as equal.
    if (a.width != b.width || a.height != b.height)
        return "size " + std::to_string(a.width) + "x" + std::to_string(a.height) + " vs " + std::to_string(b.width) +
               "x" + std::to_string(b.height);
    for (size_t i = 0; i < a.bgra.size(); ++i) {
        if (a.bgra[i] == b.bgra[i]) continue;
        // Four bytes make a pixel: at width 10, byte 94 belongs to pixel 23, which is column 3,
        // row 2.
        const size_t px = i / 4;
        char text[160];
        snprintf(text, sizeof(text), "pixel (%d,%d) BGRA %02X%02X%02X%02X vs %02X%02X%02X%02X",
                 static_cast<int>(px % a.width), static_cast<int>(px / a.width), a.bgra[px * 4], a.bgra[px * 4 + 1],
                 a.bgra[px * 4 + 2], a.bgra[px * 4 + 3], b.bgra[px * 4], b.bgra[px * 4 + 1], b.bgra[px * 4 + 2],
                 b.bgra[px * 4 + 3]);
        return text;
    }
    return "";
}

}  // namespace png_test
