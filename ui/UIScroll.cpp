// Scrolling: a container's scroll position, its scroll bars and the bar
// control itself.
#include <algorithm>

#include "ui/UIContainer.h"
#include "ui/UIManager.h"
#include "ui/UIRender.h"

namespace DuiLib {

using namespace ui_parse;

// A missing or hidden bar counts as position 0 on its axis, whatever value the bar object still
// holds.
SIZE CContainerUI::GetScrollPos() const {
    SIZE s = {0, 0};
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) s.cy = m_pVerticalScrollBar->GetScrollPos();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) s.cx = m_pHorizontalScrollBar->GetScrollPos();
    return s;
}

SIZE CContainerUI::GetScrollRange() const {
    SIZE s = {0, 0};
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) s.cy = m_pVerticalScrollBar->GetScrollRange();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) s.cx = m_pHorizontalScrollBar->GetScrollRange();
    return s;
}

// Lets the bars clamp the request, then shifts the items by old minus new position. With a range
// of 40, going from 20 to 50 ends at 40, and the items move by -20.
void CContainerUI::SetScrollPos(SIZE szPos, bool bMsg) {
    SIZE old = GetScrollPos();
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) m_pVerticalScrollBar->SetScrollPos(szPos.cy);
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) m_pHorizontalScrollBar->SetScrollPos(szPos.cx);
    SIZE now = GetScrollPos();
    // Also catches requests that were clamped back to the current position: nothing moves,
    // repaints or notifies.
    if (now.cx == old.cx && now.cy == old.cy) return;
    SIZE offset = {old.cx - now.cx, old.cy - now.cy};
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* c = GetItemAt(i);
        // Floating items keep their place while the rest scrolls; hidden items are not shifted
        // either.
        if (c->IsVisible() && !c->IsFloat()) c->Move(offset, false);
    }
    Invalidate();
    if (bMsg && m_pManager && m_pVerticalScrollBar) m_pManager->SendNotify(m_pVerticalScrollBar, L"scroll", 0, 0);
}

void CContainerUI::SetScrollStepSize(int nSize) { if (nSize > 0) m_nScrollStepSize = nSize; }
int CContainerUI::GetScrollStepSize() const {
    return m_pManager ? m_pManager->ScaleValue(m_nScrollStepSize) : m_nScrollStepSize;
}

// Falls back to 8 when the scaled step is not positive, so a line scroll still has a distance to
// go.
static int StepOf(const CContainerUI* c) { int s = c->GetScrollStepSize(); return s > 0 ? s : 8; }

// This and the next methods change one axis of the current position and pass on an unclamped
// target. SetScrollPos brings it into range, so stepping up at the top ends at 0 and does nothing.
void CContainerUI::LineUp() { SIZE p = GetScrollPos(); p.cy -= StepOf(this); SetScrollPos(p); }
void CContainerUI::LineDown() { SIZE p = GetScrollPos(); p.cy += StepOf(this); SetScrollPos(p); }
void CContainerUI::PageUp() { SIZE p = GetScrollPos(); p.cy -= GetClientPos().bottom - GetClientPos().top; SetScrollPos(p); }
void CContainerUI::PageDown() { SIZE p = GetScrollPos(); p.cy += GetClientPos().bottom - GetClientPos().top; SetScrollPos(p); }
void CContainerUI::HomeUp() { SIZE p = GetScrollPos(); p.cy = 0; SetScrollPos(p); }
// The range is itself the largest position, not the content height, so it can be used directly as
// the end.
void CContainerUI::EndDown() { SIZE p = GetScrollPos(); p.cy = GetScrollRange().cy; SetScrollPos(p); }
void CContainerUI::LineLeft() { SIZE p = GetScrollPos(); p.cx -= StepOf(this); SetScrollPos(p); }
void CContainerUI::LineRight() { SIZE p = GetScrollPos(); p.cx += StepOf(this); SetScrollPos(p); }
void CContainerUI::PageLeft() { SIZE p = GetScrollPos(); p.cx -= GetClientPos().right - GetClientPos().left; SetScrollPos(p); }
void CContainerUI::PageRight() { SIZE p = GetScrollPos(); p.cx += GetClientPos().right - GetClientPos().left; SetScrollPos(p); }
void CContainerUI::HomeLeft() { SIZE p = GetScrollPos(); p.cx = 0; SetScrollPos(p); }
void CContainerUI::EndRight() { SIZE p = GetScrollPos(); p.cx = GetScrollRange().cx; SetScrollPos(p); }

