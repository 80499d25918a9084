// Translucent colour fills: blended straight into a window's offscreen bitmap
// while it paints, with GDI's result; through GDI everywhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ui/UIRender.h"

using DuiLib::CRenderEngine;

namespace {

// Rows of 32-bit pixels need no padding, so a canvas can be walked as one run of kWidth * kHeight
// values.
constexpr int kWidth = 37, kHeight = 23;

// A memory DC holding a 32-bit DIB section filled with premultiplied pixels.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    // Memory of the DIB section, valid until the bitmap is deleted.
    DWORD* bits = nullptr;
    bool bottomUp = false;

    explicit Canvas(bool bottomUpRows) : bottomUp(bottomUpRows) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = kWidth;
        // A negative height puts the top row first in memory, a positive one the bottom row.
        bmi.bmiHeader.biHeight = bottomUp ? kHeight : -kHeight;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        void* raw = nullptr;
        bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &raw, nullptr, 0);
        bits = static_cast<DWORD*>(raw);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
        // The fixed seed gives every canvas the same starting pixels, which is what lets two of
        // them be compared after separate drawing.
        uint32_t seed = 12345;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            seed = seed * 1103515245u + 12345u;
            const DWORD a = (seed >> 24) & 0xFF;
            // Scaling by alpha keeps each colour at or below it, as premultiplied pixels require:
            // 200 at alpha 128 becomes 100.
            const DWORD r = ((seed >> 8) & 0xFF) * a / 255, g = ((seed >> 16) & 0xFF) * a / 255, b = (seed & 0xFF) * a / 255;
            bits[i] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    ~Canvas() {
        // A bitmap cannot be deleted while a DC holds it, so the original one goes back in first.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    std::vector<DWORD> Pixels() const { return {bits, bits + kWidth * kHeight}; }
};

// The blend as GDI does it: a premultiplied pixel stretched over the area.
void BlendThroughGdi(HDC dc, const RECT& rc, DWORD premultiplied) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 1, -1, 1, 32, BI_RGB};
    void* raw = nullptr;
    HBITMAP one = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &raw, nullptr, 0);
    *static_cast<DWORD*>(raw) = premultiplied;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, one);
    // A constant alpha of 255 leaves the pixel's own alpha as the only weight. The source colour
    // is added as it is, and the destination is scaled by 255 minus that alpha.
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, mem, 0, 0, 1, 1, bf);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(one);
}

// "" when both hold the same pixels, else where and how they first differ.
std::string FirstDifference(const Canvas& a, const Canvas& b) {
    // Goes in memory order, so for a bottom-up canvas the reported row counts from the bottom.
    for (int i = 0; i < kWidth * kHeight; ++i) {
        if (a.bits[i] != b.bits[i]) {
            char text[96];
            snprintf(text, sizeof(text), "pixel %d,%d: %08lx, expected %08lx", i % kWidth, i / kWidth,
                     static_cast<unsigned long>(a.bits[i]), static_cast<unsigned long>(b.bits[i]));
            return text;
        }
    }
    return "";
}

}  // namespace

// Each case draws on two identical canvases, one through BlendColorInPlace and one through
// AlphaBlend, and wants the same pixels. Where the fast path declines, the reference stays
// undrawn, which proves that a refusal leaves the bitmap untouched.
TEST(TranslucentFill, MatchesGdiBlendPixelForPixel) {
    const struct Case {
        const char* name;
        RECT rc;
        bool bottomUp;
        std::function<void(HDC)> prepare;
        // True also for the fill wholly outside the clip: the call is expected to accept it and
        // change nothing.
        bool inPlace;  // the fast path takes it
    } cases[] = {
        {"whole bitmap", {0, 0, kWidth, kHeight}, false, [](HDC) {}, true},
        {"bottom-up rows, not a paint target", {3, 2, 30, 20}, true, [](HDC) {}, false},
        {"partly outside", {-5, 10, kWidth + 9, kHeight + 4}, false, [](HDC) {}, true},
        {"rectangular clip", {0, 0, kWidth, kHeight}, false, [](HDC dc) { IntersectClipRect(dc, 4, 5, 20, 11); }, true},
        {"origin moved", {2, 2, 20, 15}, false, [](HDC dc) { SetWindowOrgEx(dc, -6, 3, nullptr); }, true},
        {"outside the clip", {0, 0, 10, 10}, false, [](HDC dc) { IntersectClipRect(dc, 20, 12, 30, 20); }, true},
        {"clip of two parts", {0, 0, kWidth, kHeight}, false,
         [](HDC dc) {
             // Two separate rectangles make a clip that no single rectangle describes.
             // SelectClipRgn works with a copy, so both regions can be deleted right away.
             HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(20, 12, 30, 20);
             CombineRgn(a, a, b, RGN_OR);
             SelectClipRgn(dc, a);
             DeleteObject(a);
             DeleteObject(b);
         },
         false},
    };
    // Premultiplied values with a middling alpha, the lowest alpha above zero, one just short of
    // opaque, and half-transparent black.
    for (const DWORD premultiplied : {0x99090B0Du, 0x01010000u, 0xFE102030u, 0x80000000u}) {
        for (const Case& c : cases) {
            Canvas fast(c.bottomUp), reference(c.bottomUp);
            // Clip and origin must be set on both DCs, or the two blends would cover different
            // pixels.
            c.prepare(fast.dc);
            c.prepare(reference.dc);
            {
                // Only a top-down bitmap is ever a window's paint target.
                const CRenderEngine::ScopedPaintTarget target(
                    {c.bottomUp ? nullptr : fast.dc, fast.bits, kWidth, kHeight});
                EXPECT_EQ(CRenderEngine::BlendColorInPlace(fast.dc, c.rc, premultiplied), c.inPlace) << c.name;
            }
            if (c.inPlace) BlendThroughGdi(reference.dc, c.rc, premultiplied);  // else nothing drawn
            // GDI may batch its calls, so they have to be finished before the bits are read
            // directly.
            GdiFlush();
            EXPECT_EQ(FirstDifference(fast, reference), "") << c.name << " " << std::hex << premultiplied;
        }
    }
}

