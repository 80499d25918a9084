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
#include <vector>

namespace DuiLib {

struct TPngPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;  // width * 4 bytes a row, rows top-down
};

class CPngDecoder {
public:
    // The largest width or height taken, and the largest pixel count.
    static constexpr uint32_t kMaxSide = 16384;
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 23;

    static bool HasSignature(const uint8_t* data, size_t size);
    /// Decodes a whole PNG file; false (and `out` empty) when it is refused.
    static bool Decode(const uint8_t* data, size_t size, TPngPixels& out);
};

}  // namespace DuiLib
