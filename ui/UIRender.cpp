/*
 * Turns skin image strings, colours and text into GDI calls on a device context. An image goes
 * from DrawImageString, which parses the description and fetches the bitmap from the manager, to
 * DrawBitmap, which cuts it into one or nine parts, and on to BlendPart, which picks the GDI call.
 * Colours go through DrawColor, which writes translucent ones directly into the thread's
 * registered paint target when it can and otherwise uses AlphaBlend. That target is the state
 * shared between calls, and ScopedPaintTarget must be alive around the painting that is to profit
 * from it.
 */
#include "ui/UIRender.h"

#include <algorithm>

#include "ui/UIControl.h"
#include "ui/UIManager.h"

namespace DuiLib {

namespace {

// Tests for the "not given" value, which differs from IsRectEmpty: corners of 10,0,10,0 count as
// an empty rectangle there, yet ask for two fixed side columns.
bool RectIsZero(const RECT& rc) { return rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0; }

// Reads name='value' pairs of an image description.
bool NextPair(const wchar_t*& p, CDuiString& name, CDuiString& value) {
    while (*p && iswspace(*p)) ++p;
    if (!*p) return false;
    const wchar_t* n = p;
    while (*p && *p != L'=' && !iswspace(*p)) ++p;
    name = CDuiString(n, static_cast<int>(p - n));
    while (*p && iswspace(*p)) ++p;
    // A name without '=' or a value without an opening quote ends the parsing; pairs read before
    // it stay in effect. Either quote character works, and the value may contain the other one.
    if (*p != L'=') return false;
    ++p;
    while (*p && iswspace(*p)) ++p;
    wchar_t quote = *p;
    if (quote != L'\'' && quote != L'"') return false;
    ++p;
    const wchar_t* v = p;
    while (*p && *p != quote) ++p;
    value = CDuiString(v, static_cast<int>(p - v));
    // A missing closing quote is tolerated: the value then runs to the end of the string and the
    // next call finds nothing more.
    if (*p) ++p;
    return true;
}

}  // namespace

// hDC is set only by GenerateClip, so an unused object restores nothing. The device context must
// still exist here. SelectClipRgn copies the region, so both handles can be deleted, and a null
// hOldRgn removes clipping altogether.
CRenderClip::~CRenderClip() {
    if (hDC) {
        SelectClipRgn(hDC, hOldRgn);
        if (hOldRgn) DeleteObject(hOldRgn);
    }
    if (hRgn) DeleteObject(hRgn);
}

void CRenderClip::GenerateClip(HDC hDC, RECT rc, CRenderClip& clip) {
    RECT rcClip = {0, 0, 0, 0};
    ::GetClipBox(hDC, &rcClip);
    // GetClipRgn fills an existing region and cannot create one, hence this one first. It returns
    // 1 only when the context had a clip region; otherwise hOldRgn becomes null, which later means
    // "no clip". The saving must precede ExtSelectClipRgn, which narrows the current clip.
    clip.hOldRgn = ::CreateRectRgnIndirect(&rcClip);
    if (::GetClipRgn(hDC, clip.hOldRgn) != 1) {
        DeleteObject(clip.hOldRgn);
        clip.hOldRgn = nullptr;
    }
    clip.hRgn = ::CreateRectRgnIndirect(&rc);
    ::ExtSelectClipRgn(hDC, clip.hRgn, RGN_AND);
    clip.hDC = hDC;
    clip.rcItem = rc;
}

void CRenderClip::UseOldClipBegin(HDC hDC, CRenderClip& clip) { ::SelectClipRgn(hDC, clip.hOldRgn); }

void CRenderClip::UseOldClipEnd(HDC hDC, CRenderClip& clip) { ::SelectClipRgn(hDC, clip.hRgn); }

bool CRenderEngine::ParseImageString(LPCTSTR pStrImage, TDrawInfo& info) {
    // Starts from defaults, so nothing from an earlier use of info survives.
    info = TDrawInfo();
    if (!pStrImage || !*pStrImage) return false;
    CDuiString s(pStrImage);
    // Without any '=' the whole string is the file name. Otherwise it is read as pairs, where
    // unknown names are skipped and a repeated name takes its last value.
    if (s.Find(L'=') < 0) {
        info.sFile = s;
        return true;
    }
    const wchar_t* p = pStrImage;
    CDuiString name, value;
    while (NextPair(p, name, value)) {
        if (name.CompareNoCase(L"file") == 0 || name.CompareNoCase(L"res") == 0) info.sFile = value;
        else if (name.CompareNoCase(L"source") == 0) { info.rcSource = ui_parse::ParseRect(value); info.bHasSource = true; }
        else if (name.CompareNoCase(L"dest") == 0) { info.rcDest = ui_parse::ParseRect(value); info.bHasDest = true; }
        else if (name.CompareNoCase(L"corner") == 0) info.rcCorner = ui_parse::ParseRect(value);
        else if (name.CompareNoCase(L"mask") == 0) info.dwMask = ui_parse::ParseColor(value);
        else if (name.CompareNoCase(L"fade") == 0) info.uFade = static_cast<BYTE>(ui_parse::ParseInt(value));
        else if (name.CompareNoCase(L"hole") == 0) info.bHole = ui_parse::ParseBool(value);
        else if (name.CompareNoCase(L"xtiled") == 0) info.bXTiled = ui_parse::ParseBool(value);
        else if (name.CompareNoCase(L"ytiled") == 0) info.bYTiled = ui_parse::ParseBool(value);
    }
    // A description without a file is reported as false, but the other fields read are still
    // filled in.
    return !info.sFile.IsEmpty();
}

CDuiString CRenderEngine::ResolveFile(LPCTSTR file) {
    return ResolveFile(file, CPaintManagerUI::GetResourcePath());
}

CDuiString CRenderEngine::ResolveFile(LPCTSTR file, const CDuiString& resourcePath) {
    if (!file || !*file) return CDuiString();
    // A directory of that name does not count as a file. A relative name is tested against the
    // process's current directory before the resource path is tried.
    DWORD attrs = GetFileAttributesW(file);
    if (attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY)) return file;
    CDuiString res = resourcePath;
    const wchar_t* rel = file;
    while (*rel == L'/' || *rel == L'\\') ++rel;
    // No separator is inserted, so resourcePath has to end with one; leading slashes of the file
    // were dropped to avoid doubling it.
    return res + rel;
}

