/*
 * Code under test paints into the public dc, and Pixel reads the result back.
 */
#pragma once
// A screen-compatible bitmap in a memory DC, for painting controls in tests.
#include <windows.h>

class MemoryCanvas {
public:
    MemoryCanvas(int width, int height)
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        // Made from the screen because a new memory DC is monochrome.
        bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
    }
    ~MemoryCanvas()
    {
        // A bitmap can't be deleted while it is selected into a DC.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    COLORREF Pixel(int x, int y) const { return GetPixel(dc, x, y); }

    HDC dc = nullptr;

private:
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};
