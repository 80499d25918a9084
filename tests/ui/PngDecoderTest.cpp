// The PNG decoder against GDI+: every colour type and bit depth, with and
// without transparency, odd palettes and widths, every filter; every PNG of
// the resource folder; and the loader's use of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "PngTestImages.h"
#include "support/TempFolder.h"
#include "ui/UIPngDecoder.h"

using namespace png_test;

namespace {

// A generator of its own makes the images depend on the seed alone, so a failing case comes out
// the same on every run.
class Random {
public:
    explicit Random(uint32_t seed) : m_state(seed) {}
    uint32_t Next() {
        // Unsigned arithmetic wraps modulo 2^32, which the generator needs.
        m_state = m_state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a few steps, the lowest three after at
        // most eight. The callers take remainders by 4 and 8, so those bits are dropped; 24 bits
        // remain.
        return m_state >> 8;
    }

private:
    uint32_t m_state;
};

// paletteSize and trnsEntries count for colour type 3 only. For the other types transparency means
// one transparent colour, with a value per channel.
struct ColourCase {
    int colorType;
    int depth;
    int paletteSize;  // palette images
    bool transparency;
    int trnsEntries;  // palette images: alpha entries, fewer than the palette
};

// {3, 4, 13, true, 7} is a palette image with 4-bit indices and 13 entries, the first 7 with an
// alpha value. Types 4 and 6 have no transparent case, because PNG allows no tRNS beside an alpha
// channel.
const ColourCase kColourCases[] = {
    {0, 1, 0, false, 0},  {0, 1, 0, true, 0},   {0, 2, 0, false, 0},   {0, 2, 0, true, 0},   {0, 4, 0, false, 0},
    {0, 4, 0, true, 0},   {0, 8, 0, false, 0},  {0, 8, 0, true, 0},    {0, 16, 0, false, 0}, {0, 16, 0, true, 0},
    {2, 8, 0, false, 0},  {2, 8, 0, true, 0},   {2, 16, 0, false, 0},  {2, 16, 0, true, 0},  {3, 1, 1, false, 0},
    {3, 1, 2, true, 1},   {3, 2, 3, false, 0},  {3, 2, 3, true, 2},    {3, 4, 13, false, 0}, {3, 4, 13, true, 7},
    {3, 8, 201, false, 0}, {3, 8, 201, true, 150}, {3, 8, 256, true, 256}, {4, 8, 0, false, 0}, {4, 16, 0, false, 0},
    {6, 8, 0, false, 0},  {6, 16, 0, false, 0},
};

// Widths chosen so that sub-byte rows end inside a byte; with the row index
// they put each of the five filters on the first row once.
const int kWidths[] = {1, 7, 13, 35, 64};
constexpr int kHeight = 9;

// About half of the results are 0 or max, where filter sums wrap and alpha is fully clear or
// opaque. max must stay below the largest uint32_t, or max + 1 becomes 0 as a divisor; the largest
// used here is 65535.
uint32_t Extreme(Random& rnd, uint32_t max) {
    switch (rnd.Next() % 4) {
    case 0: return 0;
    case 1: return max;
    default: return rnd.Next() % (max + 1);
    }
}

// Samples are stored unpacked, one number per channel and row by row. The same case, width and
// seed give the same image.
Image MakeImage(const ColourCase& c, int width, uint32_t seed) {
    Random rnd(seed);
    Image img;
    img.width = width;
    img.height = kHeight;
    img.depth = c.depth;
    img.colorType = c.colorType;
    const uint32_t max = (1u << c.depth) - 1;
    const int ch = Channels(c.colorType);
    std::vector<uint32_t> key(ch);
    for (auto& k : key) k = rnd.Next() % (max + 1);
    if (c.transparency && c.colorType != 3) {
        // tRNS takes two bytes per channel, high byte first, at any depth: a key of 200 at depth 8
        // becomes 00 C8.
        for (uint32_t k : key) {
            img.trns += static_cast<char>(k >> 8);
            img.trns += static_cast<char>(k & 0xFF);
        }
    }
    if (c.colorType == 3) {
        for (int i = 0; i < c.paletteSize * 3; ++i) img.plte += static_cast<char>(rnd.Next());
        // Entries past the end of tRNS are opaque, so a short table tests that default too.
        for (int i = 0; i < c.trnsEntries; ++i) img.trns += static_cast<char>(Extreme(rnd, 255));
    }
    for (int p = 0; p < width * kHeight; ++p) {
        // Drawn once per pixel, not per channel: a pixel is transparent only if all its channels
        // match the key, so they must take it together. That is 2 of 8 pixels on average. At depth
        // 16 one more differs just in the lowest bit of the last channel, which a comparison of
        // the high bytes would miss.
        const uint32_t pick = rnd.Next() % 8;
        for (int i = 0; i < ch; ++i) {
            uint32_t v = Extreme(rnd, max);
            // Indices stay below the palette size, since the decoder refuses any beyond it.
            if (c.colorType == 3) v = rnd.Next() % c.paletteSize;
            else if (c.transparency && pick < 2) v = key[i];  // the transparent colour
            else if (c.transparency && pick == 2 && c.depth == 16) v = key[i] ^ (i + 1 == ch ? 1 : 0);  // close to it
            img.samples.push_back(v);
        }
    }
    return img;
}

Pixels DecoderPixels(const std::string& file) {
    DuiLib::TPngPixels png;
    Pixels out;
    // A refused file gives empty pixels, which the callers test before comparing.
    if (!DuiLib::CPngDecoder::Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), png)) return out;
    out.width = png.width;
    out.height = png.height;
    out.bgra = png.bgra;
    return out;
}