// Creates or deletes each bar to match the flags. A bar that already matches keeps its position
// and style, but a new layout is requested in either case.
void CContainerUI::EnableScrollBar(bool bEnableVertical, bool bEnableHorizontal) {
    if (bEnableVertical && !m_pVerticalScrollBar) {
        m_pVerticalScrollBar = new CScrollBarUI;
        m_pVerticalScrollBar->SetOwner(this);
        m_pVerticalScrollBar->SetManager(m_pManager, this, false);
        // A new bar stays hidden until ProcessScrollBar finds that the content overflows.
        m_pVerticalScrollBar->SetVisible(false);
        if (!m_sVerticalScrollBarStyle.IsEmpty()) m_pVerticalScrollBar->ApplyAttributeList(m_sVerticalScrollBarStyle);
    } else if (!bEnableVertical && m_pVerticalScrollBar) {
        delete m_pVerticalScrollBar;
        m_pVerticalScrollBar = nullptr;
    }
    if (bEnableHorizontal && !m_pHorizontalScrollBar) {
        m_pHorizontalScrollBar = new CScrollBarUI;
        m_pHorizontalScrollBar->SetHorizontal(true);
        m_pHorizontalScrollBar->SetOwner(this);
        m_pHorizontalScrollBar->SetManager(m_pManager, this, false);
        m_pHorizontalScrollBar->SetVisible(false);
        if (!m_sHorizontalScrollBarStyle.IsEmpty()) m_pHorizontalScrollBar->ApplyAttributeList(m_sHorizontalScrollBarStyle);
    } else if (!bEnableHorizontal && m_pHorizontalScrollBar) {
        delete m_pHorizontalScrollBar;
        m_pHorizontalScrollBar = nullptr;
    }
    NeedUpdate();
}

// Shows each bar only when the content is larger than rc, with the overflow as its range: 500
// needed in a height of 300 gives 200. The bars are placed just outside the right and bottom edges
// of rc, so the caller has to keep those strips free.
void CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired) {
    if (m_pVerticalScrollBar) {
        int height = rc.bottom - rc.top;
        if (cyRequired > height) {
            m_pVerticalScrollBar->SetVisible(true);
            m_pVerticalScrollBar->SetScrollRange(cyRequired - height);
            int w = m_pVerticalScrollBar->GetFixedWidth();
            m_pVerticalScrollBar->SetPos({rc.right, rc.top, rc.right + w, rc.bottom}, false);
        } else {
            // Goes to the bar directly, so no items are moved and no notification is sent. The bar
            // starts from 0 when it is shown again.
            m_pVerticalScrollBar->SetScrollPos(0);
            m_pVerticalScrollBar->SetVisible(false);
        }
    }
    if (m_pHorizontalScrollBar) {
        int width = rc.right - rc.left;
        if (cxRequired > width) {
            m_pHorizontalScrollBar->SetVisible(true);
            m_pHorizontalScrollBar->SetScrollRange(cxRequired - width);
            int h = m_pHorizontalScrollBar->GetFixedHeight();
            m_pHorizontalScrollBar->SetPos({rc.left, rc.bottom, rc.right, rc.bottom + h}, false);
        } else {
            m_pHorizontalScrollBar->SetScrollPos(0);
            m_pHorizontalScrollBar->SetVisible(false);
        }
    }
}

// ---------------------------------------------------------------- scroll bar

CScrollBarUI::CScrollBarUI() {
    m_cxyFixed = {8, 8};
    m_dwBackColor = 0x20808080;
}

LPVOID CScrollBarUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"ScrollBar")) return this;
    return CControlUI::GetInterface(pstrName);
}

void CScrollBarUI::SetHorizontal(bool b) { m_bHorizontal = b; }
void CScrollBarUI::SetScrollRange(int nRange) {
    m_nRange = std::max(0, nRange);
    // Keeps the position within 0 to m_nRange when the content shrinks.
    if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
    Invalidate();
}
void CScrollBarUI::SetScrollPos(int nPos) {
    // std::clamp requires the upper bound not to be below the lower one; SetScrollRange keeps
    // negative ranges out.
    m_nScrollPos = std::clamp(nPos, 0, m_nRange);
    Invalidate();
}

