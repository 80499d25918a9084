/*
 * Draws a bar filled in proportion to an integer value, and a slider that adds a movable thumb to
 * it. Attributes and setters change the range and value, and both drawing and hit testing derive
 * their geometry from those numbers and m_rcItem at each call, so no rectangle is cached. The
 * slider turns a mouse point into a value, stores it through the bar's SetValue and tells the
 * manager about it. Its drag lives in the UISTATE_CAPTURED bit, set by a press and cleared by
 * release or disabling.
 */
#include "ui/UIProgress.h"

#include <algorithm>

#include "ui/UIManager.h"
#include "ui/UIRender.h"

namespace DuiLib {

using namespace ui_parse;

CProgressUI::CProgressUI() { m_uTextStyle = DT_SINGLELINE | DT_CENTER | DT_VCENTER; }

LPVOID CProgressUI::GetInterface(LPCTSTR pstrName) {
    // The cast fixes which class the untyped pointer refers to, so a caller must cast it back to
    // that class. Unknown names go up the base chain, which is why a slider also answers to
    // "Progress".
    if (NameIs(pstrName, L"Progress")) return static_cast<CProgressUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

void CProgressUI::SetMinValue(int nMin) { m_nMin = nMin; if (m_nMax < m_nMin) m_nMax = m_nMin; SetValue(m_nValue); }
void CProgressUI::SetMaxValue(int nMax) { m_nMax = std::max(nMax, m_nMin); SetValue(m_nValue); }

void CProgressUI::SetValue(int nValue) {
    // std::clamp needs m_nMin <= m_nMax, which both range setters keep true.
    nValue = std::clamp(nValue, m_nMin, m_nMax);
    if (nValue == m_nValue) return;
    m_nValue = nValue;
    Invalidate();
}

// Attributes act in the order they arrive: value 150 given before max 200 is clamped to the
// default maximum of 100 and stays there.
void CProgressUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"hor")) SetHorizontal(ParseBool(pstrValue));
    else if (NameIs(pstrName, L"min")) SetMinValue(ParseInt(pstrValue));
    else if (NameIs(pstrName, L"max")) SetMaxValue(ParseInt(pstrValue));
    else if (NameIs(pstrName, L"value")) SetValue(ParseInt(pstrValue));
    else CLabelUI::SetAttribute(pstrName, pstrValue);
}

RECT CProgressUI::ForeRect() const {
    RECT rc = m_rcItem;
    // An empty range would divide by zero; with a span of 1 the numerator is 0 and the bar is
    // empty. Multiplying before dividing keeps the fraction: 200 pixels at value 25 of 0..100 give
    // 50. Vertical bars grow from the bottom.
    int span = std::max(1, m_nMax - m_nMin);
    if (m_bHorizontal) rc.right = rc.left + (m_rcItem.right - m_rcItem.left) * (m_nValue - m_nMin) / span;
    else rc.top = rc.bottom - (m_rcItem.bottom - m_rcItem.top) * (m_nValue - m_nMin) / span;
    return rc;
}

void CProgressUI::PaintStatusImage(HDC hDC) {
    RECT fore = ForeRect();
    if (IsRectEmpty(&fore)) return;
    if (m_dwForeColor) CRenderEngine::DrawColor(hDC, fore, m_dwForeColor);
    if (!m_sForeImage.IsEmpty()) {
        // The image's dest is relative to the control, while the fill rectangle is in the same
        // coordinates as m_rcItem.
        RECT rel = {fore.left - m_rcItem.left, fore.top - m_rcItem.top, fore.right - m_rcItem.left, fore.bottom - m_rcItem.top};
        CDuiString modify;
        modify.Format(L"dest='%d,%d,%d,%d'", rel.left, rel.top, rel.right, rel.bottom);
        DrawImage(hDC, m_sForeImage, modify);
    }
}

// ------------------------------------------------------------------- slider

CSliderUI::CSliderUI() { m_uTextStyle = DT_SINGLELINE | DT_CENTER; }

LPVOID CSliderUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"Slider")) return static_cast<CSliderUI*>(this);
    return CProgressUI::GetInterface(pstrName);
}

UINT CSliderUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR : 0; }

void CSliderUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    // Dropping the captured bit ends a drag in progress, so later moves and the release no longer
    // change the value.
    if (!IsEnabled()) m_uButtonState = 0;
}

RECT CSliderUI::GetThumbRect() const {
    int span = std::max(1, m_nMax - m_nMin);
    if (m_bHorizontal) {
        // The thumb travels over the track less its own length, so it stays inside at both ends. A
        // 210 pixel track with a 10 pixel thumb leaves 200, and value 25 of 0..100 puts it 50 from
        // the left.
        int free = (m_rcItem.right - m_rcItem.left) - m_szThumb.cx;
        int left = m_rcItem.left + free * (m_nValue - m_nMin) / span;
        int top = (m_rcItem.bottom + m_rcItem.top - m_szThumb.cy) / 2;
        return {left, top, left + m_szThumb.cx, top + m_szThumb.cy};
    }
    int free = (m_rcItem.bottom - m_rcItem.top) - m_szThumb.cy;
    int top = m_rcItem.bottom - m_szThumb.cy - free * (m_nValue - m_nMin) / span;
    int left = (m_rcItem.right + m_rcItem.left - m_szThumb.cx) / 2;
    return {left, top, left + m_szThumb.cx, top + m_szThumb.cy};
}

