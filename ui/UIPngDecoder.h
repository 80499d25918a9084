#pragma once
// A PNG decoder for the skins' images: a file held in memory becomes a
// top-down 32-bit premultiplied BGRA pixel buffer (the layout of a 32-bit DIB
// section), as GDI+ gives it with PixelFormat32bppPARGB.
//
// It takes every colour type and bit depth of non-interlaced images, with
// tRNS transparency; ancillary chunks are ignored (no gamma). Interlaced
// images, unknown critical chunks and anything malformed (a length beyond the
// buffer, a bad CRC, a bad filter byte, inflated data of the wrong size, a
// palette index beyond the palette) are refused: the caller then uses its
// general decoder.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace DuiLib {

struct TPngPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;  // width * 4 bytes a row, rows top-down
};

struct PngInfo;  // what the chunks say; defined with the decoder

class CPngDecoder {
public:
    CPngDecoder();
    ~CPngDecoder();
    CPngDecoder(const CPngDecoder&) = delete;
    CPngDecoder& operator=(const CPngDecoder&) = delete;

    // The largest width or height taken, and the largest pixel count.
    static constexpr uint32_t kMaxSide = 16384;
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 23;

    static bool HasSignature(const uint8_t* data, size_t size);
    /// Decodes a whole PNG file; false (and `out` empty) when it is refused.
    static bool Decode(const uint8_t* data, size_t size, TPngPixels& out);

    /// Reads the chunks of a file (which must outlive the decoder): its
    /// header, palette and transparency. False when the file is refused.
    bool Open(const uint8_t* data, size_t size);
    int Width() const;
    int Height() const;
    /// Decodes the pixels into Width() * Height() * 4 bytes, rows top-down.
    /// False when the data is refused; the target then holds what was
    /// decoded so far.
    bool DecodeTo(uint8_t* bgra) const;

private:
    std::unique_ptr<PngInfo> m_info;
};

}  // namespace DuiLib
