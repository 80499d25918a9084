// Damaged and unusual PNG files: the decoder refuses them cleanly, and the
// loader then gives what GDI+ gives (an image or nothing).
#include <gtest/gtest.h>

#include <functional>

#include "PngTestImages.h"
#include "support/TempFolder.h"
#include "ui/UIPngDecoder.h"

using namespace png_test;

namespace {

// A 13x5 palette image of 4-bit indices (rows end mid-byte), with tRNS.
Image PaletteImage() {
    // A row is 13 * 4 = 52 bits, so 7 bytes, plus the filter byte: 8 bytes, and 40 for the five
    // rows. The edits of raw data below count on this.
    Image img;
    img.width = 13;
    img.height = 5;
    img.depth = 4;
    img.colorType = 3;
    // Five entries, although 4-bit indices could reach 15; this leaves room for an index beyond
    // the palette.
    for (int i = 0; i < 5 * 3; ++i) img.plte += static_cast<char>(i * 17);
    // The length is given because the first alpha is a zero byte, which would end a plain literal.
    // The last three entries have no alpha value and are opaque.
    img.trns = std::string("\x00\x80", 2);
    for (int i = 0; i < 13 * 5; ++i) img.samples.push_back(static_cast<uint32_t>(i % 5));
    return img;
}

// A chunk with its CRC made right again after an edit.
std::string Rechunk(const std::string& chunk) { return Chunk(chunk.substr(4, 4), chunk.substr(8, chunk.size() - 12)); }

// A palette image with `entries` palette entries at the given depth.
std::string PaletteOf(int entries, int depth) {
    Image img;
    img.width = img.height = 3;
    img.depth = depth;
    img.colorType = 3;
    img.plte = std::string(entries * 3, '\x44');
    // Index 1 exists in each palette built here, so the size of the palette is the only fault.
    img.samples.assign(9, 1);
    return PngFile(img);
}

// The rows with their filter bytes, not yet compressed.
std::string Raw(const Image& img) { return ImageData(img, 0, false); }
// Compressing and wrapping after an edit gives right checksums, so the decoder gets past them to
// the damaged rows.
std::string Idat(const std::string& raw) { return Chunk("IDAT", Compress(raw)); }
const std::string kIend = Chunk("IEND", "");

// The palette image from its parts, with one of them replaced.
struct PaletteParts {
    // Has to agree with PaletteImage in size, depth and colour type. Each member is a whole chunk:
    // 4 bytes length, 4 type, the data, 4 CRC. A change may therefore replace a member, clear it,
    // or append another chunk to it, which then follows it in the file.
    std::string ihdr = Ihdr(13, 5, 4, 3);
    std::string plte = Chunk("PLTE", PaletteImage().plte);
    std::string trns = Chunk("tRNS", PaletteImage().trns);
    std::string idat = Idat(Raw(PaletteImage()));
    std::string iend = kIend;
    std::string File() const { return Signature() + ihdr + plte + trns + idat + iend; }
};

// Starts from a valid file, so what change does is the only damage. Editing bytes in place leaves
// the old CRC; a change aimed at a later check has to rebuild the chunk.
std::string WithParts(const std::function<void(PaletteParts&)>& change) {
    PaletteParts parts;
    change(parts);
    return parts.File();
}

// A header over the palette image's own data.
std::string WithHeader(uint32_t width, uint32_t height, int depth, int colorType) {
    return WithParts([&](PaletteParts& p) { p.ihdr = Ihdr(width, height, depth, colorType); });
}

// change sees the 40 bytes of rows before compression. The result has a valid zlib stream and CRC,
// and only the inflated content is wrong.
std::string WithRaw(const std::function<void(std::string&)>& change) {
    std::string raw = Raw(PaletteImage());
    change(raw);
    return WithParts([&](PaletteParts& p) { p.idat = Idat(raw); });
}

std::string Rgba(int width, int height) {
    Image img;
    img.width = width;
    img.height = height;
    // 37 is odd, so the values run through all 256 bytes before they repeat.
    for (int i = 0; i < width * height * 4; ++i) img.samples.push_back(static_cast<uint32_t>(i * 37 % 256));
    return PngFile(img);
}

// An image larger than the decoder takes, yet valid: 4096x4096 1-bit grey.
std::string TooManyPixels() {
    // A row is 4096 / 8 = 512 bytes and a filter byte, so 513 * 4096 = 2,101,248 bytes of zeros:
    // filter 0 and black pixels. Header and data agree, which leaves the pixel count as the reason
    // to refuse it.
    std::string raw(static_cast<size_t>(4096 / 8 + 1) * 4096, '\0');
    return Signature() + Ihdr(4096, 4096, 1, 0) + Idat(raw) + kIend;
}

std::string Interlaced() {
    Image img;
    img.width = 11;
    img.height = 9;
    img.colorType = 2;
    for (int i = 0; i < 11 * 9 * 3; ++i) img.samples.push_back(static_cast<uint32_t>(i * 29 % 256));
    // The last argument asks for interlaced rows. The file is valid, but the decoder does not take
    // this form.
    return PngFile(img, 2, true);
}

struct BadCase {
    const char* what;
    // A function rather than the bytes, so that a file is built when its case runs, inside the
    // trace naming the case, and not during static initialisation.
    std::function<std::string()> file;
};

// Offsets used below: iend[3] is the low byte of the length, so 1 makes an empty chunk claim a
// byte past the end of the file. raw[2 * 8] is the filter byte of the third row. raw[3] holds
// pixels 4 and 5 of the first row, so 9A gives indices 9 and 10 with only 5 entries. ihdr[18] and
// ihdr[19] follow 8 bytes of chunk head and 10 of size, depth and colour type; they need Rechunk,
// or the CRC would be at fault instead.
const BadCase kBadCases[] = {
    {"chunk length far beyond the end",
     [] { return WithParts([](PaletteParts& p) { p.idat.replace(0, 4, "\x7F\xFF\xFF\xF0", 4); }); }},
    {"chunk length one past the end", [] { return WithParts([](PaletteParts& p) { p.iend[3] = 1; }); }},
    {"width beyond the bound", [] { return WithHeader(20000, 1, 4, 3); }},
    {"height beyond the bound", [] { return WithHeader(1, 20000, 4, 3); }},
    {"width with the top bit set", [] { return WithHeader(0x80000001u, 5, 4, 3); }},
    {"pixel count beyond the bound", TooManyPixels},
    {"zero width", [] { return WithHeader(0, 5, 4, 3); }},
    {"zero height", [] { return WithHeader(13, 0, 4, 3); }},
    {"bad filter byte", [] { return WithRaw([](std::string& raw) { raw[2 * 8] = 5; }); }},
    {"inflated data one byte short", [] { return WithRaw([](std::string& raw) { raw.pop_back(); }); }},
    {"inflated data one byte long", [] { return WithRaw([](std::string& raw) { raw += '\0'; }); }},
    {"inflated data a row long", [] { return WithRaw([](std::string& raw) { raw += raw.substr(0, 8); }); }},
    {"not zlib data", [] { return WithParts([](PaletteParts& p) { p.idat = Chunk("IDAT", "not zlib at all"); }); }},
    {"missing IDAT", [] { return WithParts([](PaletteParts& p) { p.idat.clear(); }); }},
    {"missing IEND", [] { return WithParts([](PaletteParts& p) { p.iend.clear(); }); }},
    {"PLTE missing for a palette image",
     [] { return WithParts([](PaletteParts& p) { p.plte.clear(), p.trns.clear(); }); }},
    {"palette index beyond the palette", [] { return WithRaw([](std::string& raw) { raw[3] = '\x9A'; }); }},
    {"PLTE longer than the depth allows", [] { return PaletteOf(5, 2); }},
    {"PLTE length not a multiple of 3",
     [] { return WithParts([](PaletteParts& p) { p.plte = Chunk("PLTE", std::string(14, '\x10')); }); }},
    {"PLTE of more than 256 entries", [] { return PaletteOf(257, 8); }},
    {"tRNS longer than the palette",
     [] { return WithParts([](PaletteParts& p) { p.trns = Chunk("tRNS", std::string(6, '\x40')); }); }},
    {"tRNS before PLTE", [] { return WithParts([](PaletteParts& p) { std::swap(p.plte, p.trns); }); }},
    {"tRNS in an image with alpha", [] {
         // 33 is the end of IHDR: 8 bytes of signature and 25 of chunk. The position is legal for
         // tRNS; the colour type is what forbids it.
         std::string f = Rgba(3, 2);
         return f.insert(33, Chunk("tRNS", std::string(6, '\0')));
     }},
    {"grey tRNS of the wrong size", [] {
         Image img;
         img.width = img.height = 2;
         img.colorType = 0;
         img.samples = {1, 2, 3, 4};
         // Grey needs 2 bytes; 6 is the size for RGB.
         img.trns = std::string(6, '\0');
         return PngFile(img);
     }},
    {"depth 4 for RGB", [] { return WithHeader(13, 5, 4, 2); }},
    {"depth 16 for a palette", [] { return WithHeader(13, 5, 16, 3); }},
    {"depth 3 for grey", [] { return WithHeader(13, 5, 3, 0); }},
    {"depth 1 for RGBA", [] { return WithHeader(13, 5, 1, 6); }},
    {"depth 2 for grey with alpha", [] { return WithHeader(13, 5, 2, 4); }},
    {"colour type 5", [] { return WithHeader(13, 5, 8, 5); }},
    {"compression method 1", [] { return WithParts([](PaletteParts& p) { p.ihdr[18] = 1, p.ihdr = Rechunk(p.ihdr); }); }},
    {"filter method 1", [] { return WithParts([](PaletteParts& p) { p.ihdr[19] = 1, p.ihdr = Rechunk(p.ihdr); }); }},
    {"interlaced", Interlaced},
    {"bad CRC", [] { return WithParts([](PaletteParts& p) { p.idat.back() ^= 1; }); }},
    {"unknown critical chunk",
     [] { return WithParts([](PaletteParts& p) { p.trns += Chunk("ABCD", "what is this"); }); }},
    {"chunk type not letters", [] { return WithParts([](PaletteParts& p) { p.trns += Chunk("a1cd", "x"); }); }},
    {"IHDR not first", [] { return WithParts([](PaletteParts& p) { std::swap(p.ihdr, p.plte); }); }},
    {"second IHDR", [] { return WithParts([](PaletteParts& p) { p.trns += p.ihdr; }); }},
    {"IDAT run broken by another chunk", [] {
         // The compressed data stays complete when its two parts are joined, so the chunk between
         // them is the only fault.
         const std::string data = Compress(Raw(PaletteImage()));
         return WithParts([&](PaletteParts& p) {
             p.idat = Chunk("IDAT", data.substr(0, 10)) + Chunk("tEXt", "a\0b") + Chunk("IDAT", data.substr(10));
         });
     }},
};

// The decoder must refuse each file, but the loader need not fail: it has to agree with GDI+,
// whether that gives an image or nothing.
TEST(PngMalformed, DecoderRefusesAndLoaderGivesWhatGdiplusGives) {
    TempFolder tmp;
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.what);
        const std::string file = c.file();
        DuiLib::TPngPixels out;
        EXPECT_FALSE(DuiLib::CPngDecoder::Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out));
        // A refusal leaves no half decoded pixels behind, even when the fault shows up late, as
        // with a missing IEND.
        EXPECT_TRUE(out.bgra.empty());
        const std::wstring path = tmp.Write("bad.png", file);
        EXPECT_EQ(Difference(LoaderPixels(path), GdiplusPixels(path)), "");
    }
    // An interlaced image is not damaged: GDI+ takes it.
    EXPECT_FALSE(LoaderPixels(tmp.Write("adam7.png", Interlaced())).bgra.empty());
}

