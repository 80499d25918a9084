// The GIF decoder against GDI+: every GIF of the resource folder, and small
// files made here for each feature (colour tables and code sizes, clear codes,
// transparency, disposal, interlace, local palettes, frames inside the screen,
// delays, skipped extensions); and the loader's use of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "GifTestImages.h"
#include "support/TempFolder.h"

using namespace gif_test;

namespace {

std::vector<uint8_t> Noise(int count, int colours, uint32_t seed, int runs = 1) {
    std::vector<uint8_t> v;
    while (static_cast<int>(v.size()) < count) {
        seed = seed * 1664525u + 1013904223u;
        const uint8_t index = static_cast<uint8_t>((seed >> 12) % colours);
        for (int i = 0; i < runs && static_cast<int>(v.size()) < count; ++i) v.push_back(index);
    }
    return v;
}

Frame Rect(int left, int top, int width, int height, int colours, uint32_t seed) {
    Frame f;
    f.left = left, f.top = top, f.width = width, f.height = height;
    f.indices = Noise(width * height, colours, seed, 3);
    return f;
}

Gif Screen(int width, int height, int colours, std::vector<Frame> frames) {
    Gif g;
    g.width = width, g.height = height;
    g.globalPalette = Palette(colours, width * 31 + height);
    g.frames = std::move(frames);
    return g;
}

Frame With(Frame f, const std::function<void(Frame&)>& change) {
    change(f);
    return f;
}

struct FixtureCase {
    const char* what;
    std::function<Gif()> gif;
};

// Two frames over a first full one: the second inside the screen, the third
// over it, so that each disposal of the second shows in the third.
Gif Disposal(int disposal, int transparent, int background) {
    Gif g = Screen(12, 9, 8, {Rect(0, 0, 12, 9, 8, 1), Rect(3, 2, 5, 4, 8, 2), Rect(6, 3, 6, 6, 8, 3)});
    g.background = background;
    for (Frame& f : g.frames) f.transparent = transparent, f.delay = 4;
    g.frames[1].disposal = disposal;
    return g;
}

const FixtureCase kFixtures[] = {
    {"one frame, no graphic control", [] { return Screen(7, 5, 2, {With(Rect(0, 0, 7, 5, 2, 9), [](Frame& f) { f.control = false; })}); }},
    {"GIF87a", [] {
         Gif g = Screen(6, 4, 4, {With(Rect(0, 0, 6, 4, 4, 4), [](Frame& f) { f.control = false; })});
         g.version = "GIF87a";
         return g;
     }},
    {"one frame with a transparent index", [] { return Screen(9, 3, 4, {With(Rect(0, 0, 9, 3, 4, 5), [](Frame& f) { f.transparent = 2; })}); }},
    {"code size 2 to 8, a clear code when the table is full", [] {
         Gif g = Screen(8, 4, 2, {});
         for (int bits = 1; bits <= 8; ++bits) {
             Frame f = Rect(0, 0, 8, 4, 2, bits);
             f.localPalette = Palette(1 << bits, bits);
             f.indices = Noise(8 * 4, 1 << bits, bits * 7);
             f.delay = bits;
             g.frames.push_back(f);
         }
         g.frames.push_back(With(Rect(0, 0, 8, 4, 2, 11), [](Frame& f) { f.minCodeSize = 7; }));  // wider than the palette
         return g;
     }},
    {"code size growth to 12 bits and clear codes when full", [] { return Screen(160, 120, 256, {Rect(0, 0, 160, 120, 256, 6)}); }},
    {"a full table kept without a clear code", [] {
         return Screen(160, 120, 16, {With(Rect(0, 0, 160, 120, 16, 7), [](Frame& f) { f.clear = Clear::kNever; })});
     }},
    {"a clear code before every code", [] {
         return Screen(33, 17, 32, {With(Rect(0, 0, 33, 17, 32, 8), [](Frame& f) { f.clear = Clear::kEveryCode; })});
     }},
    {"interlaced, every height up to 17", [] {
         Gif g = Screen(5, 17, 16, {Rect(0, 0, 5, 17, 16, 0)});
         for (int h = 1; h <= 17; ++h)
             g.frames.push_back(With(Rect(0, 0, 5, h, 16, h), [](Frame& f) { f.interlaced = true, f.delay = 3; }));
         return g;
     }},
    {"a local palette in one frame of three", [] {
         Gif g = Screen(10, 6, 4, {Rect(0, 0, 10, 6, 4, 1), Rect(2, 1, 6, 4, 16, 2), Rect(0, 0, 10, 6, 4, 3)});
         g.frames[1].localPalette = Palette(16, 77);
         return g;
     }},
    {"frames inside the screen, kept", [] {
         return Screen(20, 10, 8, {Rect(0, 0, 20, 10, 8, 0), Rect(2, 1, 5, 5, 8, 1), Rect(11, 4, 9, 6, 8, 2), Rect(0, 9, 20, 1, 8, 3), Rect(19, 0, 1, 10, 8, 4)});
     }},
    {"transparent pixels over earlier frames", [] {
         Gif g = Screen(12, 8, 4, {Rect(0, 0, 12, 8, 4, 1), Rect(2, 2, 8, 5, 4, 2), Rect(0, 0, 12, 8, 4, 3)});
         g.frames[1].transparent = 1;
         g.frames[2].transparent = 3;
         return g;
     }},
    {"disposal 0 (unspecified)", [] { return Disposal(0, -1, 0); }},
    {"disposal 1 (keep)", [] { return Disposal(1, 5, 0); }},
    {"disposal 2 with the background the transparent index", [] { return Disposal(2, 5, 5); }},
    {"disposal 3 (restore to previous)", [] { return Disposal(3, 5, 5); }},
    {"disposal 3, opaque frames", [] { return Disposal(3, -1, 0); }},
    {"disposal 3 on two frames running", [] {
         Gif g = Disposal(3, -1, 0);
         g.frames.push_back(Rect(0, 4, 4, 5, 8, 4));
         g.frames[2].disposal = 3;
         return g;
     }},
    {"disposal 2 on the first frame", [] {
         Gif g = Disposal(0, 5, 5);
         g.frames[0].disposal = 2;
         return g;
     }},
    {"delays: none, 10 ms, 20 ms, 1 s, 5 min", [] {
         Gif g = Screen(4, 4, 2, {});
         for (int d : {0, 1, 2, 100, 30000}) g.frames.push_back(With(Rect(0, 0, 4, 4, 2, d), [d](Frame& f) { f.delay = d; }));
         g.frames.push_back(With(Rect(0, 0, 4, 4, 2, 1), [](Frame& f) { f.control = false; }));
         return g;
     }},
    {"comment, application and plain text extensions skipped", [] {
         Gif g = Screen(6, 6, 4, {Rect(0, 0, 6, 6, 4, 1), Rect(1, 1, 3, 3, 4, 2)});
         g.beforeFrames = std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19) + "\x21\xFE" +
                          SubBlocks("a comment in two sub-blocks", 20) +
                          std::string("\x21\x01\x0C\0\0\0\0\x06\0\x06\0\x01\x01\x01\x00", 15) + SubBlocks("text");
         return g;
     }},
};