HBITMAP CRenderEngine::CreateARGB32Bitmap(HDC hDC, int cx, int cy, BYTE** pBits) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = -cy;  // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    bmi.bmiHeader.biSizeImage = cx * cy * 4;
    void* bits = nullptr;
    // The caller owns the bitmap and must delete it. The pixel memory belongs to the bitmap and
    // dies with it; on failure both the result and *pBits are null.
    HBITMAP h = CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (pBits) *pBits = static_cast<BYTE*>(bits);
    return h;
}

void CRenderEngine::FreeImage(TImageInfo* info) {
    if (!info) return;
    for (HBITMAP h : info->frames) DeleteObject(h);
    delete info;
}

namespace {

// One channel of a premultiplied source over the destination, rounded as the
// system's own blend rounds it.
inline DWORD Over(DWORD dst, DWORD src, DWORD inverse, int shift) {
    const DWORD d = (dst >> shift) & 0xFF, s = (src >> shift) & 0xFF;
    // Over a destination of 200, a half-transparent black (source 0, alpha 128, inverse 127) gives
    // (200 * 127 + 127) / 255 = 100. A premultiplied source channel is at most its alpha, so the
    // sum stays within 255 and cannot spill into the next channel.
    return (s + (d * inverse + 127) / 255) << shift;
}

}  // namespace

namespace {
thread_local const CRenderEngine::PaintTarget* t_paintTarget = nullptr;
}  // namespace

CRenderEngine::ScopedPaintTarget::ScopedPaintTarget(const PaintTarget& target)
    : m_target(target), m_previous(t_paintTarget) {
    // Points at the copy inside this object, which is why the object must not be copied or moved.
    // Targets nest: the destructor puts the previous one back, so they must end in reverse order.
    t_paintTarget = &m_target;
}

CRenderEngine::ScopedPaintTarget::~ScopedPaintTarget() { t_paintTarget = m_previous; }

