/*
 * Decodes non-interlaced PNG images to premultiplied BGRA pixels, using zlib for inflating and
 * checksums. Open validates all chunks up to IEND and records the header, the palette, the
 * transparency and where the compressed data lies. DecodeTo then inflates one row at a time,
 * undoes its filter against the row above and converts it to pixels. The recorded data spans point
 * into the caller's buffer, so that buffer must stay alive and unchanged between Open and
 * DecodeTo. Anything malformed or unsupported ends in false rather than a partial success.
 */
#include "ui/UIPngDecoder.h"

#include <zlib.h>

#include <cstring>

namespace DuiLib {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Packs the four letters big-endian, matching what ReadU32 yields for the type bytes in the file,
// so types compare as plain integers.
constexpr uint32_t ChunkType(const char (&name)[5]) {
    return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) |
           (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
}
constexpr uint32_t kIHDR = ChunkType("IHDR");
constexpr uint32_t kPLTE = ChunkType("PLTE");
constexpr uint32_t kTRNS = ChunkType("tRNS");
constexpr uint32_t kIDAT = ChunkType("IDAT");
constexpr uint32_t kIEND = ChunkType("IEND");

enum ColorType : uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

uint32_t ReadU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

}  // namespace

// What the chunks say about the image, and where its compressed data lies.
struct PngInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t depth = 0;
    uint8_t colorType = 0;
    int channels = 0;
    // Palette entries as premultiplied BGRA pixels.
    uint32_t palette[256] = {};
    int paletteSize = 0;
    bool hasPalette = false;
    bool hasTransparency = false;
    uint16_t key[3] = {};  // the transparent grey or RGB sample
    struct Span {
        const uint8_t* data;
        uint32_t length;
    };
    std::vector<Span> idat;

    // Rounds up to whole bytes, as each row starts on a byte boundary: 10 pixels of 1 bit give (10
    // + 7) / 8 = 2. The 64-bit product keeps wide rows from overflowing.
    uint64_t RowBytes() const { return (uint64_t(width) * channels * depth + 7) / 8; }
    // Never below 1: 1-bit grey gives 1, so its filters work on neighbouring bytes, while 16-bit
    // RGB gives 6.
    size_t PixelBytes() const { return static_cast<size_t>(channels * depth + 7) / 8; }  // filter distance
};

namespace {

// Adding 127 rounds to nearest: 200 at alpha 128 is (25600 + 127) / 255 = 100. Stored
// little-endian, the result lies in memory as B, G, R, A.
uint32_t Premultiplied(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a != 255) {
        r = (r * a + 127) / 255;
        g = (g * a + 127) / 255;
        b = (b * a + 127) / 255;
    }
    return (a << 24) | (r << 16) | (g << 8) | b;
}

bool ValidDepth(uint8_t colorType, uint8_t depth) {
    switch (colorType) {
    case kGrey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kPalette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case kRgb:
    case kGreyAlpha:
    case kRgba: return depth == 8 || depth == 16;
    default: return false;
    }
}

int Channels(uint8_t colorType) {
    switch (colorType) {
    case kRgb: return 3;
    case kGreyAlpha: return 2;
    case kRgba: return 4;
    // Grey and palette images. Unknown types never get here, since ReadHeader checks ValidDepth
    // first.
    default: return 1;
    }
}

bool ReadHeader(const uint8_t* p, uint32_t length, PngInfo& info) {
    if (length != 13) return false;
    info.width = ReadU32(p);
    info.height = ReadU32(p + 4);
    info.depth = p[8];
    info.colorType = p[9];
    const uint8_t compression = p[10], filter = p[11], interlace = p[12];
    // The product is taken in 64 bits so that it cannot wrap below the pixel limit.
    if (info.width == 0 || info.height == 0 || info.width > CPngDecoder::kMaxSide ||
        info.height > CPngDecoder::kMaxSide || uint64_t(info.width) * info.height > CPngDecoder::kMaxPixels)
        return false;
    if (!ValidDepth(info.colorType, info.depth) || compression != 0 || filter != 0) return false;
    if (interlace != 0) return false;  // Adam7: left to the general decoder
    info.channels = Channels(info.colorType);
    return true;
}

bool ReadPalette(const uint8_t* p, uint32_t length, PngInfo& info) {
    // Colour types must be known by now, which holds because ReadChunks insists on IHDR first. A
    // second palette is refused.
    if (info.hasPalette || info.colorType == kGrey || info.colorType == kGreyAlpha) return false;
    if (length == 0 || length % 3 != 0 || length / 3 > 256) return false;
    info.hasPalette = true;
    if (info.colorType != kPalette) return true;  // a suggestion for true-colour images: unused
    info.paletteSize = static_cast<int>(length / 3);
    // No more entries than the depth can address: at depth 4 at most 16.
    if (info.paletteSize > (1 << info.depth)) return false;
    for (int i = 0; i < info.paletteSize; ++i)
        info.palette[i] = Premultiplied(p[3 * i], p[3 * i + 1], p[3 * i + 2], 255);
    return true;
}