TEST(GifDecoder, MatchesGdiplusOnFilesOfEveryFeature) {
    TempFolder tmp;
    for (const FixtureCase& c : kFixtures) {
        SCOPED_TRACE(c.what);
        const std::string file = GifFile(c.gif());
        const Frames reference = GdiplusFrames(tmp.Write("case.gif", file));
        ASSERT_FALSE(reference.frames.empty());
        const Frames decoded = DecoderFrames(file);
        ASSERT_FALSE(decoded.frames.empty());
        EXPECT_EQ(Difference(decoded, reference), "");
    }
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Wine's GDI+ departs from the format on two points the shipped files use
// (see FollowsTheFormatWhereWineGdiplusDeparts): it fills areas restored to
// the background with the background colour unless that is the transparent
// index, and it loses a frame's graphic control (its delay and disposal) when
// another extension stands between it and the image, as ImageMagick writes
// its own. GDI+ reads a copy without those extensions and whose background is
// the transparent index, which the format shows alike.
std::string AsWineReadsIt(std::string file) {
    const std::string own("\x21\xFF\x0BImageMagick", 14);
    for (size_t at = file.find(own); at != std::string::npos; at = file.find(own, at)) {
        size_t end = at + own.size();
        while (end < file.size() && file[end] != 0) end += static_cast<uint8_t>(file[end]) + 1;
        file.erase(at, end + 1 - at);
    }
    const size_t control = file.find("\x21\xF9\x04");
    if (control != std::string::npos && (file[control + 3] & 1)) file[11] = file[control + 6];
    return file;
}

TEST(GifDecoder, DecodesEveryShippedImageAsGdiplusAndTheLoaderUsesIt) {
    const std::filesystem::path res = std::filesystem::path(DuiLib::CPaintManagerUI::GetInstancePath().GetData()) / "res";
    TempFolder tmp;
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(res)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".gif") continue;
        SCOPED_TRACE(entry.path().string());
        ++count;
        const std::string file = ReadBytes(entry.path());
        const Frames decoded = DecoderFrames(file);
        ASSERT_FALSE(decoded.frames.empty());
        const Frames reference = GdiplusFrames(tmp.Write("shipped.gif", AsWineReadsIt(file)));
        EXPECT_EQ(Difference(decoded, reference), "");
        EXPECT_EQ(Difference(LoaderFrames(entry.path().wstring()), decoded), "");
    }
    EXPECT_GE(count, 10);
}

