/*
 * Positions the children of vertical, horizontal and tab containers. The two stacking layouts
 * share one algorithm, written for a main and a cross axis, so that they differ mainly in the Axis
 * flag. Their SetPos first sums the length needed to settle the scroll bar, then places the
 * children in the remaining area, shifted by the scroll position, and handles floating ones last.
 * The tab layout instead keeps a current index in step with added and removed pages and gives the
 * visible page the client area.
 */
#include "ui/UILayout.h"

#include <algorithm>

#include "ui/UIManager.h"

namespace DuiLib {

using namespace ui_parse;

namespace {

// One axis of a stacking layout. "main" is the stacking direction.
struct Axis {
    bool vertical;
    // The edge accessors return references, so Place can write a rectangle through them as well as
    // read one.
    LONG& mainStart(RECT& r) const { return vertical ? r.top : r.left; }
    LONG& mainEnd(RECT& r) const { return vertical ? r.bottom : r.right; }
    LONG& crossStart(RECT& r) const { return vertical ? r.left : r.top; }
    LONG& crossEnd(RECT& r) const { return vertical ? r.right : r.bottom; }
    LONG mainOf(SIZE s) const { return vertical ? s.cy : s.cx; }
    LONG crossOf(SIZE s) const { return vertical ? s.cx : s.cy; }
    int minMain(CControlUI* c) const { return vertical ? c->GetMinHeight() : c->GetMinWidth(); }
    int maxMain(CControlUI* c) const { return vertical ? c->GetMaxHeight() : c->GetMaxWidth(); }
    int minCross(CControlUI* c) const { return vertical ? c->GetMinWidth() : c->GetMinHeight(); }
    int maxCross(CControlUI* c) const { return vertical ? c->GetMaxWidth() : c->GetMaxHeight(); }
    LONG padMainStart(const RECT& p) const { return vertical ? p.top : p.left; }
    LONG padMainEnd(const RECT& p) const { return vertical ? p.bottom : p.right; }
    LONG padCrossStart(const RECT& p) const { return vertical ? p.left : p.top; }
    LONG padCrossEnd(const RECT& p) const { return vertical ? p.right : p.bottom; }
};

}  // namespace

// Shared stacking algorithm of the vertical and horizontal layouts.
class StackLayout {
public:
    // Sums the main-axis length of the visible, non-floating children, their paddings and the gaps
    // between them: heights 30 and 50 with a gap of 10 need 90. A child with an estimate of 0
    // counts with its minimum only, so stretching children don't call for a scroll bar by
    // themselves.
    static int Required(CContainerUI* self, const std::vector<CControlUI*>& items, const Axis& ax, RECT inner, int padding) {
        int total = 0, n = 0;
        SIZE avail = {inner.right - inner.left, inner.bottom - inner.top};
        for (CControlUI* c : items) {
            if (!c->IsVisible() || c->IsFloat()) continue;
            SIZE sz = c->EstimateSize(avail);
            LONG m = ax.mainOf(sz);
            m = std::max<LONG>(m, ax.minMain(c));
            RECT pad = c->GetPadding();
            total += m + ax.padMainStart(pad) + ax.padMainEnd(pad);
            ++n;
        }
        return total + (n > 1 ? (n - 1) * padding : 0);
    }