bool CRenderEngine::BlendColorInPlace(HDC hDC, const RECT& rc, DWORD premultiplied) {
    const PaintTarget* target = t_paintTarget;
    if (!target || target->dc != hDC || !target->bits) return false;
    // In these modes logical and device units differ only by an offset, so a rectangle keeps its
    // size when converted to pixels.
    if (GetMapMode(hDC) != MM_TEXT || GetGraphicsMode(hDC) != GM_COMPATIBLE) return false;
    RECT clip;
    const int region = GetClipBox(hDC, &clip);
    // True means "nothing left to do", which includes a fill that is wholly clipped away; false
    // sends DrawColor to its GDI path. A clip of several rectangles is refused because the loop
    // below knows only one.
    if (region == NULLREGION) return true;
    if (region != SIMPLEREGION) return false;
    RECT area;
    if (!IntersectRect(&area, &rc, &clip)) return true;
    LPtoDP(hDC, reinterpret_cast<POINT*>(&area), 2);
    const RECT bounds = {0, 0, target->width, target->height};
    // Keeps the direct writes inside the bitmap, where GDI no longer guards them.
    if (!IntersectRect(&area, &area, &bounds)) return true;
    // GDI may still hold batched drawing for this bitmap; it must land before the pixels are read
    // and written here.
    GdiFlush();
    const DWORD inverse = 255 - (premultiplied >> 24);
    for (LONG y = area.top; y < area.bottom; ++y) {
        // Rows of 32-bit pixels have no padding, so width is also the distance between rows.
        DWORD* px = target->bits + static_cast<size_t>(y) * target->width + area.left;
        for (LONG x = area.left; x < area.right; ++x, ++px) {
            const DWORD d = *px;
            *px = Over(d, premultiplied, inverse, 0) | Over(d, premultiplied, inverse, 8) |
                  Over(d, premultiplied, inverse, 16) | Over(d, premultiplied, inverse, 24);
        }
    }
    return true;
}

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
    if (color <= 0x00FFFFFF || IsRectEmpty(&rc)) return;  // fully transparent
    BYTE alpha = static_cast<BYTE>(color >> 24);
    COLORREF rgb = RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
    if (alpha == 0xFF) {
        HBRUSH b = CreateSolidBrush(rgb);
        FillRect(hDC, &rc, b);
        DeleteObject(b);
        return;
    }
    // Each channel is scaled by alpha, as AC_SRC_ALPHA requires: 0x80FF0000 becomes 0x80800000.
    const DWORD premultiplied = static_cast<DWORD>(alpha) << 24 | ((color >> 16) & 0xFF) * alpha / 255 << 16 |
                                ((color >> 8) & 0xFF) * alpha / 255 << 8 | (color & 0xFF) * alpha / 255;
    if (BlendColorInPlace(hDC, rc, premultiplied)) return;
    // Translucent: blend a one-pixel premultiplied bitmap.
    BYTE* bits = nullptr;
    HBITMAP bmp = CreateARGB32Bitmap(hDC, 1, 1, &bits);
    if (!bmp) return;
    *reinterpret_cast<DWORD*>(bits) = premultiplied;
    HDC mem = CreateCompatibleDC(hDC);
    HGDIOBJ old = SelectObject(mem, bmp);
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, mem, 0, 0, 1, 1, bf);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD color) {
    // The strips lie inside rc: for 0,0,100,50 and size 2, the bottom one covers 48 to 50. A size
    // of 0 makes them empty, and DrawColor skips them.
    RECT edges[4] = {
        {rc.left, rc.top, rc.right, rc.top + nSize},
        {rc.left, rc.bottom - nSize, rc.right, rc.bottom},
        {rc.left, rc.top, rc.left + nSize, rc.bottom},
        {rc.right - nSize, rc.top, rc.right, rc.bottom},
    };
    for (const RECT& e : edges) DrawColor(hDC, e, color);
}

