// Loading skin images into premultiplied 32-bit DIB sections. PNG and GIF
// files go through our own decoders, which need neither GDI+'s start-up nor
// its codecs; every other format (JPG, BMP) and any PNG or GIF the decoders
// refuse goes through GDI+. A GIF the decoder drops (beyond its size limits,
// or without any colour table) is not loaded at all.
#include "ui/UIRender.h"

#include <gdiplus.h>

#include <algorithm>
#include <cstring>

#include "ui/UIGifDecoder.h"
#include "ui/UIManager.h"
#include "ui/UIPngDecoder.h"

namespace DuiLib {

namespace {

// Skin images are small; a larger file is left to GDI+ as it stands.
constexpr LONGLONG kMaxImageFileBytes = 32 * 1024 * 1024;
constexpr UINT kDefaultFrameDelayMs = 100;

// Images may be loaded on several threads: started once, by the first.
void EnsureGdiplus() {
    static const ULONG_PTR token = [] {
        ULONG_PTR t = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&t, &input, nullptr);
        return t;
    }();
    (void)token;
}

bool ReadWholeFile(const wchar_t* path, std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    DWORD read = 0;
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= kMaxImageFileBytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
    }
    CloseHandle(file);
    return ok;
}

// Pixels of the mask colour become transparent.
void ApplyMask(BYTE* bits, int cx, int cy, DWORD mask) {
    if (!mask) return;
    for (int i = 0; i < cx * cy; ++i) {
        DWORD* px = reinterpret_cast<DWORD*>(bits) + i;
        if ((*px & 0x00FFFFFF) == (mask & 0x00FFFFFF)) *px = 0;
    }
}

TImageInfo* NewImageInfo(int cx, int cy, DWORD mask) {
    auto* info = new TImageInfo;
    info->nX = cx;
    info->nY = cy;
    info->bAlpha = true;
    info->dwMask = mask;
    return info;
}

TImageInfo* FinishImageInfo(TImageInfo* info) {
    if (info->frames.empty()) {
        delete info;
        return nullptr;
    }
    info->hBitmap = info->frames[0];
    return info;
}

// A PNG file our decoder takes, as a single frame; null when it refuses it.
TImageInfo* LoadPng(const std::vector<uint8_t>& bytes, DWORD mask) {
    CPngDecoder png;
    if (!png.Open(bytes.data(), bytes.size())) return nullptr;
    BYTE* bits = nullptr;
    HBITMAP h = CRenderEngine::CreateARGB32Bitmap(nullptr, png.Width(), png.Height(), &bits);
    if (!h) return nullptr;
    if (!png.DecodeTo(bits)) {
        DeleteObject(h);
        return nullptr;
    }
    ApplyMask(bits, png.Width(), png.Height(), mask);
    TImageInfo* info = NewImageInfo(png.Width(), png.Height(), mask);
    info->frames.push_back(h);
    info->frameDelays.push_back(kDefaultFrameDelayMs);
    return FinishImageInfo(info);
}

void FreeFrames(TImageInfo* info) {
    for (HBITMAP h : info->frames) DeleteObject(h);
    delete info;
}

// The frames of a GIF file our decoder takes; null when it refuses it.
TImageInfo* LoadGif(CGifDecoder& gif, DWORD mask) {
    const int cx = gif.Width(), cy = gif.Height();
    TImageInfo* info = NewImageInfo(cx, cy, mask);
    for (size_t f = 0; f < gif.FrameCount(); ++f) {
        BYTE* bits = nullptr;
        HBITMAP h = CRenderEngine::CreateARGB32Bitmap(nullptr, cx, cy, &bits);
        if (h) info->frames.push_back(h);
        if (!h || !gif.NextFrame(bits)) {
            FreeFrames(info);
            return nullptr;
        }
        ApplyMask(bits, cx, cy, mask);
        info->frameDelays.push_back(gif.FrameDelay(f));
    }
    return FinishImageInfo(info);
}

std::vector<UINT> FrameDelays(Gdiplus::Bitmap& bmp, UINT frameCount) {
    std::vector<UINT> delays(frameCount, kDefaultFrameDelayMs);
    UINT propSize = bmp.GetPropertyItemSize(PropertyTagFrameDelay);
    if (frameCount > 1 && propSize > 0) {
        std::vector<BYTE> buf(propSize);
        auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buf.data());
        if (bmp.GetPropertyItem(PropertyTagFrameDelay, propSize, item) == Gdiplus::Ok) {
            UINT count = std::min<UINT>(frameCount, item->length / 4);
            for (UINT i = 0; i < count; ++i) {
                UINT d = static_cast<UINT*>(item->value)[i] * 10;
                delays[i] = d < 20 ? kDefaultFrameDelayMs : d;
            }
        }
    }
    return delays;
}

TImageInfo* LoadWithGdiplus(const wchar_t* path, DWORD mask) {
    EnsureGdiplus();
    Gdiplus::Bitmap bmp(path);
    if (bmp.GetLastStatus() != Gdiplus::Ok) return nullptr;
    int cx = static_cast<int>(bmp.GetWidth()), cy = static_cast<int>(bmp.GetHeight());
    if (cx <= 0 || cy <= 0) return nullptr;

    TImageInfo* info = NewImageInfo(cx, cy, mask);
    UINT frameCount = 1;
    GUID dim = Gdiplus::FrameDimensionTime;
    if (bmp.GetFrameDimensionsCount() > 0) {
        GUID dims[4];
        UINT n = std::min<UINT>(bmp.GetFrameDimensionsCount(), 4);
        bmp.GetFrameDimensionsList(dims, n);
        dim = dims[0];
        frameCount = std::max<UINT>(1, bmp.GetFrameCount(&dim));
    }
    std::vector<UINT> delays = FrameDelays(bmp, frameCount);
    for (UINT f = 0; f < frameCount; ++f) {
        if (frameCount > 1) bmp.SelectActiveFrame(&dim, f);
        BYTE* bits = nullptr;
        HBITMAP h = CRenderEngine::CreateARGB32Bitmap(nullptr, cx, cy, &bits);
        if (!h) break;
        Gdiplus::BitmapData data;
        Gdiplus::Rect r(0, 0, cx, cy);
        if (bmp.LockBits(&r, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) == Gdiplus::Ok) {
            for (int y = 0; y < cy; ++y)
                memcpy(bits + y * cx * 4, static_cast<BYTE*>(data.Scan0) + y * data.Stride, cx * 4);
            bmp.UnlockBits(&data);
        }
        ApplyMask(bits, cx, cy, mask);
        info->frames.push_back(h);
        info->frameDelays.push_back(delays[f]);
    }
    return FinishImageInfo(info);
}

}  // namespace

TImageInfo* CRenderEngine::LoadImage(LPCTSTR file, DWORD mask) {
    CDuiString path = ResolveFile(file);
    if (path.IsEmpty()) return nullptr;
    std::vector<uint8_t> bytes;
    if (ReadWholeFile(path, bytes) && CPngDecoder::HasSignature(bytes.data(), bytes.size())) {
        if (TImageInfo* png = LoadPng(bytes, mask)) return png;
    }
    if (CGifDecoder::HasSignature(bytes.data(), bytes.size())) {
        CGifDecoder gif;
        const CGifDecoder::Result opened = gif.Open(bytes.data(), bytes.size());
        if (opened == CGifDecoder::Result::kDropped) return nullptr;
        if (opened == CGifDecoder::Result::kDecoded) {
            if (TImageInfo* frames = LoadGif(gif, mask)) return frames;
        }
    }
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return nullptr;
    return LoadWithGdiplus(path, mask);
}

}  // namespace DuiLib