bool ReadTransparency(const uint8_t* p, uint32_t length, PngInfo& info) {
    // Refusing a second chunk also keeps palette entries from being multiplied by alpha twice.
    if (info.hasTransparency) return false;
    info.hasTransparency = true;
    switch (info.colorType) {
    case kGrey:
        if (length != 2) return false;
        info.key[0] = ReadU16(p);
        return true;
    case kRgb:
        if (length != 6) return false;
        for (int i = 0; i < 3; ++i) info.key[i] = ReadU16(p + 2 * i);
        return true;
    case kPalette:
        // The list may be shorter than the palette; entries beyond it stay opaque.
        if (!info.hasPalette || length > uint32_t(info.paletteSize)) return false;
        for (uint32_t i = 0; i < length; ++i) {
            // Entries are still opaque here, so unpacking them gives back the original colours
            // before the real alpha is applied.
            const uint32_t c = info.palette[i];
            info.palette[i] = Premultiplied((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, p[i]);
        }
        return true;
    default:
        return false;  // the image has an alpha channel of its own
    }
}

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Walks the chunks after the signature: every length within the buffer, every
// CRC right, IHDR first, PLTE and tRNS before the data, the IDAT chunks in one
// run, IEND last.
bool ReadChunks(const uint8_t* data, size_t size, PngInfo& info) {
    size_t pos = sizeof(kSignature);
    bool first = true, idatEnded = false;
    // 12 bytes is the smallest chunk: length, type and CRC at 4 each, with no body. The
    // subtraction cannot wrap, because Open has checked that the signature fits.
    while (size - pos >= 12) {
        const uint32_t length = ReadU32(data + pos);
        // Compares against what remains instead of adding to pos, so a huge length cannot overflow
        // the test.
        if (length > 0x7FFFFFFFu || length > size - pos - 12) return false;
        const uint8_t* typeBytes = data + pos + 4;
        const uint8_t* body = typeBytes + 4;
        const uint32_t type = ReadU32(typeBytes);
        if (!IsLetter(typeBytes[0]) || !IsLetter(typeBytes[1]) || !IsLetter(typeBytes[2]) || !IsLetter(typeBytes[3]))
            return false;
        // The CRC covers the type and the body but not the length field, hence length + 4 from the
        // type bytes. It is checked before the body is interpreted.
        if (crc32(crc32(0, nullptr, 0), typeBytes, length + 4) != ReadU32(body + length)) return false;
        pos += size_t(length) + 12;
        // Rejects both a file that does not start with IHDR and a second IHDR later on.
        if (first != (type == kIHDR)) return false;
        first = false;
        // Any other chunk after the first IDAT closes the run, and a further IDAT then fails.
        if (!info.idat.empty() && type != kIDAT) idatEnded = true;

        bool ok = true;
        if (type == kIHDR) ok = ReadHeader(body, length, info);
        else if (type == kPLTE) ok = info.idat.empty() && !info.hasTransparency && ReadPalette(body, length, info);
        else if (type == kTRNS) ok = info.idat.empty() && ReadTransparency(body, length, info);
        else if (type == kIDAT) {
            ok = !idatEnded;
            // Empty chunks add nothing, but a leading one is recorded so that idat is no longer
            // empty and the order checks know the data has begun.
            if (length > 0) info.idat.push_back({body, length});
            else if (info.idat.empty()) info.idat.push_back({body, 0});
        } else if (type == kIEND) {
            // Ends the walk, so bytes after IEND are not looked at. A palette image without a
            // palette fails here.
            return length == 0 && !info.idat.empty() && (info.colorType != kPalette || info.hasPalette);
        } else if (!(typeBytes[0] & 0x20)) {
            ok = false;  // a critical chunk this decoder does not know
        }
        if (!ok) return false;
    }
    return false;  // no IEND
}

// Inflates the IDAT data a row at a time: the rows must fill the data exactly.
class RowInflater {
public:
    explicit RowInflater(const PngInfo& info) : m_info(info) { m_ok = inflateInit(&m_zs) == Z_OK; }
    ~RowInflater() {
        if (m_ok) inflateEnd(&m_zs);
    }
    // A zlib stream's internal state is tied to its z_stream, and a copy would also end it twice.
    RowInflater(const RowInflater&) = delete;
    RowInflater& operator=(const RowInflater&) = delete;

    // Exactly `length` bytes, else false (data short or bad).
    bool Fill(uint8_t* target, size_t length) {
        m_zs.next_out = target;
        m_zs.avail_out = static_cast<uInt>(length);
        while (m_zs.avail_out > 0)
            if (!Step()) return false;
        return true;
    }
    // True when the data ends here, with nothing left over.
    bool AtEnd() {
        // One spare byte of room: any output landing in it means there is more data than the image
        // needs. Running on to the stream end also lets zlib verify its checksum.
        uint8_t extra = 0;
        m_zs.next_out = &extra;
        m_zs.avail_out = 1;
        while (m_ret != Z_STREAM_END && m_zs.avail_out > 0)
            if (!Step()) return false;
        return m_ret == Z_STREAM_END && m_zs.avail_out > 0;
    }

private:
    // Does one thing per call, either moving to the next span or inflating, and the callers loop
    // until they have enough. This way a row may straddle several IDAT chunks.
    bool Step() {
        if (!m_ok || m_ret == Z_STREAM_END) return false;  // no more data
        if (m_zs.avail_in == 0 && m_next < m_info.idat.size()) {
            m_zs.next_in = const_cast<Bytef*>(m_info.idat[m_next].data);
            m_zs.avail_in = m_info.idat[m_next++].length;
            return true;
        }
        // Without input left zlib may still hold output; Z_BUF_ERROR when not.
        m_ret = inflate(&m_zs, Z_NO_FLUSH);
        return m_ret == Z_OK || m_ret == Z_STREAM_END;
    }

    const PngInfo& m_info;
    z_stream m_zs = {};
    bool m_ok = false;
    int m_ret = Z_OK;
    size_t m_next = 0;  // the next IDAT chunk
};

// Picks the neighbour closest to left + above - upper left, with ties going to a, then b. For a =
// 50, b = 60, c = 52 the estimate is 58, the distances are 8, 2 and 6, and b wins.
uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
    const int p = int(a) + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Undoes the filter of one row in place; `prior` is the row above (already
// unfiltered) or null for the first row.
bool Unfilter(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t length, size_t bpp) {
    switch (filter) {
    case 0: return true;
    case 1:
        // Runs left to right because row[i - bpp] must already be unfiltered. The first pixel has
        // no left neighbour, which counts as zero, so it is unchanged. The cast gives the wrap
        // modulo 256 that the filters rely on.
        for (size_t i = bpp; i < length; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
        return true;
    case 2:
        // The row above the first one counts as zero, which leaves the row as it is.
        if (prior)
            for (size_t i = 0; i < length; ++i) row[i] = uint8_t(row[i] + prior[i]);
        return true;
    case 3:
        for (size_t i = 0; i < length; ++i) {
            const unsigned left = i >= bpp ? row[i - bpp] : 0, up = prior ? prior[i] : 0;
            // The sum is formed in unsigned, so its ninth bit survives the halving: 200 and 100
            // give 150.
            row[i] = uint8_t(row[i] + ((left + up) >> 1));
        }
        return true;
    case 4:
        for (size_t i = 0; i < length; ++i) {
            const uint8_t left = i >= bpp ? row[i - bpp] : 0, up = prior ? prior[i] : 0;
            const uint8_t upLeft = (prior && i >= bpp) ? prior[i - bpp] : 0;
            row[i] = uint8_t(row[i] + Paeth(left, up, upLeft));
        }
        return true;
    default:
        // An unknown filter number means corrupt data and fails the whole decode.
        return false;
    }
}

// One sample of a row at its own depth.
uint32_t Sample(const uint8_t* row, size_t index, uint8_t depth) {
    switch (depth) {
    case 8: return row[index];
    case 16: return ReadU16(row + 2 * index);
    default: {
        const size_t bit = index * depth;
        // Samples are packed from the high bit down. At depth 2, index 5 starts at bit 10, which
        // is byte 1 with a shift of 8 - 2 - 2 = 4.
        const unsigned shift = 8 - depth - unsigned(bit % 8);
        return (row[bit / 8] >> shift) & ((1u << depth) - 1);
    }
    }
}

// A sample scaled to 8 bits: low depths are stretched, 16 bits keep the high
// byte (as GDI+ reduces them).
uint32_t Sample8(const uint8_t* row, size_t index, uint8_t depth) {
    switch (depth) {
    case 8: return row[index];
    case 16: return row[2 * index];
    // The factors map the largest sample to 255: 1 * 255, 3 * 85 and 15 * 17.
    case 1: return Sample(row, index, depth) * 255;
    case 2: return Sample(row, index, depth) * 85;
    default: return Sample(row, index, depth) * 17;
    }
}

bool ConvertRow(const PngInfo& info, const uint8_t* row, uint32_t* out) {
    const uint8_t d = info.depth;
    const uint32_t w = info.width;
    switch (info.colorType) {
    case kGrey:
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t v = Sample8(row, x, d);
            // Compared at the full depth, not on the reduced value: 16-bit greys 0x1234 and 0x1235
            // look alike in 8 bits, but only one may be the key.
            const bool clear = info.hasTransparency && Sample(row, x, d) == info.key[0];
            out[x] = clear ? 0 : Premultiplied(v, v, v, 255);
        }
        return true;
    case kRgb:
        for (uint32_t x = 0; x < w; ++x) {
            // Index of the pixel's first sample, not a byte offset; Sample and Sample8 turn it
            // into bytes for the depth.
            const size_t s = 3 * size_t(x);
            const bool clear = info.hasTransparency && Sample(row, s, d) == info.key[0] &&
                               Sample(row, s + 1, d) == info.key[1] && Sample(row, s + 2, d) == info.key[2];
            out[x] = clear ? 0 : Premultiplied(Sample8(row, s, d), Sample8(row, s + 1, d), Sample8(row, s + 2, d), 255);
        }
        return true;
    case kPalette:
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t i = Sample(row, x, d);
            // An index past the palette is an error, not a blank pixel. Since palette entries
            // already include their alpha, the copy below is enough.
            if (i >= uint32_t(info.paletteSize)) return false;
            out[x] = info.palette[i];
        }
        return true;
    case kGreyAlpha:
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t v = Sample8(row, 2 * size_t(x), d);
            out[x] = Premultiplied(v, v, v, Sample8(row, 2 * size_t(x) + 1, d));
        }
        return true;
    case kRgba:
        for (uint32_t x = 0; x < w; ++x) {
            const size_t s = 4 * size_t(x);
            out[x] = Premultiplied(Sample8(row, s, d), Sample8(row, s + 1, d), Sample8(row, s + 2, d),
                                   Sample8(row, s + 3, d));
        }
        return true;
    default:
        return false;
    }
}

}  // namespace

