// Damaged, hostile and unusual GIF files: the decoder refuses damaged ones
// cleanly and the loader then gives what GDI+ gives; files beyond the size
// limits are loaded by nobody; unusual but valid ones decode as GDI+.
#include <gtest/gtest.h>

#include <functional>

#include "GifTestImages.h"
#include "support/TempFolder.h"

using namespace gif_test;
using DuiLib::CGifDecoder;

namespace {

CGifDecoder::Result Decode(const std::string& file) {
    DuiLib::TGifFrames out;
    const auto result = CGifDecoder::Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out);
    EXPECT_EQ(out.frames.empty(), result != CGifDecoder::Result::kDecoded);
    return result;
}

const std::string kPalette4("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12);

std::string Screen(int width, int height, const std::string& palette = kPalette4) {
    std::string s = "GIF89a";
    PutU16(s, width);
    PutU16(s, height);
    s += static_cast<char>(palette.empty() ? 0 : 0x80 | SizeBits(palette));
    s += std::string(2, '\0');
    return s + palette;
}

std::string Descriptor(int left, int top, int width, int height, char packed = 0) {
    std::string s(1, '\x2C');
    PutU16(s, left);
    PutU16(s, top);
    PutU16(s, width);
    PutU16(s, height);
    return s + packed;
}

// A 4x3 image of four colours: its descriptor, then `data` as the image data.
std::string Image(const std::string& data, char codeSize = 2) {
    return Screen(4, 3) + Descriptor(0, 0, 4, 3) + codeSize + data + '\x3B';
}

const std::vector<uint8_t> kIndices = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 1, 1};

// LZW codes of 3 bits given one by one: the table may take at most one entry.
std::string Codes3(const std::vector<int>& codes) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (int c : codes) {
        acc |= uint32_t(c) << bits;
        for (bits += 3; bits >= 8; bits -= 8, acc >>= 8) out += static_cast<char>(acc & 0xFF);
    }
    if (bits) out += static_cast<char>(acc);
    return SubBlocks(out);
}

// The codes of `indices` each after a clear code (so the codes stay 3 bits
// wide), then `tail`.
std::vector<int> Literals(const std::vector<uint8_t>& indices, std::initializer_list<int> tail) {
    std::vector<int> codes;
    for (uint8_t i : indices) codes.insert(codes.end(), {4, i});
    codes.insert(codes.end(), tail);
    return codes;
}

// The same file with one byte changed.
std::string Poke(std::string file, size_t at, char value) {
    file[at] = value;
    return file;
}

// Two frames, the second with a local palette and graphic control, data in
// small sub-blocks, and a comment: the file truncated at each boundary.
struct Parts {
    std::vector<std::string> blocks;
    std::string File() const {
        std::string f;
        for (const std::string& b : blocks) f += b;
        return f;
    }
};

Parts TwoFrames() {
    Gif g;
    g.width = 6, g.height = 5;
    g.globalPalette = Palette(4, 3);
    Frame first{0, 0, 6, 5, std::vector<uint8_t>(30, 1)};
    first.control = false;
    Frame second{1, 1, 4, 3, {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3}};
    second.localPalette = Palette(8, 9);
    second.transparent = 2;
    Parts p;
    const std::string head = GifFile(Gif{6, 5, g.globalPalette, 0, "GIF89a", "", {}});
    p.blocks = {head.substr(0, 6), head.substr(6, 7), g.globalPalette, "\x21\xFE" + SubBlocks("hi"),
                ImageBlock(g, first), GraphicControl(second)};
    const std::string image = ImageBlock(g, second);
    const size_t codeSizeAt = 10 + second.localPalette.size();
    p.blocks.push_back(image.substr(0, 10));
    p.blocks.push_back(image.substr(10, second.localPalette.size()));
    p.blocks.push_back(image.substr(codeSizeAt, 1));
    const std::string codes = LzwEncode(second.indices, 3);
    for (size_t i = 0; i < codes.size(); i += 3) {
        const std::string part = codes.substr(i, 3);
        p.blocks.push_back(static_cast<char>(part.size()) + part);
    }
    p.blocks.push_back(std::string(1, '\0'));
    p.blocks.push_back("\x3B");
    return p;
}

struct BadCase {
    const char* what;
    std::function<std::string()> file;
};