    // Works in two passes over the same children. The first adds up fixed lengths and counts those
    // that stretch; the second hands out the space left and sets the positions. Both must skip the
    // same children, or the shares would not match the count. For crossAlign and mainAlign, 1
    // means centre, 2 means end and other values mean start.
    static void Place(const std::vector<CControlUI*>& items, const Axis& ax, RECT inner, int padding, SIZE scroll,
                      UINT crossAlign, UINT mainAlign) {
        SIZE avail = {inner.right - inner.left, inner.bottom - inner.top};
        LONG mainAvail = ax.mainOf(avail), crossAvail = ax.crossOf(avail);
        int adjustable = 0, fixedTotal = 0, visible = 0;
        for (CControlUI* c : items) {
            if (!c->IsVisible() || c->IsFloat()) continue;
            ++visible;
            SIZE sz = c->EstimateSize(avail);
            RECT pad = c->GetPadding();
            LONG m = ax.mainOf(sz);
            // An estimate of 0 on the main axis marks a child that shares the leftover space.
            if (m == 0) ++adjustable;
            else fixedTotal += std::clamp<LONG>(m, ax.minMain(c), ax.maxMain(c));
            fixedTotal += ax.padMainStart(pad) + ax.padMainEnd(pad);
        }
        if (visible > 1) fixedTotal += (visible - 1) * padding;
        // With 101 available, 30 of it fixed and two stretching children, each gets 71 / 2 = 35
        // and the remainder is 1. The max with 0 keeps shares from going negative when the fixed
        // part already overflows.
        int expand = adjustable > 0 ? std::max<LONG>(0, (mainAvail - fixedTotal) / adjustable) : 0;
        int remainder = adjustable > 0 ? std::max<LONG>(0, (mainAvail - fixedTotal) - expand * adjustable) : 0;

        RECT cursorRc = inner;
        LONG pos = ax.mainStart(cursorRc);
        // Main alignment matters only when nothing stretches, as stretching children are there to
        // take up the free space.
        if (adjustable == 0 && fixedTotal < mainAvail) {
            if (mainAlign == 1) pos += (mainAvail - fixedTotal) / 2;
            else if (mainAlign == 2) pos += mainAvail - fixedTotal;
        }
        int adjustIndex = 0;
        for (CControlUI* c : items) {
            if (!c->IsVisible() || c->IsFloat()) continue;
            SIZE sz = c->EstimateSize(avail);
            RECT pad = c->GetPadding();
            LONG m = ax.mainOf(sz);
            if (m == 0) {
                // The last stretching child also takes the division remainder, so rounding leaves
                // no gap at the end: 35 and 36 in the example above.
                m = expand + (++adjustIndex == adjustable ? remainder : 0);
            }
            // Limits apply to the finished share too. std::clamp requires that the minimum is not
            // above the maximum.
            m = std::clamp<LONG>(m, ax.minMain(c), ax.maxMain(c));
            LONG crossSpace = crossAvail - ax.padCrossStart(pad) - ax.padCrossEnd(pad);
            LONG cr = ax.crossOf(sz);
            // No cross size of its own means the child fills the cross space between its paddings.
            if (cr == 0) cr = crossSpace;
            cr = std::clamp<LONG>(cr, ax.minCross(c), ax.maxCross(c));
            LONG crossPos = ax.crossStart(inner) + ax.padCrossStart(pad);
            if (crossAlign == 1) crossPos += (crossSpace - cr) / 2;
            else if (crossAlign == 2) crossPos += crossSpace - cr;

            pos += ax.padMainStart(pad);
            RECT r;
            ax.mainStart(r) = pos;
            ax.mainEnd(r) = pos + m;
            ax.crossStart(r) = crossPos;
            ax.crossEnd(r) = crossPos + cr;
            // Positions are computed as if unscrolled and shifted only here, so the running pos
            // stays free of the scroll offset.
            OffsetRect(&r, -scroll.cx, -scroll.cy);
            c->SetPos(r, false);
            pos += m + ax.padMainEnd(pad) + padding;
        }
    }
};

// Copies the child pointers in container order; the vector does not own the controls.
static std::vector<CControlUI*> ChildrenOf(CContainerUI* c) {
    std::vector<CControlUI*> v;
    for (int i = 0; i < c->GetCount(); ++i) v.push_back(c->GetItemAt(i));
    return v;
}

// DT_LEFT and DT_TOP are 0 and can't be tested as bits, so start is what remains when neither
// other flag is set. The results are the codes Place expects.
static int AlignIndexH(UINT a) { return (a & DT_CENTER) ? 1 : (a & DT_RIGHT) ? 2 : 0; }
static int AlignIndexV(UINT a) { return (a & DT_VCENTER) ? 1 : (a & DT_BOTTOM) ? 2 : 0; }

LPVOID CVerticalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"VerticalLayout")) return this;
    return CContainerUI::GetInterface(pstrName);
}

void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    auto items = ChildrenOf(this);
    Axis ax{true};
    RECT inner = GetClientPos();
    if (m_pVerticalScrollBar) {
        // Lay out once without the bar to learn whether it is needed.
        RECT full = ShrinkRect(m_rcItem, GetInset());
        int required = StackLayout::Required(this, items, ax, full, GetChildPadding());
        RECT barArea = full;
        // The bar takes its width only on overflow: 500 needed in a height of 300 cuts the right
        // edge, 300 in 300 does not.
        if (required > full.bottom - full.top) barArea.right -= m_pVerticalScrollBar->GetFixedWidth();
        ProcessScrollBar(barArea, 0, required);
        // Read again, since the client area taken before the bar was processed may no longer hold.
        inner = GetClientPos();
    }
    StackLayout::Place(items, ax, inner, GetChildPadding(), GetScrollPos(), AlignIndexH(m_iChildAlign),
                       AlignIndexV(m_iChildVAlign));
    // Place skips floating children, so they get their positions here.
    for (int i = 0; i < GetCount(); ++i) if (GetItemAt(i)->IsFloat()) SetFloatPos(i);
}

