#pragma once
// GIF files written by the tests themselves (palettes, transparency, disposal,
// interlace, frames anywhere on the screen, any LZW code size, with or without
// clear codes), and every frame of what GDI+ and the UI library's loader make
// of a file.
#include <map>
#include <string>
#include <vector>

#include "PngTestImages.h"
#include "ui/UIGifDecoder.h"

namespace gif_test {

using png_test::Pixels;

inline void PutU16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

enum class Clear { kWhenFull, kNever, kEveryCode };

// LZW codes for colour indices below 2^minCodeSize, packed LSB first. When
// the table is full the encoder sends a clear code, or goes on with the full
// table (a decoder must then stop adding codes); kEveryCode sends a clear
// code before every code, so that the table never grows.
inline std::string LzwEncode(const std::vector<uint8_t>& indices, int minCodeSize, Clear clear = Clear::kWhenFull,
                             bool endCode = true) {
    const int clearCode = 1 << minCodeSize;
    std::string out;
    uint32_t acc = 0;
    int bits = 0, size = minCodeSize + 1, next = clearCode + 2;
    std::map<std::pair<int, uint8_t>, int> table;
    auto put = [&](int code) {
        acc |= uint32_t(code) << bits;
        bits += size;
        while (bits >= 8) {
            out += static_cast<char>(acc & 0xFF);
            acc >>= 8;
            bits -= 8;
        }
    };
    auto reset = [&] {
        put(clearCode);
        table.clear();
        size = minCodeSize + 1;
        next = clearCode + 2;
    };
    reset();
    int prefix = -1;
    for (uint8_t index : indices) {
        if (prefix < 0) {
            prefix = index;
            continue;
        }
        const auto found = table.find({prefix, index});
        if (found != table.end() && clear != Clear::kEveryCode) {
            prefix = found->second;
            continue;
        }
        put(prefix);
        if (clear == Clear::kEveryCode) {
            reset();
        } else if (next < 4096) {
            table[{prefix, index}] = next++;
            // The decoder adds its entry one code later: it widens then.
            if (next - 1 == (1 << size) && size < 12) ++size;
        } else if (clear == Clear::kWhenFull) {
            reset();
        }
        prefix = index;
    }
    if (prefix >= 0) put(prefix);
    if (endCode) put(clearCode + 1);
    if (bits > 0) out += static_cast<char>(acc & 0xFF);
    return out;
}

// Data sub-blocks of at most `piece` bytes, then the terminator.
inline std::string SubBlocks(const std::string& data, size_t piece = 255) {
    std::string out;
    for (size_t i = 0; i < data.size(); i += piece) {
        const std::string part = data.substr(i, piece);
        out += static_cast<char>(part.size());
        out += part;
    }
    return out + '\0';
}

// A colour table of `entries` colours (a power of two from 2 to 256).
inline std::string Palette(int entries, uint32_t seed) {
    std::string p;
    for (int i = 0; i < entries * 3; ++i) p += static_cast<char>((seed * 2654435761u + i * 97u) >> 13);
    return p;
}

inline int SizeBits(const std::string& palette) {
    int bits = 0;
    while ((2 << bits) * 3 < static_cast<int>(palette.size())) ++bits;
    return bits;
}

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;  // rows top-down
    std::string localPalette;      // empty: the global one
    bool interlaced = false;
    bool control = true;  // with a graphic control extension
    int transparent = -1;
    int disposal = 0;
    int delay = 0;
    int minCodeSize = 0;  // 0: the palette's bits, at least 2
    Clear clear = Clear::kWhenFull;
    std::string beforeImage;  // blocks between the graphic control and the image
};

struct Gif {
    int width = 0, height = 0;
    std::string globalPalette;
    int background = 0;
    std::string version = "GIF89a";
    std::string beforeFrames;  // blocks after the screen descriptor
    std::vector<Frame> frames;
};

inline std::string GraphicControl(const Frame& f) {
    std::string b("\x21\xF9\x04", 3);
    b += static_cast<char>((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0));
    PutU16(b, f.delay);
    b += static_cast<char>(f.transparent >= 0 ? f.transparent : 0);
    return b + '\0';
}

inline std::string ImageBlock(const Gif& gif, const Frame& f) {
    std::string b(1, '\x2C');
    PutU16(b, f.left);
    PutU16(b, f.top);
    PutU16(b, f.width);
    PutU16(b, f.height);
    const std::string& palette = f.localPalette.empty() ? gif.globalPalette : f.localPalette;
    b += static_cast<char>((f.localPalette.empty() ? 0 : 0x80 | SizeBits(f.localPalette)) | (f.interlaced ? 0x40 : 0));
    b += f.localPalette;
    const int codeSize = f.minCodeSize ? f.minCodeSize : std::max(2, SizeBits(palette) + 1);
    b += static_cast<char>(codeSize);
    std::vector<uint8_t> stored;  // in the order of the stored rows
    if (f.interlaced) {
        for (int pass : {0, 1, 2, 3}) {
            static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
            for (int y = kStart[pass]; y < f.height; y += kStep[pass])
                stored.insert(stored.end(), f.indices.begin() + y * f.width, f.indices.begin() + (y + 1) * f.width);
        }
    } else {
        stored = f.indices;
    }
    return b + SubBlocks(LzwEncode(stored, codeSize, f.clear));
}

