/*
 * Lets the user pick a colour with the mouse: hue across and saturation down a large area,
 * brightness along a bar at the bottom. The selection is kept twice, as an ARGB value and as hue,
 * saturation and brightness. A press or drag goes from DoEvent to PickAt, which changes the
 * components and derives the ARGB value from them; SetSelectColor goes the other way. Painting
 * works from the components and scales positions as PickAt does, so the markers follow the
 * pointer.
 */
#include "ui/UIColorPalette.h"

#include <algorithm>
#include <cmath>

#include "ui/UIManager.h"
#include "ui/UIRender.h"

namespace DuiLib {

using namespace ui_parse;

CColorPaletteUI::CColorPaletteUI() = default;

LPVOID CColorPaletteUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"ColorPalette")) return static_cast<CColorPaletteUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

// Hue is in degrees, s and b run from 0 to 1. A negative hue becomes 0 and 360 wraps to 0. Hue 30
// with s = b = 1 gives c = 1, x = 0.5, m = 0, so red 255, green 128, blue 0: 0xFFFF8000.
DWORD CColorPaletteUI::HsbToArgb(double h, double s, double b) {
    h = std::fmod(std::max(0.0, h), 360.0);
    double c = b * s, x = c * (1 - std::fabs(std::fmod(h / 60.0, 2) - 1)), m = b - c;
    double r = 0, g = 0, bl = 0;
    switch (static_cast<int>(h / 60.0)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; bl = x; break;
    case 3: g = x; bl = c; break;
    case 4: r = x; bl = c; break;
    default: r = c; bl = x; break;
    }
    auto to = [m](double v) { return static_cast<DWORD>(std::lround((v + m) * 255.0)); };
    return 0xFF000000u | (to(r) << 16) | (to(g) << 8) | to(bl);
}

void CColorPaletteUI::ArgbToHsb(DWORD c, double& h, double& s, double& b) {
    double r = ((c >> 16) & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, bl = (c & 0xFF) / 255.0;
    double mx = std::max({r, g, bl}), mn = std::min({r, g, bl}), d = mx - mn;
    b = mx;
    s = mx > 0 ? d / mx : 0;
    // A grey has no hue and would divide by zero below, so it gets hue 0. Where red is largest,
    // adding 6 keeps the angle from going negative: magenta gives (0 - 1) / 1 + 6 = 5, hence 300
    // degrees.
    if (d == 0) h = 0;
    else if (mx == r) h = 60 * std::fmod((g - bl) / d + 6, 6.0);
    else if (mx == g) h = 60 * ((bl - r) / d + 2);
    else h = 60 * ((r - g) / d + 4);
}

void CColorPaletteUI::SetSelectColor(DWORD dwColor) {
    m_dwSelectColor = dwColor | 0xFF000000u;
    ArgbToHsb(m_dwSelectColor, m_h, m_s, m_b);
    Invalidate();
}

RECT CColorPaletteUI::PalletRect() const {
    RECT rc = m_rcItem;
    // Without a set height the area leaves a 4-pixel gap above the bar: a control 200 high with a
    // bar of 12 gets 184.
    int h = m_nPalletHeight > 0 ? m_nPalletHeight : (rc.bottom - rc.top) - m_nBarHeight - 4;
    rc.bottom = rc.top + std::max(1, h);
    return rc;
}

RECT CColorPaletteUI::BarRect() const {
    RECT rc = m_rcItem;
    rc.top = rc.bottom - m_nBarHeight;
    return rc;
}

void CColorPaletteUI::PickAt(POINT pt, bool bNotify) {
    RECT area = PalletRect(), bar = BarRect();
    // A drag stays with the part it began in, even when the pointer crosses into the other one;
    // the position decides only when no drag is on.
    bool inBar = m_nDragPart == 2 || (m_nDragPart == 0 && pt.y >= bar.top);
    if (inBar) {
        double w = std::max(1L, bar.right - bar.left - 1);
        m_b = std::clamp((pt.x - bar.left) / w, 0.0, 1.0);
    } else {
        double w = std::max(1L, area.right - area.left - 1), h = std::max(1L, area.bottom - area.top - 1);
        // Hue stops at 359 because 360 would wrap to the red of the left edge.
        m_h = std::clamp((pt.x - area.left) / w, 0.0, 1.0) * 359.0;
        m_s = 1.0 - std::clamp((pt.y - area.top) / h, 0.0, 1.0);
    }
    // The components are not read back from the rounded colour, so hue and saturation survive a
    // brightness of 0, where the colour is black whatever they are.
    DWORD c = HsbToArgb(m_h, m_s, m_b);
    if (c == m_dwSelectColor) return;
    m_dwSelectColor = c;
    Invalidate();
    if (bNotify && m_pManager) m_pManager->SendNotify(this, L"colorchanged");
}

void CColorPaletteUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled() && PtInRect(&m_rcItem, event.ptMouse)) {
            // Must be set before PickAt, which reads it to choose the part.
            m_nDragPart = event.ptMouse.y >= BarRect().top ? 2 : 1;
            PickAt(event.ptMouse);
        }
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_nDragPart) PickAt(event.ptMouse);
        return;
    case UIEVENT_BUTTONUP:
        m_nDragPart = 0;
        return;
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
        return;
    default:
        CControlUI::DoEvent(event);
    }
}

void CColorPaletteUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"palletheight")) SetPalletHeight(ParseInt(pstrValue));
    else if (NameIs(pstrName, L"barheight")) SetBarHeight(ParseInt(pstrValue));
    else if (NameIs(pstrName, L"selectcolor")) SetSelectColor(ParseColor(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CColorPaletteUI::PaintBkColor(HDC hDC) {
    CControlUI::PaintBkColor(hDC);
    RECT area = PalletRect(), bar = BarRect();
    // Columns of hue, rows of saturation, in 4-pixel cells.
    const int cell = 4;
    for (LONG x = area.left; x < area.right; x += cell) {
        double h = double(x - area.left) / std::max(1L, area.right - area.left - 1) * 359.0;
        for (LONG y = area.top; y < area.bottom; y += cell) {
            double s = 1.0 - double(y - area.top) / std::max(1L, area.bottom - area.top - 1);
            // The last column and row are cut at the edge when the size is no multiple of the
            // cell.
            RECT r = {x, y, std::min(x + cell, area.right), std::min(y + cell, area.bottom)};
            CRenderEngine::DrawColor(hDC, r, HsbToArgb(h, s, m_b));
        }
    }
    for (LONG x = bar.left; x < bar.right; x += 2) {
        double b = double(x - bar.left) / std::max(1L, bar.right - bar.left - 1);
        RECT r = {x, bar.top, std::min(x + 2, bar.right), bar.bottom};
        CRenderEngine::DrawColor(hDC, r, HsbToArgb(m_h, m_s, b));
    }
    // Markers.
    LONG mx = area.left + static_cast<LONG>(m_h / 359.0 * (area.right - area.left - 1));
    LONG my = area.top + static_cast<LONG>((1.0 - m_s) * (area.bottom - area.top - 1));
    CRenderEngine::DrawRect(hDC, {mx - 4, my - 4, mx + 5, my + 5}, 1, 0xFFFFFFFF);
    LONG bx = bar.left + static_cast<LONG>(m_b * (bar.right - bar.left - 1));
    CRenderEngine::DrawRect(hDC, {bx - 2, bar.top - 1, bx + 3, bar.bottom + 1}, 1, 0xFFFFFFFF);
}

}  // namespace DuiLib