TEST(PngMalformed, TruncatedAnywhereIsRefused) {
    TempFolder tmp;
    const std::string file = PaletteParts().File();
    // From the empty file up to one that lacks only the last CRC byte. For size 0 the vector's
    // data() may be null, which the decoder has to accept.
    for (size_t size = 0; size < file.size(); ++size) {
        SCOPED_TRACE("truncated to " + std::to_string(size) + " bytes");
        DuiLib::TPngPixels out;
        // A copy of exactly that size, so that a read past it is caught.
        const std::vector<uint8_t> head(file.begin(), file.begin() + size);
        EXPECT_FALSE(DuiLib::CPngDecoder::Decode(head.data(), head.size(), out));
        // Only sizes divisible by 9 also go through a file and GDI+; the decoder itself sees them
        // all.
        if (size % 9 == 0) {
            const std::wstring path = tmp.Write("cut.png", file.substr(0, size));
            EXPECT_EQ(Difference(LoaderPixels(path), GdiplusPixels(path)), "");
        }
    }
}

std::string SplitIdat(const std::string& data, size_t piece) {
    std::string chunks;
    // The last piece may be shorter, and empty data gives no chunk. piece must not be 0, or the
    // loop never ends. The cuts ignore the structure of the compressed stream, so the decoder has
    // to treat the chunks as one run.
    for (size_t i = 0; i < data.size(); i += piece) chunks += Chunk("IDAT", data.substr(i, piece));
    return chunks;
}