inline std::string GifFile(const Gif& gif) {
    std::string s = gif.version;
    PutU16(s, gif.width);
    PutU16(s, gif.height);
    s += static_cast<char>(gif.globalPalette.empty() ? 0 : 0xF0 | SizeBits(gif.globalPalette));
    s += static_cast<char>(gif.background);
    s += '\0';
    s += gif.globalPalette + gif.beforeFrames;
    for (const Frame& f : gif.frames) s += (f.control ? GraphicControl(f) : "") + f.beforeImage + ImageBlock(gif, f);
    return s + '\x3B';
}

// Every frame of an image and their delays.
struct Frames {
    std::vector<Pixels> frames;
    std::vector<UINT> delays;
};

// Every frame as GDI+ composes it, read as the loader read GIF files before
// it had a decoder of its own.
inline Frames GdiplusFrames(const std::wstring& path) {
    png_test::StartGdiplus();
    Frames out;
    Gdiplus::Bitmap bmp(path.c_str());
    if (bmp.GetLastStatus() != Gdiplus::Ok) return out;
    GUID time = Gdiplus::FrameDimensionTime;
    const UINT count = bmp.GetFrameCount(&time);
    std::vector<UINT> delays(std::max<UINT>(count, 1), 100);
    const UINT propSize = bmp.GetPropertyItemSize(PropertyTagFrameDelay);
    std::vector<BYTE> prop(propSize + 1);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(prop.data());
    if (count > 1 && propSize && bmp.GetPropertyItem(PropertyTagFrameDelay, propSize, item) == Gdiplus::Ok) {
        for (UINT i = 0; i < count && i < item->length / 4; ++i) {
            const UINT d = static_cast<UINT*>(item->value)[i] * 10;
            delays[i] = d < 20 ? 100 : d;
        }
    }
    for (UINT f = 0; f < std::max<UINT>(count, 1); ++f) {
        if (count > 1) bmp.SelectActiveFrame(&time, f);
        Pixels px;
        px.width = static_cast<int>(bmp.GetWidth());
        px.height = static_cast<int>(bmp.GetHeight());
        Gdiplus::BitmapData data;
        Gdiplus::Rect r(0, 0, px.width, px.height);
        if (bmp.LockBits(&r, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) return Frames();
        for (int y = 0; y < px.height; ++y) {
            const auto* row = static_cast<const uint8_t*>(data.Scan0) + y * data.Stride;
            px.bgra.insert(px.bgra.end(), row, row + px.width * 4);
        }
        bmp.UnlockBits(&data);
        out.frames.push_back(std::move(px));
    }
    out.delays = delays;
    return out;
}

// Every frame the UI library's loader gives.
inline Frames LoaderFrames(const std::wstring& path, DWORD mask = 0) {
    Frames out;
    DuiLib::TImageInfo* info = DuiLib::CRenderEngine::LoadImage(path.c_str(), mask);
    if (!info) return out;
    for (HBITMAP h : info->frames) {
        DIBSECTION ds = {};
        Pixels px;
        if (GetObjectW(h, sizeof(ds), &ds) == sizeof(ds) && ds.dsBm.bmBits) {
            px.width = info->nX;
            px.height = info->nY;
            const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
            px.bgra.assign(bits, bits + static_cast<size_t>(px.width) * px.height * 4);
        }
        out.frames.push_back(std::move(px));
    }
    out.delays = info->frameDelays;
    DuiLib::CRenderEngine::FreeImage(info);
    return out;
}

// What the decoder makes of a file held in memory (empty when refused).
inline Frames DecoderFrames(const std::string& file) {
    DuiLib::TGifFrames gif;
    Frames out;
    DuiLib::CGifDecoder::Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), gif);
    for (auto& bgra : gif.frames) out.frames.push_back(Pixels{gif.width, gif.height, std::move(bgra)});
    out.delays.assign(gif.delays.begin(), gif.delays.end());
    return out;
}

// "" when equal, else the first frame that differs and how.
inline std::string Difference(const Frames& a, const Frames& b) {
    if (a.frames.size() != b.frames.size())
        return std::to_string(a.frames.size()) + " frames vs " + std::to_string(b.frames.size());
    for (size_t i = 0; i < a.frames.size(); ++i) {
        const std::string d = png_test::Difference(a.frames[i], b.frames[i]);
        if (!d.empty()) return "frame " + std::to_string(i) + ": " + d;
    }
    if (a.delays == b.delays) return "";
    std::string d = "delays";
    for (UINT ms : a.delays) d += " " + std::to_string(ms);
    d += " vs";
    for (UINT ms : b.delays) d += " " + std::to_string(ms);
    return d;
}

}  // namespace gif_test