std::string Describe(const ColourCase& c, int width) {
    return "colour type " + std::to_string(c.colorType) + ", depth " + std::to_string(c.depth) + ", palette " +
           std::to_string(c.paletteSize) + (c.transparency ? ", tRNS" : "") + ", width " + std::to_string(width);
}

TEST(PngDecoder, MatchesGdiplusForEveryColourTypeDepthAndFilter) {
    TempFolder tmp;
    uint32_t seed = 1;
    for (const ColourCase& c : kColourCases) {
        for (size_t w = 0; w < std::size(kWidths); ++w) {
            SCOPED_TRACE(Describe(c, kWidths[w]));
            // The seed moves on with each image, so the 27 cases by 5 widths have 135 different
            // seeds.
            const std::string file = PngFile(MakeImage(c, kWidths[w], seed++), static_cast<int>(w));
            const Pixels reference = GdiplusPixels(tmp.Write("case.png", file));
            // Both results must hold pixels, or two failures could pass as equal.
            ASSERT_FALSE(reference.bgra.empty());
            const Pixels decoded = DecoderPixels(file);
            ASSERT_FALSE(decoded.bgra.empty());
            EXPECT_EQ(Difference(decoded, reference), "");
        }
    }
}

std::string ReadBytes(const std::filesystem::path& path) {
    // Binary mode, since text mode on Windows would change line end bytes inside the image.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PngDecoder, DecodesEveryShippedImageAsGdiplusAndTheLoaderUsesIt) {
    const std::filesystem::path res = std::filesystem::path(DuiLib::CPaintManagerUI::GetInstancePath().GetData()) / "res";
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(res)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().string());
        ++count;
        const Pixels decoded = DecoderPixels(ReadBytes(entry.path()));
        ASSERT_FALSE(decoded.bgra.empty());
        EXPECT_EQ(Difference(decoded, GdiplusPixels(entry.path().wstring())), "");
        // The loader is compared with the decoder's pixels, which the line above has just held
        // against GDI+.
        EXPECT_EQ(Difference(LoaderPixels(entry.path().wstring()), decoded), "");
    }
    // Without this the test would pass on a folder in which no PNG was found.
    EXPECT_GT(count, 50);
}

TEST(PngDecoder, LoaderGivesOneFrameAndClearsTheMaskColour) {
    TempFolder tmp;
    Image img;
    img.width = 3;
    img.height = 1;
    img.colorType = 2;
    // Three RGB pixels: the mask colour, an ordinary one, and one that differs from the mask by 1
    // in blue.
    img.samples = {0xFF, 0x00, 0xFF, 0x10, 0x20, 0x30, 0xFF, 0x00, 0xFE};
    const std::wstring path = tmp.Write("mask.png", PngFile(img));

    DuiLib::TImageInfo* info = DuiLib::CRenderEngine::LoadImage(path.c_str(), 0xFFFF00FF);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->frames.size(), 1u);
    EXPECT_EQ(info->frameDelays, std::vector<UINT>{100});
    EXPECT_EQ(info->dwMask, 0xFFFF00FFu);
    // The file itself has no alpha; the mask colour brings transparency in.
    EXPECT_TRUE(info->bAlpha);
    DuiLib::CRenderEngine::FreeImage(info);

    const Pixels masked = LoaderPixels(path, 0xFFFF00FF);
    // In BGRA order: the masked pixel is cleared in all four bytes, not only in alpha, and its
    // near neighbour stays opaque.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0x30, 0x20, 0x10, 0xFF, 0xFE, 0x00, 0xFF, 0xFF};
    EXPECT_EQ(masked.bgra, expected);
}

}  // namespace