const BadCase kBadCases[] = {
    {"not a GIF version", [] { return Poke(Image(SubBlocks(LzwEncode(kIndices, 2))), 4, '8'); }},
    {"no image", [] { return Screen(4, 3) + "\x3B"; }},
    {"no trailer", [] { std::string f = Image(SubBlocks(LzwEncode(kIndices, 2))); f.pop_back(); return f; }},
    {"an unknown block", [] { return Screen(4, 3) + "\x99" + Image(SubBlocks(LzwEncode(kIndices, 2))).substr(25); }},
    {"zero-sized screen", [] { return Poke(Image(SubBlocks(LzwEncode(kIndices, 2))), 6, 0); }},
    {"frame beyond the screen's right edge", [] {
         return Screen(4, 3) + Descriptor(1, 0, 4, 3) + '\x02' + SubBlocks(LzwEncode(kIndices, 2)) + '\x3B';
     }},
    {"frame beyond the screen's bottom", [] {
         return Screen(4, 3) + Descriptor(0, 65535, 4, 3) + '\x02' + SubBlocks(LzwEncode(kIndices, 2)) + '\x3B';
     }},
    {"zero-sized frame", [] { return Screen(4, 3) + Descriptor(0, 0, 0, 3) + '\x02' + SubBlocks("\x04") + '\x3B'; }},
    {"code size 0", [] { return Image(SubBlocks(LzwEncode(kIndices, 2)), 0); }},
    {"code size 1", [] { return Image(SubBlocks(LzwEncode(kIndices, 2)), 1); }},
    {"code size 9", [] { return Image(SubBlocks(LzwEncode(kIndices, 2)), 9); }},
    {"code size 12", [] { return Image(SubBlocks(LzwEncode(kIndices, 2)), 12); }},
    {"first code a table code", [] { return Image(Codes3({4, 6, 0, 1, 2, 3, 5})); }},
    {"code beyond the table", [] { return Image(Codes3({4, 0, 7, 1, 2, 3, 5})); }},
    {"end code before the last pixel", [] {
         return Image(Codes3(Literals({0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 1}, {5, 1, 5})));
     }},
    {"image data short of the frame", [] { return Image(Codes3(Literals({0, 1, 2, 3, 3, 2, 1, 0, 0}, {}))); }},
    {"no image data", [] { return Image(std::string(1, '\0')); }},
    {"pixel beyond the colour table", [] {
         return Screen(4, 3) + Descriptor(0, 0, 4, 3) + '\x03' + SubBlocks(LzwEncode({0, 1, 5, 2, 0, 1, 2, 3, 0, 1, 2, 3}, 3)) +
                '\x3B';
     }},
    {"graphic control of 3 bytes", [] { return Screen(4, 3) + std::string("\x21\xF9\x03\x01\x00\x00\x00", 7) + Image(SubBlocks(LzwEncode(kIndices, 2))).substr(25); }},
    {"sub-block beyond the end", [] { std::string f = Image(SubBlocks(LzwEncode(kIndices, 2))); return f.insert(f.size() - 1, "\x21\xFE\x40xyz"); }},
};

TEST(GifMalformed, DecoderRefusesAndLoaderGivesWhatGdiplusGives) {
    TempFolder tmp;
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.what);
        const std::string file = c.file();
        EXPECT_EQ(Decode(file), CGifDecoder::Result::kRefused);
        const std::wstring path = tmp.Write("bad.gif", file);
        EXPECT_EQ(Difference(LoaderFrames(path), GdiplusFrames(path)), "");
    }
    // The base of the cases is sound.
    EXPECT_EQ(Decode(Image(SubBlocks(LzwEncode(kIndices, 2)))), CGifDecoder::Result::kDecoded);
    EXPECT_EQ(Decode(Image(Codes3(Literals(kIndices, {5})))), CGifDecoder::Result::kDecoded);
    std::vector<int> repeat = {4, 0, 6};  // the code the table is about to take: 0 0
    for (int code : Literals({3, 3, 2, 1, 0, 0, 0, 1, 1}, {5})) repeat.push_back(code);
    EXPECT_EQ(Decode(Image(Codes3(repeat))), CGifDecoder::Result::kDecoded);
}