// Where Wine's GDI+ departs from the format, the decoder follows the format
// (and web browsers): the frames as they must be, on a 3x1 screen whose
// global colours are red, green, blue and black.
struct DepartureCase {
    const char* what;
    std::function<Gif(Gif&)> gif;
    std::vector<std::string> frames;  // per pixel R, G, B or . (transparent)
    std::vector<UINT> delays;
};

Frame Pixel(int x, uint8_t index, int disposal = 0, int delay = 0) {
    Frame f;
    f.left = x, f.width = f.height = 1;
    f.indices = {index};
    f.disposal = disposal, f.delay = delay;
    return f;
}

Frame RedRow(int disposal, int delay = 0) {
    Frame f = Pixel(0, 0, disposal, delay);
    f.width = 3;
    f.indices = {0, 0, 0};
    return f;
}

const DepartureCase kDepartures[] = {
    // Wine's canvas is the first frame's size.
    {"the canvas is the logical screen, not the first frame", [](Gif& g) { g.frames = {Pixel(1, 0)}; return g; },
     {".R."}, {100}},
    // Wine fills with the background colour (red here) unless it is the
    // transparent index.
    {"restore to background clears to transparent",
     [](Gif& g) { g.frames = {RedRow(2), Pixel(0, 1)}; return g; }, {"RRR", "G.."}, {100, 100}},
    // Wine reads the delay as a signed number: 65535 becomes -10 ms.
    {"the longest delay", [](Gif& g) { g.frames = {RedRow(0, 65535), Pixel(1, 1)}; return g; },
     {"RRR", "RGR"}, {655350, 100}},
    // Wine loses the graphic control of later frames (delay, disposal) when
    // another extension stands between it and the image, as ImageMagick
    // writes its own.
    {"an extension between the graphic control and the image", [](Gif& g) {
         g.frames = {RedRow(0, 7), Pixel(1, 1, 2, 7), Pixel(0, 2, 0, 7)};
         g.background = 3;
         for (Frame& f : g.frames) f.transparent = 3, f.beforeImage = "\x21\xFE" + SubBlocks("note");
         return g;
     }, {"RRR", "RGR", "B.R"}, {70, 70, 70}},
};

std::vector<uint8_t> Row(const std::string& pixels) {
    std::vector<uint8_t> v;
    for (char c : pixels) {
        const uint32_t bgra = c == 'R' ? 0xFFFF0000 : c == 'G' ? 0xFF00FF00 : c == 'B' ? 0xFF0000FF : 0;
        for (int shift = 0; shift < 32; shift += 8) v.push_back(static_cast<uint8_t>(bgra >> shift));
    }
    return v;
}

TEST(GifDecoder, FollowsTheFormatWhereWineGdiplusDeparts) {
    for (const DepartureCase& c : kDepartures) {
        SCOPED_TRACE(c.what);
        Gif g;
        g.width = 3, g.height = 1;
        g.globalPalette = std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00", 12);
        const Frames decoded = DecoderFrames(GifFile(c.gif(g)));
        ASSERT_EQ(decoded.frames.size(), c.frames.size());
        for (size_t i = 0; i < c.frames.size(); ++i) EXPECT_EQ(decoded.frames[i].bgra, Row(c.frames[i])) << i;
        EXPECT_EQ(decoded.delays, c.delays);
    }
}

TEST(GifDecoder, LoaderGivesEveryFrameWithItsDelayAndClearsTheMaskColour) {
    TempFolder tmp;
    Gif g;
    g.width = 2, g.height = 1;
    g.globalPalette = std::string("\xFF\x00\xFF\x10\x20\x30", 6);
    Frame first{0, 0, 2, 1, {0, 1}};
    first.delay = 7;
    Frame second{0, 0, 2, 1, {1, 0}};
    g.frames = {first, second};
    const std::wstring path = tmp.Write("mask.gif", GifFile(g));

    DuiLib::TImageInfo* info = DuiLib::CRenderEngine::LoadImage(path.c_str(), 0xFFFF00FF);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->frames.size(), 2u);
    EXPECT_EQ(info->hBitmap, info->frames[0]);
    EXPECT_EQ(info->frameDelays, (std::vector<UINT>{70, 100}));
    EXPECT_TRUE(info->bAlpha);
    DuiLib::CRenderEngine::FreeImage(info);

    const Frames masked = LoaderFrames(path, 0xFFFF00FF);
    ASSERT_EQ(masked.frames.size(), 2u);
    EXPECT_EQ(masked.frames[0].bgra, (std::vector<uint8_t>{0, 0, 0, 0, 0x30, 0x20, 0x10, 0xFF}));
    EXPECT_EQ(masked.frames[1].bgra, (std::vector<uint8_t>{0x30, 0x20, 0x10, 0xFF, 0, 0, 0, 0}));
}

}  // namespace
