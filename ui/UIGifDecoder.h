#pragma once
// A GIF decoder for the skins' images: a file held in memory becomes its
// frames, each composited on the logical screen as an animation shows it, as
// top-down 32-bit premultiplied BGRA pixel buffers (the layout of a 32-bit DIB
// section), as GDI+ gives them with PixelFormat32bppPARGB.
//
// It takes GIF87a and GIF89a files: global and local colour tables, interlaced
// frames, the graphic control extension (delay, transparent index, disposal:
// none, keep, restore to background, restore to previous) and frames anywhere
// inside the logical screen; other extensions are skipped. Anything malformed
// (a block beyond the buffer, no trailer, no image, a frame outside the
// screen, an LZW code beyond the table, image data short of the frame, a
// pixel beyond its colour table) is refused: the caller then uses its general
// decoder. Files beyond the size limits, and images without any colour table,
// are dropped: no decoder should be given them (the first ask for more memory
// than any skin needs; on the second Wine's GDI+ crashes).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace DuiLib {

struct TGifFrames {
    int width = 0;
    int height = 0;
    std::vector<std::vector<uint8_t>> frames;  // width * 4 bytes a row, rows top-down
    std::vector<unsigned> delays;              // milliseconds, one per frame
};

struct GifInfo;  // what the blocks say; defined with the decoder

class CGifDecoder {
public:
    CGifDecoder();
    ~CGifDecoder();
    CGifDecoder(const CGifDecoder&) = delete;
    CGifDecoder& operator=(const CGifDecoder&) = delete;

    // The largest logical screen, the most frames, and the most pixels of all
    // the frames' canvases together.
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 23;
    static constexpr size_t kMaxFrames = 1024;
    static constexpr uint64_t kMaxTotalPixels = uint64_t(1) << 25;
    // A frame's delay when it names none (or less than 20 ms), and the delay
    // of a single-frame image.
    static constexpr unsigned kDefaultDelayMs = 100;

    enum class Result { kDecoded, kRefused, kDropped };

    static bool HasSignature(const uint8_t* data, size_t size);
    /// Decodes a whole GIF file; `out` stays empty unless it is decoded.
    static Result Decode(const uint8_t* data, size_t size, TGifFrames& out);

    /// Walks the blocks of a file (which must outlive the decoder).
    Result Open(const uint8_t* data, size_t size);
    int Width() const;
    int Height() const;
    size_t FrameCount() const;
    unsigned FrameDelay(size_t frame) const;
    /// Composes the next frame (frames come in order, from the first) and
    /// copies the canvas into Width() * Height() * 4 bytes, rows top-down.
    /// False when its data is refused.
    bool NextFrame(uint8_t* bgra);

private:
    std::unique_ptr<GifInfo> m_info;
};

}  // namespace DuiLib