void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD color) {
    // The pen is opaque; the colour's alpha is not used.
    HPEN pen = CreatePen(PS_SOLID, nSize, RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
    HGDIOBJ old = SelectObject(hDC, pen);
    MoveToEx(hDC, rc.left, rc.top, nullptr);
    LineTo(hDC, rc.right, rc.bottom);
    SelectObject(hDC, old);
    DeleteObject(pen);
}

void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                             int iFont, UINT uStyle) {
    if (!pstrText || !*pstrText) return;
    HFONT font = pManager ? pManager->GetFont(iFont) : nullptr;
    // An unknown font index falls back to the manager's default font; without a manager the
    // context's current font stays.
    if (!font && pManager) font = pManager->GetDefaultFontInfo()->hFont;
    HGDIOBJ old = font ? SelectObject(hDC, font) : nullptr;
    SetBkMode(hDC, TRANSPARENT);
    SetTextColor(hDC, RGB((dwTextColor >> 16) & 0xFF, (dwTextColor >> 8) & 0xFF, dwTextColor & 0xFF));
    constexpr UINT kVertical = DT_VCENTER | DT_BOTTOM;
    if ((uStyle & DT_WORDBREAK) && !(uStyle & (DT_SINGLELINE | DT_CALCRECT)) && (uStyle & kVertical)) {
        // DrawText places single lines only: text that wraps is moved down
        // by what its lines leave of the room.
        RECT need = {rc.left, rc.top, rc.right, rc.top};
        ::DrawTextW(hDC, pstrText, -1, &need, (uStyle & ~kVertical) | DT_CALCRECT);
        RECT box = rc;
        // With 100 pixels of room and 40 of text, 60 are spare: centred text moves down 30, bottom
        // text 60. Text taller than the room starts at the top, so its first lines stay visible.
        const int spare = (rc.bottom - rc.top) - (need.bottom - need.top);
        if (spare > 0)
            box.top += (uStyle & DT_BOTTOM) ? spare : spare / 2;
        ::DrawTextW(hDC, pstrText, -1, &box, uStyle & ~kVertical);
    } else {
        ::DrawTextW(hDC, pstrText, -1, &rc, uStyle);
    }
    if (old) SelectObject(hDC, old);
}

SIZE CRenderEngine::GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, UINT uStyle) {
    SIZE size = {0, 0};
    if (!pstrText) return size;
    bool ownDc = hDC == nullptr;
    // Without a context to measure on, a temporary memory one is made and deleted at the end.
    if (ownDc) hDC = CreateCompatibleDC(nullptr);
    HFONT font = pManager ? pManager->GetFont(iFont) : nullptr;
    if (!font && pManager) font = pManager->GetDefaultFontInfo()->hFont;
    HGDIOBJ old = font ? SelectObject(hDC, font) : nullptr;
    // Wrapping text is measured against a width of 9999, so it breaks at its own line ends or
    // beyond that width.
    RECT rc = {0, 0, 9999, 9999};
    ::DrawTextW(hDC, pstrText, -1, &rc, (uStyle & ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
    size.cx = rc.right - rc.left;
    size.cy = rc.bottom - rc.top;
    if (old) SelectObject(hDC, old);
    if (ownDc) DeleteDC(hDC);
    return size;
}

static void BlendPart(HDC hDC, HDC mem, const RECT& dst, const RECT& src, bool alpha, BYTE fade, const RECT& rcPaint) {
    RECT tmp;
    // rcPaint only decides whether the part is drawn at all; cropping is left to the context's
    // clip.
    if (!IntersectRect(&tmp, &dst, &rcPaint)) return;
    int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    int sw = src.right - src.left, sh = src.bottom - src.top;
    // Drops empty or inverted parts, such as the middle column when the two corners are wider than
    // the target.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    if (alpha || fade < 255) {
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, fade, static_cast<BYTE>(alpha ? AC_SRC_ALPHA : 0)};
        AlphaBlend(hDC, dst.left, dst.top, dw, dh, mem, src.left, src.top, sw, sh, bf);
    } else if (dw == sw && dh == sh) {
        BitBlt(hDC, dst.left, dst.top, dw, dh, mem, src.left, src.top, SRCCOPY);
    } else {
        StretchBlt(hDC, dst.left, dst.top, dw, dh, mem, src.left, src.top, sw, sh, SRCCOPY);
    }
}