TEST(GifMalformed, TruncatedAnywhereIsRefused) {
    TempFolder tmp;
    const Parts parts = TwoFrames();
    const std::string file = parts.File();
    ASSERT_EQ(Decode(file), CGifDecoder::Result::kDecoded);
    size_t boundary = 0;
    std::vector<size_t> boundaries;
    for (const std::string& b : parts.blocks) boundaries.push_back(boundary += b.size());
    for (size_t size = 0; size < file.size(); ++size) {
        SCOPED_TRACE("truncated to " + std::to_string(size) + " bytes");
        // A copy of exactly that size, so that a read past it is caught.
        const std::string head = file.substr(0, size);
        EXPECT_EQ(Decode(head), CGifDecoder::Result::kRefused);
        if (std::find(boundaries.begin(), boundaries.end(), size) != boundaries.end()) {
            const std::wstring path = tmp.Write("cut.gif", head);
            EXPECT_EQ(Difference(LoaderFrames(path), GdiplusFrames(path)), "");
        }
    }
}

// Files that ask for more memory than any skin needs: nobody loads them, not
// even GDI+ in the decoder's stead.
TEST(GifMalformed, FilesBeyondTheLimitsAreNotLoaded) {
    const std::string pixel = Descriptor(0, 0, 1, 1) + '\x02' + SubBlocks(LzwEncode({1}, 2));
    std::string manyFrames = Screen(1, 1);
    for (size_t i = 0; i <= CGifDecoder::kMaxFrames; ++i) manyFrames += pixel;
    std::string bigFrames = Screen(2048, 2048);  // 4 M pixels a frame, the limit 32 M for all
    for (int i = 0; i < 9; ++i) bigFrames += pixel;
    const std::string cases[] = {Screen(65535, 65535) + pixel + '\x3B', Screen(4096, 2049) + pixel + '\x3B',
                                 manyFrames + '\x3B', bigFrames + '\x3B'};
    TempFolder tmp;
    for (const std::string& file : cases) {
        SCOPED_TRACE(&file - cases);
        EXPECT_EQ(Decode(file), CGifDecoder::Result::kDropped);
        EXPECT_EQ(DuiLib::CRenderEngine::LoadImage(tmp.Write("huge.gif", file).c_str()), nullptr);
    }
    EXPECT_EQ(Decode(Screen(4096, 2048) + pixel + '\x3B'), CGifDecoder::Result::kDecoded);
}

// Wine's GDI+ crashes on an image without any colour table: nobody loads one.
TEST(GifMalformed, ImagesWithoutColourTableAreNotLoaded) {
    const std::string data = '\x02' + SubBlocks(LzwEncode(kIndices, 2));
    const std::string local = std::string("\xA1") + Palette(4, 1);
    const std::string cases[] = {Screen(4, 3, "") + Descriptor(0, 0, 4, 3) + data + '\x3B',
                                 Screen(4, 3, "") + Descriptor(0, 0, 4, 3, local[0]) + local.substr(1) + data +
                                     Descriptor(0, 0, 4, 3) + data + '\x3B'};
    TempFolder tmp;
    for (const std::string& file : cases) {
        SCOPED_TRACE(&file - cases);
        EXPECT_EQ(Decode(file), CGifDecoder::Result::kDropped);
        EXPECT_EQ(DuiLib::CRenderEngine::LoadImage(tmp.Write("bare.gif", file).c_str()), nullptr);
    }
}

// Legal or common forms that must still be taken as GDI+ takes them: data
// sub-blocks of one byte, codes after the last pixel, no end code, a trailer
// followed by other bytes.
TEST(GifMalformed, UnusualButValidFilesDecodeAsGdiplus) {
    const std::string valid[] = {
        Image(SubBlocks(LzwEncode(kIndices, 2), 1)),
        Image(Codes3(Literals(kIndices, {4, 2, 4, 3, 5}))),
        Image(Codes3(Literals(kIndices, {}))),
        Image(SubBlocks(LzwEncode(kIndices, 2))) + "trailing bytes",
    };
    TempFolder tmp;
    for (const std::string& file : valid) {
        SCOPED_TRACE(&file - valid);
        ASSERT_EQ(Decode(file), CGifDecoder::Result::kDecoded);
        const std::wstring path = tmp.Write("ok.gif", file);
        EXPECT_EQ(Difference(DecoderFrames(file), GdiplusFrames(path)), "");
    }
}

}  // namespace