// One colour all over, in one-byte IDAT chunks: long matches of the
// compressed data run across rows and past the last input byte.
std::string Uniform() {
    Image img;
    img.width = 300;
    img.height = 40;
    // A row is 300 * 4 + 1 = 1201 bytes, so 48,040 bytes inflate from far fewer of input.
    for (int i = 0; i < 300 * 40; ++i) img.samples.insert(img.samples.end(), {0x20, 0x90, 0xF0, 0xC0});
    return Signature() + Ihdr(300, 40, 8, 6) + SplitIdat(Compress(ImageData(img, 0, false)), 1) + kIend;
}

// Legal forms that must still be taken: data split over many IDAT chunks
// (one empty), ancillary chunks anywhere, a palette suggested for RGB.
TEST(PngMalformed, UnusualButValidFilesDecodeAsGdiplus) {
    const std::string rgba = Rgba(5, 3);
    // The cases in order: an empty IDAT before pieces of 3 bytes; single-byte pieces; extra chunks
    // around PLTE and before IEND; a PLTE of three entries in an RGBA image, which is only a
    // suggestion and must not change the pixels.
    const std::string valid[] = {
        WithParts([&](PaletteParts& p) { p.idat = Chunk("IDAT", "") + SplitIdat(Compress(Raw(PaletteImage())), 3); }),
        Uniform(),
        WithParts([](PaletteParts& p) {
            // A lower-case first letter marks a chunk as ancillary, so the decoder may skip types
            // it does not know. The explicit length 7 keeps the zero byte in the text.
            p.plte = Chunk("tEXt", std::string("Title\0x", 7)) + p.plte + Chunk("prVt", "private");
            p.iend = Chunk("zzZz", "after") + p.iend;
        }),
        rgba.substr(0, 33) + Chunk("PLTE", std::string(9, '\x33')) + rgba.substr(33),
    };
    TempFolder tmp;
    for (const std::string& file : valid) {
        // The loop variable is a reference into the array, so the difference is the index of the
        // case.
        SCOPED_TRACE(&file - valid);
        DuiLib::TPngPixels out;
        ASSERT_TRUE(DuiLib::CPngDecoder::Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out));
        Pixels decoded{out.width, out.height, out.bgra};
        EXPECT_EQ(Difference(decoded, GdiplusPixels(tmp.Write("ok.png", file))), "");
    }
}

}  // namespace
