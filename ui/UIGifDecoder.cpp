/*
 * Turns GIF bytes into composited frames in two stages. Open walks the blocks with Reader and
 * notes in GifInfo where each image's palette and data lie, as pointers and offsets into the
 * caller's buffer rather than copies. NextFrame then expands one image with LzwDecoder and draws
 * it on the canvas in GifInfo, after undoing the previous frame as its disposal asks. That canvas
 * carries over between calls, so frames can only be produced in order. The static Decode runs both
 * stages and hands over a result only when every frame succeeded.
 */
#include "ui/UIGifDecoder.h"

#include <algorithm>
#include <cstring>

namespace DuiLib {

namespace {

constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kExtensionIntroducer = 0x21;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;

enum Disposal : uint8_t { kUnspecified = 0, kKeep = 1, kRestoreBackground = 2, kRestorePrevious = 3 };

// Low byte first, put together bytewise so that p needs no alignment: 2C 01 gives 0x012C, 300.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// One image of the file: where it lies on the screen and where its parts are.
struct GifFrame {
    uint16_t left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    // Points into the file's buffer, at the image's own table or the global one.
    const uint8_t* palette = nullptr;  // RGB triples
    int paletteSize = 0;
    int transparent = -1;  // the transparent index, -1: none
    uint8_t disposal = kUnspecified;
    uint16_t delay = 0;  // hundredths of a second
    uint8_t minCodeSize = 0;
    size_t dataStart = 0;  // the first data sub-block
};

struct GifInfo {
    const uint8_t* data = nullptr;
    size_t size = 0;
    uint16_t width = 0, height = 0;
    const uint8_t* globalPalette = nullptr;
    int globalPaletteSize = 0;
    std::vector<GifFrame> frames;
    // Composition: the canvas, and what a frame restoring to the previous
    // state puts back.
    size_t next = 0;
    // One 0xAARRGGBB value per screen pixel, row by row; 0 is fully transparent.
    std::vector<uint32_t> canvas;
    std::vector<uint32_t> saved;
};

namespace {

// Reads the file's bytes in order; every read is checked against the end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    // Written as a subtraction because m_pos never passes m_size, whereas m_pos + n could wrap for
    // a large n.
    bool Has(size_t n) const { return m_size - m_pos >= n; }
    const uint8_t* Take(size_t n) {
        if (!Has(n)) return nullptr;
        const uint8_t* p = m_data + m_pos;
        m_pos += n;
        return p;
    }
    bool Byte(uint8_t& b) {
        const uint8_t* p = Take(1);
        if (p) b = *p;
        return p != nullptr;
    }
    // Skips data sub-blocks up to and including their terminator.
    bool SkipSubBlocks() {
        uint8_t length = 0;
        do {
            // The terminator is a sub-block of length 0: Take(0) succeeds without moving, and the
            // loop then ends.
            if (!Byte(length) || !Take(length)) return false;
        } while (length != 0);
        return true;
    }
    size_t Position() const { return m_pos; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// A colour table after a packed byte whose bit 7 announces it.
bool ReadPalette(Reader& in, uint8_t packed, const uint8_t*& palette, int& size) {
    // Without a table, palette and size keep what the caller put there. ReadImage relies on this
    // to fall back on the global table.
    if (!(packed & 0x80)) return true;
    // The low three bits give the size as a power of two: 0 means 2 colours, 7 means 256, which
    // take 768 bytes.
    size = 2 << (packed & 0x07);
    palette = in.Take(size_t(size) * 3);
    return palette != nullptr;
}

bool ReadGraphicControl(Reader& in, GifFrame& pending) {
    uint8_t length = 0;
    // Four bytes are read below: flags, a two-byte delay and the transparent index. A longer block
    // is accepted and its extra bytes are passed over.
    if (!in.Byte(length) || length < 4) return false;
    const uint8_t* p = in.Take(length);
    if (!p) return false;
    pending.disposal = (p[0] >> 2) & 0x07;
    pending.delay = ReadU16(p + 1);
    pending.transparent = (p[0] & 0x01) ? p[3] : -1;
    // Consumes the terminator too, leaving the reader at the next block.
    return in.SkipSubBlocks();
}

CGifDecoder::Result ReadImage(Reader& in, const GifInfo& info, GifFrame frame, std::vector<GifFrame>& frames) {
    using Result = CGifDecoder::Result;
    const uint8_t* d = in.Take(9);
    if (!d) return Result::kRefused;
    frame.left = ReadU16(d);
    frame.top = ReadU16(d + 2);
    frame.width = ReadU16(d + 4);
    frame.height = ReadU16(d + 6);
    frame.interlaced = (d[8] & 0x40) != 0;
    frame.palette = info.globalPalette;
    frame.paletteSize = info.globalPaletteSize;
    if (!ReadPalette(in, d[8], frame.palette, frame.paletteSize)) return Result::kRefused;
    // Tested before the geometry, so an image with no table at all is dropped even if its
    // rectangle would have been refused.
    if (!frame.palette) return Result::kDropped;
    // The uint16_t values are added as int, so the sums cannot wrap. DrawFrame and FillRect index
    // the canvas without further checks on the strength of this test.
    if (frame.width == 0 || frame.height == 0 || frame.left + frame.width > info.width ||
        frame.top + frame.height > info.height)
        return Result::kRefused;
    // At most 8, so that every root index fits the uint8_t suffix table.
    if (!in.Byte(frame.minCodeSize) || frame.minCodeSize < 2 || frame.minCodeSize > 8) return Result::kRefused;
    frame.dataStart = in.Position();
    frames.push_back(frame);
    // Walking the data here proves that all its sub-blocks lie inside the buffer, which ImageData
    // depends on later.
    return in.SkipSubBlocks() ? Result::kDecoded : Result::kRefused;
}

CGifDecoder::Result ReadBlocks(const uint8_t* data, size_t size, GifInfo& info) {
    using Result = CGifDecoder::Result;
    Reader in(data, size);
    // Six bytes of signature, then the seven of the screen descriptor: width at 6, height at 8,
    // flags at 10.
    const uint8_t* screen = in.Take(13);
    if (!screen) return Result::kRefused;
    info.data = data;
    info.size = size;
    info.width = ReadU16(screen + 6);
    info.height = ReadU16(screen + 8);
    // 64 bits wide, as 65535 x 65535 would overflow an int.
    const uint64_t pixels = uint64_t(info.width) * info.height;
    if (pixels == 0) return Result::kRefused;
    if (pixels > CGifDecoder::kMaxPixels) return Result::kDropped;
    if (!ReadPalette(in, screen[10], info.globalPalette, info.globalPaletteSize)) return Result::kRefused;

    GifFrame pending;  // what a graphic control extension says of the next image
    for (;;) {
        uint8_t block = 0, label = 0;
        if (!in.Byte(block)) return Result::kRefused;
        if (block == kTrailer) break;
        if (block == kImageSeparator) {
            // Counts the image about to be read, before anything is stored for it. A screen of
            // 2048 x 4096 is 2^23 pixels, so four frames reach kMaxTotalPixels exactly and a fifth
            // drops the file.
            if (info.frames.size() == CGifDecoder::kMaxFrames ||
                (info.frames.size() + 1) * pixels > CGifDecoder::kMaxTotalPixels)
                return Result::kDropped;
            const Result image = ReadImage(in, info, pending, info.frames);
            if (image != Result::kDecoded) return image;
            // A graphic control applies to one image only; the next starts again with no
            // transparency and no delay.
            pending = GifFrame();
        } else if (block != kExtensionIntroducer || !in.Byte(label) ||
                   !(label == kGraphicControlLabel ? ReadGraphicControl(in, pending) : in.SkipSubBlocks())) {
            return Result::kRefused;
        }
    }
    return info.frames.empty() ? Result::kRefused : Result::kDecoded;
}

// The data sub-blocks of an image as one run of bytes.
std::vector<uint8_t> ImageData(const GifInfo& info, const GifFrame& frame) {
    std::vector<uint8_t> bytes;
    size_t pos = frame.dataStart;
    while (pos < info.size && info.data[pos] != 0) {
        const size_t length = info.data[pos];
        // Needs no bounds check, as ReadImage has already walked these sub-blocks to their
        // terminator.
        bytes.insert(bytes.end(), info.data + pos + 1, info.data + pos + 1 + length);
        pos += length + 1;
    }
    return bytes;
}

// Expands LZW codes into `count` colour indices. The data may end early
// (refused) or run on after the last pixel (ignored, as after an end code).
class LzwDecoder {
public:
    // The root strings, one index each, are set up once. They outlast every Reset because Add
    // writes only from m_clear + 2 upwards.
    explicit LzwDecoder(int minCodeSize) : m_clear(1 << minCodeSize), m_minCodeSize(minCodeSize) {
        for (int i = 0; i < m_clear; ++i) {
            m_suffix[i] = m_first[i] = static_cast<uint8_t>(i);
            m_length[i] = 1;
        }
        Reset();
    }

    bool Decode(const std::vector<uint8_t>& data, uint8_t* out, size_t count) {
        size_t filled = 0, bitPos = 0;
        const size_t bits = data.size() * 8;
        while (filled < count) {
            if (bitPos + m_codeSize > bits) return false;
            const int code = ReadCode(data, bitPos);
            bitPos += m_codeSize;
            if (code == m_clear) {
                Reset();
                continue;
            }
            if (code == m_clear + 1) return false;  // ends before the image is whole
            // The first code after a clear must be a root, and it adds no table entry because
            // there is no previous string to extend.
            if (m_prev < 0) {
                if (code >= m_clear) return false;  // no string to build on
                out[filled++] = static_cast<uint8_t>(code);
                m_prev = code;
                continue;
            }
            int emitted = code;
            if (code > m_next || (code == m_next && m_next == kTableSize)) return false;
            // The code may name the entry this very step creates. With a minimum size of 2, codes
            // 4 (clear), 1, 6 do so: 6 equals m_next, becomes string 1 plus its first index, and
            // the output is 1 1 1.
            if (code == m_next) {
                Add(m_prev, m_first[m_prev]);  // the string just added: prev + its own first index
            } else if (m_next < kTableSize) {
                // A full table stops growing, but its codes stay valid until the next clear.
                Add(m_prev, m_first[code]);
            }
            filled += Emit(emitted, out + filled, count - filled);
            m_prev = code;
        }
        return true;
    }

private:
    void Reset() {
        // One bit more than the roots need, making room for the clear and end codes, which take
        // the first two numbers after the roots.
        m_codeSize = m_minCodeSize + 1;
        m_next = m_clear + 2;
        m_prev = -1;
    }
    int ReadCode(const std::vector<uint8_t>& data, size_t bitPos) const {
        uint32_t v = 0;
        const size_t byte = bitPos / 8;
        // Three bytes suffice: a code starts at most 7 bits into its byte and has at most 12 bits,
        // 19 in all.
        for (size_t i = 0; i < 3 && byte + i < data.size(); ++i) v |= uint32_t(data[byte + i]) << (8 * i);
        return static_cast<int>((v >> (bitPos % 8)) & ((1u << m_codeSize) - 1));
    }
    void Add(int prefix, uint8_t suffix) {
        m_prefix[m_next] = static_cast<uint16_t>(prefix);
        m_suffix[m_next] = suffix;
        m_first[m_next] = m_first[prefix];
        m_length[m_next] = static_cast<uint16_t>(m_length[prefix] + 1);
        // Codes widen as soon as the next free number needs another bit. With a minimum size of 2,
        // entries 6 and 7 are added at 3 bits; m_next is then 8 and reading goes on with 4.
        if (++m_next == (1 << m_codeSize) && m_codeSize < kMaxCodeBits) ++m_codeSize;
    }
    // Writes the string of `code` (cut to `room` indices); returns how many.
    size_t Emit(int code, uint8_t* out, size_t room) {
        const size_t length = m_length[code];
        // The chain runs from the last index to the first, so the surplus is dropped first: length
        // 5 with room for 3 steps back twice.
        for (size_t i = length; i > room; --i) code = m_prefix[code];  // a tail beyond the image
        const size_t n = std::min(length, room);
        for (size_t i = n; i > 0; --i) {
            out[i - 1] = m_suffix[code];
            code = m_prefix[code];
        }
        return n;
    }

    const int m_clear;
    const int m_minCodeSize;
    int m_codeSize = 0;
    int m_next = 0;
    int m_prev = -1;
    uint16_t m_prefix[kTableSize] = {};
    uint8_t m_suffix[kTableSize] = {};
    uint8_t m_first[kTableSize] = {};
    uint16_t m_length[kTableSize] = {};
};

// The rows of an interlaced image in the order they are stored.
std::vector<uint16_t> RowOrder(const GifFrame& frame) {
    std::vector<uint16_t> rows;
    rows.reserve(frame.height);
    if (!frame.interlaced) {
        for (int y = 0; y < frame.height; ++y) rows.push_back(static_cast<uint16_t>(y));
        return rows;
    }
    // First row and step of each pass; 8 rows are stored as 0, 4, 2, 6, 1, 3, 5, 7.
    static const int kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (const auto& pass : kPasses)
        for (int y = pass[0]; y < frame.height; y += pass[1]) rows.push_back(static_cast<uint16_t>(y));
    return rows;
}

// Stored little-endian, this lies in memory as B, G, R, A. With alpha at 255 the premultiplied
// colour equals the plain one.
uint32_t Opaque(const uint8_t* rgb) { return 0xFF000000u | (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2]; }

// Decodes a frame's indices and draws them on the canvas; transparent pixels
// leave the canvas as it is.
bool DrawFrame(const GifInfo& info, const GifFrame& frame, std::vector<uint32_t>& canvas) {
    const size_t count = size_t(frame.width) * frame.height;
    std::vector<uint8_t> indices(count);
    // On the heap because the tables take about 24 KB.
    auto lzw = std::make_unique<LzwDecoder>(frame.minCodeSize);
    if (!lzw->Decode(ImageData(info, frame), indices.data(), count)) return false;
    const std::vector<uint16_t> rows = RowOrder(frame);
    for (size_t r = 0; r < rows.size(); ++r) {
        const uint8_t* row = indices.data() + r * frame.width;
        uint32_t* target = canvas.data() + size_t(frame.top + rows[r]) * info.width + frame.left;
        for (int x = 0; x < frame.width; ++x) {
            // Comes before the palette check, so a transparent index beyond the colour table is
            // still accepted. The value -1 matches no index.
            if (row[x] == frame.transparent) continue;
            if (row[x] >= frame.paletteSize) return false;
            target[x] = Opaque(frame.palette + 3 * row[x]);
        }
    }
    return true;
}

void FillRect(GifInfo& info, const GifFrame& frame, uint32_t colour) {
    for (int y = 0; y < frame.height; ++y) {
        uint32_t* row = info.canvas.data() + size_t(frame.top + y) * info.width + frame.left;
        std::fill(row, row + frame.width, colour);
    }
}

// What a frame leaves when the next one is drawn.
void Dispose(GifInfo& info, const GifFrame& frame) {
    // Clears to transparent, not to a background colour from the file. Disposal values other than
    // these two leave the canvas alone.
    if (frame.disposal == kRestoreBackground) FillRect(info, frame, 0);
    else if (frame.disposal == kRestorePrevious) info.canvas = info.saved;
}

}  // namespace

CGifDecoder::CGifDecoder() = default;
CGifDecoder::~CGifDecoder() = default;

bool CGifDecoder::HasSignature(const uint8_t* data, size_t size) {
    return data && size >= 6 && (memcmp(data, "GIF87a", 6) == 0 || memcmp(data, "GIF89a", 6) == 0);
}

CGifDecoder::Result CGifDecoder::Open(const uint8_t* data, size_t size) {
    // A fresh GifInfo makes reopening start at the first frame. It is kept only on success, so
    // after a failure the accessors return 0 and NextFrame returns false.
    m_info = std::make_unique<GifInfo>();
    const Result result = HasSignature(data, size) ? ReadBlocks(data, size, *m_info) : Result::kRefused;
    if (result == Result::kDecoded) m_info->canvas.assign(size_t(m_info->width) * m_info->height, 0);
    else m_info.reset();
    return result;
}

int CGifDecoder::Width() const { return m_info ? m_info->width : 0; }
int CGifDecoder::Height() const { return m_info ? m_info->height : 0; }
size_t CGifDecoder::FrameCount() const { return m_info ? m_info->frames.size() : 0; }

unsigned CGifDecoder::FrameDelay(size_t frame) const {
    if (!m_info || frame >= m_info->frames.size() || m_info->frames.size() == 1) return kDefaultDelayMs;
    // Hundredths of a second to milliseconds: 5 gives 50, while 1 gives 10, which is under 20 and
    // becomes 100.
    const unsigned ms = m_info->frames[frame].delay * 10u;
    return ms < 20 ? kDefaultDelayMs : ms;
}

bool CGifDecoder::NextFrame(uint8_t* bgra) {
    if (!m_info || m_info->next >= m_info->frames.size()) return false;
    GifInfo& info = *m_info;
    const GifFrame& frame = info.frames[info.next];
    // The order matters: the previous frame is undone first, then the canvas is saved for a frame
    // that will itself be undone, and only then is that frame drawn.
    if (info.next > 0) Dispose(info, info.frames[info.next - 1]);
    if (frame.disposal == kRestorePrevious) info.saved = info.canvas;
    ++info.next;
    // A failure can leave the canvas half drawn with `next` already advanced, so the callers give
    // up the whole image rather than go on.
    if (!DrawFrame(info, frame, info.canvas)) return false;
    memcpy(bgra, info.canvas.data(), info.canvas.size() * 4);
    return true;
}

CGifDecoder::Result CGifDecoder::Decode(const uint8_t* data, size_t size, TGifFrames& out) {
    out = TGifFrames();
    CGifDecoder decoder;
    const Result result = decoder.Open(data, size);
    if (result != Result::kDecoded) return result;
    // Built apart from `out`, so that a bad later frame leaves the caller with nothing rather than
    // the frames before it.
    TGifFrames frames;
    frames.width = decoder.Width();
    frames.height = decoder.Height();
    for (size_t f = 0; f < decoder.FrameCount(); ++f) {
        frames.frames.emplace_back(size_t(frames.width) * frames.height * 4);
        if (!decoder.NextFrame(frames.frames.back().data())) return Result::kRefused;
        frames.delays.push_back(decoder.FrameDelay(f));
    }
    out = std::move(frames);
    return Result::kDecoded;
}

}  // namespace DuiLib
