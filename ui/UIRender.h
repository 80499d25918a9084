#pragma once
// Drawing helpers: clipping, colours, borders, text and images described by
// the skins' image strings ("file='a.png' source='l,t,r,b' dest='..' corner='..'").
#include "ui/UIBase.h"

namespace DuiLib {

struct TImageInfo;

/// Restricts drawing to a rectangle for its lifetime.
class CRenderClip {
public:
    ~CRenderClip();
    static void GenerateClip(HDC hDC, RECT rc, CRenderClip& clip);
    static void UseOldClipBegin(HDC hDC, CRenderClip& clip);
    static void UseOldClipEnd(HDC hDC, CRenderClip& clip);

    RECT rcItem = {0, 0, 0, 0};
    HDC hDC = nullptr;
    HRGN hRgn = nullptr;
    HRGN hOldRgn = nullptr;
};

/// One parsed image description.
struct TDrawInfo {
    CDuiString sFile;
    RECT rcSource = {0, 0, 0, 0};  // all 0: the whole image
    RECT rcDest = {0, 0, 0, 0};    // relative to the control; all 0: the whole control
    RECT rcCorner = {0, 0, 0, 0};
    DWORD dwMask = 0;
    BYTE uFade = 255;
    bool bHole = false;
    bool bXTiled = false;
    bool bYTiled = false;
    bool bHasDest = false;
    bool bHasSource = false;
};

class CPaintManagerUI;

/// Static drawing functions on top of GDI, msimg32 and GDI+.
class CRenderEngine {
public:
    static bool ParseImageString(LPCTSTR pStrImage, TDrawInfo& info);
    /// Resolves a skin file: as given when it exists, else below the
    /// resource path.
    static CDuiString ResolveFile(LPCTSTR file);
    /// The same below the resource path given (for other threads).
    static CDuiString ResolveFile(LPCTSTR file, const CDuiString& resourcePath);
    /// Loads a PNG/JPG/BMP/GIF into premultiplied 32-bit DIBs (all frames).
    static TImageInfo* LoadImage(LPCTSTR file, DWORD mask = 0);
    static void FreeImage(TImageInfo* info);

    static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
    /// The offscreen bitmap a window paints into, while it paints: a top-down
    /// 32-bit DIB of width x height pixels selected into dc.
    struct PaintTarget {
        HDC dc = nullptr;
        DWORD* bits = nullptr;
        int width = 0;
        int height = 0;
    };
    /// Makes `target` the painting thread's target for its lifetime.
    class ScopedPaintTarget {
    public:
        explicit ScopedPaintTarget(const PaintTarget& target);
        ~ScopedPaintTarget();
        ScopedPaintTarget(const ScopedPaintTarget&) = delete;
        ScopedPaintTarget& operator=(const ScopedPaintTarget&) = delete;

    private:
        PaintTarget m_target;
        const PaintTarget* m_previous;
    };
    /// Blends a premultiplied ARGB colour straight into the pixels of the
    /// thread's paint target when hDC is its DC (no mapping, a rectangular
    /// clip); false, with nothing drawn, for any other DC. Large translucent
    /// areas (the masks over a window) cost a fraction of GDI's blend.
    static bool BlendColorInPlace(HDC hDC, const RECT& rc, DWORD premultiplied);
    static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor);
    static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor);
    static void DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                         int iFont, UINT uStyle);
    static SIZE GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, UINT uStyle);
    static void DrawBitmap(HDC hDC, HBITMAP hBitmap, const RECT& rcDest, const RECT& rcPaint, const RECT& rcBmpPart,
                           const RECT& rcCorners, bool bAlpha, BYTE uFade = 255, bool bHole = false,
                           bool bXTiled = false, bool bYTiled = false);
    static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                LPCTSTR pStrImage, LPCTSTR pStrModify = nullptr, int frame = 0);
    /// Paints a control subtree into a new 32-bit bitmap.
    static HBITMAP GenerateBitmap(CPaintManagerUI* pManager, CControlUI* pControl, RECT rc, DWORD dwFilterColor = 0);
    static HBITMAP GenerateBitmap(CPaintManagerUI* pManager, RECT rc, CControlUI* pStopControl = nullptr,
                                  DWORD dwFilterColor = 0);
    static HBITMAP CreateARGB32Bitmap(HDC hDC, int cx, int cy, BYTE** pBits);
};

}  // namespace DuiLib