TEST(TranslucentFill, DrawColorBlendsIntoAnyDc) {
    Canvas canvas(false);
    // Not the paint target (none, or another DC's): GDI blends.
    EXPECT_FALSE(CRenderEngine::BlendColorInPlace(canvas.dc, {0, 0, 4, 4}, 0x80000000u));
    {
        Canvas other(false);
        const CRenderEngine::ScopedPaintTarget target({other.dc, other.bits, kWidth, kHeight});
        // A paint target is set here, but for another DC, so the canvas must still be refused.
        EXPECT_FALSE(CRenderEngine::BlendColorInPlace(canvas.dc, {0, 0, 4, 4}, 0x80000000u));
    }
    const std::vector<DWORD> before = canvas.Pixels();
    // DrawColor takes alpha in the top byte; here it is zero although the colour is white.
    CRenderEngine::DrawColor(canvas.dc, {0, 0, kWidth, kHeight}, 0x00FFFFFF);  // fully transparent: nothing
    EXPECT_EQ(canvas.Pixels(), before);
    CRenderEngine::DrawColor(canvas.dc, {0, 0, kWidth, kHeight}, 0x80FF0000);
    GdiFlush();
    const DWORD px = canvas.Pixels()[0], old = before[0];
    // Red 0xFF at alpha 0x80 premultiplies to 0x80, and the old value keeps 127/255 of itself.
    // Adding 127 before dividing rounds to nearest: an old alpha of 200 gives (25400 + 127) / 255
    // = 100, so 228 in all.
    EXPECT_EQ(px >> 24, 0x80 + ((old >> 24) * 127 + 127) / 255);
    EXPECT_EQ((px >> 16) & 0xFF, 0x80 + (((old >> 16) & 0xFF) * 127 + 127) / 255);
}

// Text that wraps is centred on its lines as a single line is: the rows it
// inks leave as much room above as below (DrawText alone leaves it at the top).
TEST(WrappedText, SitsInTheMiddleOfItsRoomOrAtItsBottom) {
    constexpr int kW = 120, kH = 90;
    const struct { const wchar_t* text; UINT style; int roomWidth; const char* name; } cases[] = {
        {L"Word", DT_SINGLELINE | DT_VCENTER | DT_CENTER, kW, "a single line"},
        {L"Word and more words", DT_WORDBREAK | DT_VCENTER | DT_CENTER, 60, "two or more lines"},
        {L"Word and more words", DT_WORDBREAK | DT_BOTTOM | DT_CENTER, 60, "lines at the bottom"},
    };
    for (const auto& c : cases) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader = {sizeof(bmi.bmiHeader), kW, -kH, 1, 32, BI_RGB};
        void* raw = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &raw, nullptr, 0);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        auto* bits = static_cast<DWORD*>(raw);
        // White paper with a zero alpha byte. The scan below masks that byte off, so only a change
        // of colour counts as ink.
        std::fill(bits, bits + kW * kH, 0x00FFFFFFu);
        RECT rc = {0, 0, c.roomWidth, kH};
        // The wrapping cases get a room 60 wide inside the 120 wide bitmap, which forces the
        // longer text onto several lines.
        CRenderEngine::DrawText(dc, nullptr, rc, c.text, 0xFF000000u, 0, c.style);
        GdiFlush();
        int first = -1, last = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if ((bits[y * kW + x] & 0xFFFFFFu) != 0xFFFFFFu) {
                    // Rows are scanned downwards, so the first hit stays and the last one keeps
                    // moving.
                    first = first < 0 ? y : first;
                    last = y;
                }
        // Released before the checks, because a failing ASSERT leaves the test at once.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
        // Without ink both rows are still -1 and the margins would mean nothing.
        ASSERT_GE(first, 0) << c.name;
        // With ink from row 30 to row 60 of 90, 30 rows are free above and 89 - 60 = 29 below.
        const int above = first, below = kH - 1 - last;
        if (c.style & DT_BOTTOM)
            EXPECT_LT(below, above) << c.name;
        else
            EXPECT_NEAR(above, below, 6) << c.name;
        // Ink more than 20 rows tall is taken as proof of a second line; otherwise unwrapped text
        // could pass the placement check.
        if (c.style & DT_WORDBREAK)
            EXPECT_GT(last - first, 20) << c.name << ": the text was to wrap";
    }
}