CPngDecoder::CPngDecoder() = default;
CPngDecoder::~CPngDecoder() = default;

bool CPngDecoder::HasSignature(const uint8_t* data, size_t size) {
    return data && size >= sizeof(kSignature) && memcmp(data, kSignature, sizeof(kSignature)) == 0;
}

// m_info exists only after the whole file has passed, and the other methods use it to tell whether
// an image is open. A failed call also drops the image opened before.
bool CPngDecoder::Open(const uint8_t* data, size_t size) {
    m_info = std::make_unique<PngInfo>();
    if (HasSignature(data, size) && ReadChunks(data, size, *m_info)) return true;
    m_info.reset();
    return false;
}

int CPngDecoder::Width() const { return m_info ? static_cast<int>(m_info->width) : 0; }
int CPngDecoder::Height() const { return m_info ? static_cast<int>(m_info->height) : 0; }

// The target must hold width * height * 4 bytes; no size is passed to check it. On failure the
// rows decoded so far have already been written. Each call inflates from the start, so it can be
// repeated.
bool CPngDecoder::DecodeTo(uint8_t* bgra) const {
    if (!m_info) return false;
    const PngInfo& info = *m_info;
    // Each row is preceded by one byte naming its filter, hence the extra byte in the stride.
    const size_t rowBytes = static_cast<size_t>(info.RowBytes()), stride = rowBytes + 1;
    std::vector<uint8_t> rows(2 * stride);  // this row and the one above
    uint8_t* line = rows.data();
    uint8_t* prior = nullptr;
    RowInflater inflater(info);
    for (uint32_t y = 0; y < info.height; ++y) {
        if (!inflater.Fill(line, stride)) return false;
        // Skips the filter byte in both rows; without that shift every neighbour would be off by
        // one.
        if (!Unfilter(line[0], line + 1, prior ? prior + 1 : nullptr, rowBytes, info.PixelBytes())) return false;
        if (!ConvertRow(info, line + 1, reinterpret_cast<uint32_t*>(bgra) + size_t(y) * info.width)) return false;
        // The finished row becomes the one above, and the other half of the buffer takes the next
        // row, so no row is copied.
        prior = line;
        line = line == rows.data() ? rows.data() + stride : rows.data();
    }
    // Surplus or unfinished data fails the image even though all rows have been written.
    return inflater.AtEnd();
}

bool CPngDecoder::Decode(const uint8_t* data, size_t size, TPngPixels& out) {
    // Cleared first and filled only after success, so a failed decode leaves the caller an empty
    // result.
    out = TPngPixels();
    CPngDecoder decoder;
    if (!decoder.Open(data, size)) return false;
    std::vector<uint8_t> bgra(size_t(decoder.Width()) * decoder.Height() * 4);
    if (!decoder.DecodeTo(bgra.data())) return false;
    out.width = decoder.Width();
    out.height = decoder.Height();
    out.bgra = std::move(bgra);
    return true;
}

}  // namespace DuiLib