int CSliderUI::ValueAtPoint(POINT pt) const {
    double ratio;
    if (m_bHorizontal) {
        int free = std::max(1L, (m_rcItem.right - m_rcItem.left) - m_szThumb.cx);
        // Inverse of GetThumbRect: taking off half the thumb puts its centre under the pointer. At
        // 55 pixels into that 210 pixel track, (55 - 5) / 200 gives 0.25, thus value 25.
        ratio = double(pt.x - m_rcItem.left - m_szThumb.cx / 2) / free;
    } else {
        int free = std::max(1L, (m_rcItem.bottom - m_rcItem.top) - m_szThumb.cy);
        ratio = double(m_rcItem.bottom - pt.y - m_szThumb.cy / 2) / free;
    }
    ratio = std::clamp(ratio, 0.0, 1.0);
    int value = m_nMin + static_cast<int>(ratio * (m_nMax - m_nMin) + 0.5);
    // Snap to the change step.
    if (m_nStep > 1) value = m_nMin + (value - m_nMin + m_nStep / 2) / m_nStep * m_nStep;
    // Snapping can pass the maximum: with 0..100 and step 40, value 100 snaps to 120 and is
    // brought back to 100.
    return std::clamp(value, m_nMin, m_nMax);
}

void CSliderUI::DoEvent(TEventUI& event) {
    if (ForwardMouseWhenDisabled(event)) return;
    if (TrackHotState(event, m_uButtonState)) return;
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
        if (IsEnabled() && PtInRect(&m_rcItem, event.ptMouse)) {
            m_uButtonState |= UISTATE_CAPTURED;
            int v = ValueAtPoint(event.ptMouse);
            if (v != m_nValue) {
                SetValue(v);
                if (m_pManager) m_pManager->SendNotify(this, L"movevaluechanged");
            }
        }
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_uButtonState & UISTATE_CAPTURED) {
            // The pointer may leave the control during a drag; ValueAtPoint then holds the value
            // at the nearer end.
            int v = ValueAtPoint(event.ptMouse);
            if (v != m_nValue) {
                SetValue(v);
                if (m_pManager) m_pManager->SendNotify(this, L"movevaluechanged");
            }
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            m_uButtonState &= ~UISTATE_CAPTURED;
            SetValue(ValueAtPoint(event.ptMouse));
            // Sent even when the release changes nothing, so a listener can take it as the end of
            // each drag.
            if (m_pManager) m_pManager->SendNotify(this, L"valuechanged");
        }
        return;
    case UIEVENT_SCROLLWHEEL:
        if (IsEnabled()) {
            // The wheel distance is a signed high word: 0xFF88 must be read as -120, or turning
            // down would count as up.
            int delta = static_cast<short>(HIWORD(event.wParam)) > 0 ? m_nStep : -m_nStep;
            SetValue(m_nValue + delta);
            if (m_pManager) m_pManager->SendNotify(this, L"valuechanged");
        }
        return;
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        return;
    default:
        CProgressUI::DoEvent(event);
    }
}

void CSliderUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"thumbimage")) SetThumbImage(pstrValue);
    else if (NameIs(pstrName, L"thumbhotimage")) m_sThumbHotImage = pstrValue;
    else if (NameIs(pstrName, L"thumbpushedimage")) m_sThumbPushedImage = pstrValue;
    else if (NameIs(pstrName, L"thumbsize")) SetThumbSize(ParseSize(pstrValue));
    else if (NameIs(pstrName, L"thumbcolor")) m_dwThumbColor = ParseColor(pstrValue);
    else if (NameIs(pstrName, L"step")) SetChangeStep(ParseInt(pstrValue));
    else CProgressUI::SetAttribute(pstrName, pstrValue);
}

void CSliderUI::PaintStatusImage(HDC hDC) {
    CProgressUI::PaintStatusImage(hDC);
    RECT thumb = GetThumbRect();
    RECT rel = {thumb.left - m_rcItem.left, thumb.top - m_rcItem.top, thumb.right - m_rcItem.left, thumb.bottom - m_rcItem.top};
    CDuiString modify;
    modify.Format(L"dest='%d,%d,%d,%d'", rel.left, rel.top, rel.right, rel.bottom);
    const CDuiString* image = &m_sThumbImage;
    // Pressed wins over hot, and a state without its own image keeps the normal one. The plain
    // colour is used only when no image could be drawn.
    if ((m_uButtonState & UISTATE_CAPTURED) && !m_sThumbPushedImage.IsEmpty()) image = &m_sThumbPushedImage;
    else if ((m_uButtonState & UISTATE_HOT) && !m_sThumbHotImage.IsEmpty()) image = &m_sThumbHotImage;
    if (!image->IsEmpty() && DrawImage(hDC, *image, modify)) return;
    if (m_dwThumbColor) CRenderEngine::DrawColor(hDC, thumb, m_dwThumbColor);
}

}  // namespace DuiLib