LPVOID CHorizontalLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"HorizontalLayout")) return this;
    return CContainerUI::GetInterface(pstrName);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    auto items = ChildrenOf(this);
    Axis ax{false};
    RECT inner = GetClientPos();
    if (m_pHorizontalScrollBar) {
        RECT full = ShrinkRect(m_rcItem, GetInset());
        int required = StackLayout::Required(this, items, ax, full, GetChildPadding());
        RECT barArea = full;
        if (required > full.right - full.left) barArea.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
        // The required length goes in as the width here, where the vertical layout passes it as
        // the height.
        ProcessScrollBar(barArea, required, 0);
        inner = GetClientPos();
    }
    // The main axis is horizontal, so the vertical alignment becomes the cross one and the
    // arguments swap places.
    StackLayout::Place(items, ax, inner, GetChildPadding(), GetScrollPos(), AlignIndexV(m_iChildVAlign),
                       AlignIndexH(m_iChildAlign));
    for (int i = 0; i < GetCount(); ++i) if (GetItemAt(i)->IsFloat()) SetFloatPos(i);
}

// ---------------------------------------------------------------- tab layout

LPVOID CTabLayoutUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"TabLayout")) return this;
    return CContainerUI::GetInterface(pstrName);
}

// Goes through AddAt so that appended pages get the same selection handling as inserted ones.
bool CTabLayoutUI::Add(CControlUI* pControl) { return AddAt(pControl, GetCount()); }

// A new page becomes current if none is and it is visible itself, or if its index is the pending
// one; otherwise it is hidden, which keeps a single page showing.
bool CTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    // Inserting at or before the current page moves that page up: with page 2 current, an insert
    // at 1 makes it page 3.
    if (m_iCurSel != -1 && iIndex <= m_iCurSel) ++m_iCurSel;
    bool makeCurrent = (m_iCurSel == -1 && pControl->IsOwnVisible()) || iIndex == m_iPendingSel;
    if (makeCurrent) {
        if (iIndex == m_iPendingSel) m_iPendingSel = -1;
        if (CControlUI* old = GetItemAt(m_iCurSel)) old->SetVisible(false);
        m_iCurSel = iIndex;
        pControl->SetVisible(true);
    } else {
        pControl->SetVisible(false);
    }
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* pControl) {
    // The index is looked up before the base call, because afterwards the control is no longer
    // among the children.
    int index = GetItemIndex(pControl);
    if (index < 0) return false;
    bool wasCurrent = index == m_iCurSel;
    if (!CContainerUI::Remove(pControl)) return false;
    // Removing the current page falls back to page 0 and sends no "tabselect". Removing an earlier
    // one only shifts the index, for example from 3 to 2.
    if (wasCurrent) {
        m_iCurSel = -1;
        if (GetCount() > 0) {
            m_iCurSel = 0;
            GetItemAt(0)->SetVisible(true);
        }
        NeedParentUpdate();
    } else if (index < m_iCurSel) {
        --m_iCurSel;
    }
    return true;
}

void CTabLayoutUI::RemoveAll() {
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
    NeedParentUpdate();
}

// Returns false for an index out of range. Choosing the page that is already current succeeds
// without layout or notification.
bool CTabLayoutUI::SelectItem(int iIndex, bool bTriggerEvent) {
    if (iIndex < 0 || iIndex >= GetCount()) return false;
    if (iIndex == m_iCurSel) return true;
    int old = m_iCurSel;
    m_iCurSel = iIndex;
    for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == iIndex);
    NeedParentUpdate();
    NeedUpdate();
    // Sent last, so a handler already finds the new index and page visibility in place.
    if (m_pManager && bTriggerEvent) m_pManager->SendNotify(this, L"tabselect", m_iCurSel, old);
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* pControl, bool bTriggerEvent) {
    int index = GetItemIndex(pControl);
    return index >= 0 && SelectItem(index, bTriggerEvent);
}

void CTabLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    RECT inner = GetClientPos();
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* c = GetItemAt(i);
        // Hidden pages are not positioned; SelectItem requests an update when it shows another
        // one.
        if (!c->IsVisible()) continue;
        if (c->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        RECT pad = c->GetPadding();
        RECT r = {inner.left + pad.left, inner.top + pad.top, inner.right - pad.right, inner.bottom - pad.bottom};
        c->SetPos(r, false);
    }
}

void CTabLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"selectedid")) {
        int index = ParseInt(pstrValue);
        // An index that doesn't exist yet waits for AddAt. With "selectedid" 2 set on an empty
        // layout, page 0 is current at first, and adding the third page hides it and takes over.
        if (index < GetCount()) SelectItem(index, false);
        else m_iPendingSel = index;
    }
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

}  // namespace DuiLib