void CRenderEngine::DrawBitmap(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint, const RECT& rcBmpPart,
                               const RECT& rcCorners, bool bAlpha, BYTE uFade, bool bHole, bool, bool) {
    if (!hBitmap) return;
    HDC mem = CreateCompatibleDC(hDC);
    HGDIOBJ old = SelectObject(mem, hBitmap);
    const RECT& c = rcCorners;
    const RECT& s = rcBmpPart;
    if (RectIsZero(c)) {
        BlendPart(hDC, mem, rc, s, bAlpha, uFade, rcPaint);
    } else {
        // Nine parts: corners keep their size, edges and middle stretch.
        int dx[4] = {rc.left, rc.left + c.left, rc.right - c.right, rc.right};
        int dy[4] = {rc.top, rc.top + c.top, rc.bottom - c.bottom, rc.bottom};
        int sx[4] = {s.left, s.left + c.left, s.right - c.right, s.right};
        int sy[4] = {s.top, s.top + c.top, s.bottom - c.bottom, s.bottom};
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                if (bHole && x == 1 && y == 1) continue;
                RECT d = {dx[x], dy[y], dx[x + 1], dy[y + 1]};
                RECT sr = {sx[x], sy[y], sx[x + 1], sy[y + 1]};
                BlendPart(hDC, mem, d, sr, bAlpha, uFade, rcPaint);
            }
        }
    }
    SelectObject(mem, old);
    DeleteDC(mem);
}

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                    LPCTSTR pStrImage, LPCTSTR pStrModify, int frame) {
    TDrawInfo info;
    if (!ParseImageString(pStrImage, info)) return false;
    if (pStrModify && *pStrModify) {
        TDrawInfo mod;
        CDuiString full = CDuiString(L"file='x' ") + pStrModify;
        ParseImageString(full, mod);
        // Only dest and source are taken over from the modifier, so its placeholder file never
        // replaces the real one.
        if (mod.bHasDest) { info.rcDest = mod.rcDest; info.bHasDest = true; }
        if (mod.bHasSource) { info.rcSource = mod.rcSource; info.bHasSource = true; }
    }
    if (!pManager) return false;
    const TImageInfo* image = pManager->GetImageEx(info.sFile, nullptr, info.dwMask);
    if (!image) return false;
    RECT src = info.rcSource;
    if (!info.bHasSource || RectIsZero(src)) src = {0, 0, image->nX, image->nY};
    src.right = std::min<LONG>(src.right, image->nX);
    src.bottom = std::min<LONG>(src.bottom, image->nY);
    RECT dst = rcItem;
    if (info.bHasDest && !RectIsZero(info.rcDest)) {
        // dest is an offset from the item's corner: 0,0,50,20 in an item at 100,10 becomes
        // 100,10,150,30. Right and bottom are then held within the item.
        dst = {rcItem.left + info.rcDest.left, rcItem.top + info.rcDest.top, rcItem.left + info.rcDest.right,
               rcItem.top + info.rcDest.bottom};
        dst.right = std::min(dst.right, rcItem.right);
        dst.bottom = std::min(dst.bottom, rcItem.bottom);
    }
    // The frame number wraps around: frame 4 of 3 shows index 1.
    HBITMAP bmp = image->frames.empty() ? image->hBitmap
                                        : image->frames[static_cast<size_t>(frame) % image->frames.size()];
    DrawBitmap(hDC, bmp, dst, rcPaint, src, info.rcCorner, image->bAlpha, info.uFade, info.bHole);
    return true;
}

HBITMAP CRenderEngine::GenerateBitmap(CPaintManagerUI* pManager, CControlUI* pControl, RECT rc, DWORD dwFilterColor) {
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (cx <= 0 || cy <= 0 || !pControl) return nullptr;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BYTE* bits = nullptr;
    HBITMAP bmp = CreateARGB32Bitmap(mem, cx, cy, &bits);
    if (!bmp || !bits) {
        if (bmp) DeleteObject(bmp);
        DeleteDC(mem);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(mem, bmp);
    // Maps the control's own coordinates to the bitmap, so a control at 50,20 paints from pixel
    // 0,0.
    SetWindowOrgEx(mem, rc.left, rc.top, nullptr);
    if (dwFilterColor) DrawColor(mem, rc, dwFilterColor);
    pControl->DoPaint(mem, rc, nullptr);
    SetWindowOrgEx(mem, 0, 0, nullptr);
    // GDI leaves alpha 0 where it drew; make the result opaque.
    for (int i = 0; i < cx * cy; ++i) bits[i * 4 + 3] = 0xFF;
    // The bitmap is deselected before it is handed over, since GDI can select one into only a
    // single context at a time. The caller must delete it.
    SelectObject(mem, old);
    DeleteDC(mem);
    return bmp;
}

HBITMAP CRenderEngine::GenerateBitmap(CPaintManagerUI* pManager, RECT rc, CControlUI*, DWORD dwFilterColor) {
    return pManager ? GenerateBitmap(pManager, pManager->GetRoot(), rc, dwFilterColor) : nullptr;
}

}  // namespace DuiLib