// The thumb takes the share of the bar that the visible part has of the whole content, and its
// offset maps the position onto the remaining track. A bar of 100 with range 300 gets a thumb of
// 100 * 100 / 400 = 25; at position 150 its offset is 75 * 150 / 300 = 37.
RECT CScrollBarUI::GetThumbRect() const {
    RECT rc = m_rcItem;
    int length = m_bHorizontal ? rc.right - rc.left : rc.bottom - rc.top;
    // The inner max avoids a division by zero for an empty bar without range. The thumb is at
    // least 16 long, but the next line cuts it to the bar when the bar is shorter.
    int thumb = std::max(16, length * length / std::max(1, length + m_nRange));
    thumb = std::min(thumb, length);
    int offset = m_nRange > 0 ? (length - thumb) * m_nScrollPos / m_nRange : 0;
    if (m_bHorizontal) { rc.left += offset; rc.right = rc.left + thumb; }
    else { rc.top += offset; rc.bottom = rc.top + thumb; }
    return rc;
}

// Turns mouse input into positions for the owner. The bar does not set its own position here: the
// owner's SetScrollPos updates the bar and moves the items together. Without an owner it behaves
// as a plain control.
void CScrollBarUI::DoEvent(TEventUI& event) {
    if (!m_pOwner) { CControlUI::DoEvent(event); return; }
    SIZE pos = m_pOwner->GetScrollPos();
    // pos starts as the owner's position on both axes, so changing one leaves the other as it was.
    auto setPos = [&](int v) {
        if (m_bHorizontal) pos.cx = v; else pos.cy = v;
        m_pOwner->SetScrollPos(pos);
    };
    if (event.Type == UIEVENT_BUTTONDOWN || event.Type == UIEVENT_DBLCLICK) {
        RECT thumb = GetThumbRect();
        if (PtInRect(&thumb, event.ptMouse)) {
            m_bDragging = true;
            m_ptDrag = event.ptMouse;
            // The drag is measured from the press point and the position at that time, so rounding
            // does not add up over many moves.
            m_nDragPos = m_nScrollPos;
        } else {
            int page = m_bHorizontal ? m_rcItem.right - m_rcItem.left : m_rcItem.bottom - m_rcItem.top;
            bool before = m_bHorizontal ? event.ptMouse.x < thumb.left : event.ptMouse.y < thumb.top;
            // A press beside the thumb scrolls one bar length towards the pointer.
            setPos(m_nScrollPos + (before ? -page : page));
        }
        return;
    }
    if (event.Type == UIEVENT_MOUSEMOVE && m_bDragging) {
        RECT thumb = GetThumbRect();
        int length = m_bHorizontal ? m_rcItem.right - m_rcItem.left : m_rcItem.bottom - m_rcItem.top;
        int thumbLen = m_bHorizontal ? thumb.right - thumb.left : thumb.bottom - thumb.top;
        int moved = m_bHorizontal ? event.ptMouse.x - m_ptDrag.x : event.ptMouse.y - m_ptDrag.y;
        // At least 1, because the division below would fail when the thumb fills the whole bar.
        int free = std::max(1, length - thumbLen);
        // Scales pixels on the free track to scroll units. With a bar of 100, a thumb of 25 and
        // range 300, a move of 10 pixels gives 10 * 300 / 75 = 40.
        setPos(m_nDragPos + moved * m_nRange / free);
        return;
    }
    if (event.Type == UIEVENT_BUTTONUP) {
        m_bDragging = false;
        return;
    }
    if (event.Type == UIEVENT_SCROLLWHEEL) {
        // The wheel belongs to the container, so the event is handed on unchanged.
        m_pOwner->DoEvent(event);
        return;
    }
    CControlUI::DoEvent(event);
}

void CScrollBarUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"thumbcolor")) m_dwThumbColor = ParseColor(pstrValue);
    else if (NameIs(pstrName, L"linesize")) SetLineSize(ParseInt(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CScrollBarUI::PaintBkColor(HDC hDC) { CControlUI::PaintBkColor(hDC); }

void CScrollBarUI::PaintStatusImage(HDC hDC) {
    RECT thumb = GetThumbRect();
    CRenderEngine::DrawColor(hDC, thumb, m_dwThumbColor);
}
}  // namespace DuiLib
