/*
 * Keeps an ordered array of child controls and passes layout, visibility, enabling, painting and
 * searches on to them. Changes to the children or spacing call NeedUpdate; SetPos then places the
 * children inside GetClientPos, which is the control less its inset and visible scroll bars.
 * Painting and hit tests use that same rectangle, so what is clipped away cannot be clicked.
 * Floating children are the exception throughout: they are placed against the whole control and
 * ignore inset and scrolling. The container deletes its children unless automatic destruction is
 * switched off.
 */
#include "ui/UIContainer.h"

#include <algorithm>

#include "ui/UIManager.h"
#include "ui/UIRender.h"

namespace DuiLib {

using namespace ui_parse;

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
    // Makes RemoveAll delete the children at once instead of queuing them with the manager. The
    // scroll bars are deleted after it because RemoveAll still resets their positions.
    m_bDelayedDestroy = false;
    RemoveAll();
    delete m_pVerticalScrollBar;
    delete m_pHorizontalScrollBar;
}

LPVOID CContainerUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"IContainer")) return static_cast<IContainerUI*>(this);
    if (NameIs(pstrName, L"Container")) return static_cast<CContainerUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

CControlUI* CContainerUI::GetItemAt(int iIndex) const { return static_cast<CControlUI*>(m_items.GetAt(iIndex)); }

int CContainerUI::GetItemIndex(CControlUI* pControl) const { return m_items.Find(pControl); }

bool CContainerUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    int from = m_items.Find(pControl);
    // Check the target first: a child taken out for a bad index would be lost.
    if (from < 0 || iIndex < 0 || iIndex >= m_items.GetSize()) return false;
    NeedUpdate();
    // The index is the place in the final order: moving A to 2 in A, B, C, D first leaves B, C, D
    // and then gives B, C, A, D.
    m_items.Remove(from);
    return m_items.InsertAt(iIndex, pControl);
}

int CContainerUI::GetCount() const { return m_items.GetSize(); }

bool CContainerUI::Add(CControlUI* pControl) { return AddAt(pControl, m_items.GetSize()); }

// An index equal to the count appends. The control is not taken out of a former parent: the
// combo's drop list relies on this to show items that stay in the combo's own array. When the
// index or pointer is refused, the control is untouched and still the caller's.
bool CContainerUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!pControl || iIndex < 0 || iIndex > m_items.GetSize()) return false;
    if (m_pManager) m_pManager->InitControls(pControl, this);
    else pControl->SetManager(nullptr, this, false);
    // A child added to a hidden container must be told so, since visibility is otherwise passed
    // down only when it changes.
    if (IsVisible()) NeedUpdate();
    else pControl->SetInternVisible(false);
    return m_items.InsertAt(iIndex, pControl);
}

// With automatic destruction off the child is left to whoever owns it. Delayed destruction needs a
// manager to hold the child; it lets a control be removed from within its own event without
// vanishing under the running code.
void CContainerUI::DestroyChild(CControlUI* pControl) {
    if (!m_bAutoDestroy) return;
    if (m_bDelayedDestroy && m_pManager) m_pManager->AddDelayedCleanup(pControl);
    else delete pControl;
}

bool CContainerUI::Remove(CControlUI* pControl) {
    int i = pControl ? m_items.Find(pControl) : -1;
    if (i < 0) return false;
    return RemoveAt(i);
}

bool CContainerUI::RemoveAt(int iIndex) {
    CControlUI* pControl = GetItemAt(iIndex);
    if (!pControl) return false;
    NeedUpdate();
    // Taken out of the array before it is destroyed, so the array never holds a dangling pointer.
    m_items.Remove(iIndex);
    DestroyChild(pControl);
    return true;
}

void CContainerUI::RemoveAll() {
    // Works on a copy and empties the array first, so code that runs while a child is destroyed
    // finds an empty container. Children that are not destroyed keep their old parent and manager
    // pointers; the caller has to set these again, as the combo's drop list does.
    std::vector<CControlUI*> items;
    for (int i = 0; i < m_items.GetSize(); ++i) items.push_back(GetItemAt(i));
    m_items.Empty();
    for (CControlUI* c : items) DestroyChild(c);
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetScrollPos(0);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetScrollPos(0);
    NeedUpdate();
}

// The inset is stored unscaled and scaled on reading, as is the child padding. Passing the result
// back to the setter would scale it twice: 10 reads as 15 at 150 percent.
RECT CContainerUI::GetInset() const { return m_pManager ? m_pManager->GetDPIObj()->Scale(m_rcInset) : m_rcInset; }
void CContainerUI::SetInset(RECT rc) { m_rcInset = rc; NeedUpdate(); }
int CContainerUI::GetChildPadding() const { return m_pManager ? m_pManager->ScaleValue(m_iChildPadding) : m_iChildPadding; }
void CContainerUI::SetChildPadding(int p) { m_iChildPadding = p; NeedUpdate(); }
void CContainerUI::SetChildAlign(UINT a) { m_iChildAlign = a; NeedUpdate(); }
void CContainerUI::SetChildVAlign(UINT a) { m_iChildVAlign = a; NeedUpdate(); }

// Looks for a visible, enabled list item from iIndex on, after clamping it into the array; -1
// means none. The directions differ at the end: forward gives up, while backward starts again from
// the front. If only item 2 of four is selectable, forward from 3 gives -1, but backward from 1
// finds 2.
int FindSelectableItem(const CStdPtrArray& items, int iIndex, bool bForward) {
    int count = items.GetSize();
    if (count == 0) return -1;
    iIndex = std::clamp(iIndex, 0, count - 1);
    auto ok = [&items](int i) {
        CControlUI* c = static_cast<CControlUI*>(items[i]);
        return c->GetInterface(L"ListItem") && c->IsVisible() && c->IsEnabled();
    };
    if (bForward) {
        for (int i = iIndex; i < count; ++i) if (ok(i)) return i;
        return -1;
    }
    for (int i = iIndex; i >= 0; --i) if (ok(i)) return i;
    for (int i = 0; i < count; ++i) if (ok(i)) return i;
    return -1;
}

int CContainerUI::FindSelectable(int iIndex, bool bForward) const { return FindSelectableItem(m_items, iIndex, bForward); }

// A control 200 wide with an inset of 10 and a visible vertical bar of 16 has a client width of
// 200 - 20 - 16 = 164. A hidden bar takes no room.
RECT CContainerUI::GetClientPos() const {
    RECT rc = ShrinkRect(m_rcItem, GetInset());
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rc.right -= m_pVerticalScrollBar->GetFixedWidth();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) rc.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
    return rc;
}

void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // Has to come first, because GetClientPos and the floating children work from the stored
    // rectangle.
    CControlUI::SetPos(rc, bNeedInvalidate);
    if (m_items.IsEmpty()) return;
    RECT inner = GetClientPos();
    SIZE scroll = GetScrollPos();
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* c = GetItemAt(i);
        if (!c->IsVisible()) continue;
        if (c->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        RECT pad = c->GetPadding();
        // Each child that does not float gets the full client area less its own padding, so
        // several visible ones lie on top of each other.
        int w = inner.right - inner.left - pad.left - pad.right;
        int h = inner.bottom - inner.top - pad.top - pad.bottom;
        // The maximum is applied last and wins if it is below the minimum. A width of 300 with
        // limits 50 and 200 becomes 200.
        w = std::min(std::max(w, c->GetMinWidth()), c->GetMaxWidth());
        h = std::min(std::max(h, c->GetMinHeight()), c->GetMaxHeight());
        // Scrolling moves the children, not the drawing origin: a scroll position of 40 puts a
        // child 40 pixels higher.
        RECT r = {inner.left + pad.left - scroll.cx, inner.top + pad.top - scroll.cy, 0, 0};
        r.right = r.left + w;
        r.bottom = r.top + h;
        c->SetPos(r, false);
    }
}

void PlaceFloatChild(CControlUI* c, const RECT& rcItem) {
    if (!c || !c->IsVisible() || !c->IsFloat()) return;
    SIZE xy = c->GetFixedXY();
    SIZE sz = {c->GetFixedWidth(), c->GetFixedHeight()};
    int W = rcItem.right - rcItem.left, H = rcItem.bottom - rcItem.top;
    UINT align = c->GetFloatAlign();
    RECT r;
    if (align != 0) {
        // An axis without an alignment flag falls back on the fixed offset. In a parent 200 wide,
        // a child of 50 starts at 75 when centred and at 150 when aligned right.
        int x = (align & UIFLOAT_HCENTER) ? (W - sz.cx) / 2 : (align & UIFLOAT_RIGHT) ? W - sz.cx : xy.cx;
        int y = (align & UIFLOAT_VCENTER) ? (H - sz.cy) / 2 : (align & UIFLOAT_BOTTOM) ? H - sz.cy : xy.cy;
        r = {rcItem.left + x, rcItem.top + y, rcItem.left + x + sz.cx, rcItem.top + y + sz.cy};
    } else {
        TPercentInfo p = c->GetFloatPercent();
        // A negative offset counts from the right or bottom edge. With percentages of 0, an offset
        // of -60 and a width of 50, the child ends 10 pixels before the right edge. Percentages 0
        // and 1 with no offset or width stretch it over the parent.
        LONG baseX = xy.cx >= 0 ? rcItem.left : rcItem.right;
        LONG baseY = xy.cy >= 0 ? rcItem.top : rcItem.bottom;
        r.left = baseX + static_cast<LONG>(W * p.left) + xy.cx;
        r.right = baseX + static_cast<LONG>(W * p.right) + sz.cx + xy.cx;
        r.top = baseY + static_cast<LONG>(H * p.top) + xy.cy;
        r.bottom = baseY + static_cast<LONG>(H * p.bottom) + sz.cy + xy.cy;
    }
    c->SetPos(r, false);
}

void CContainerUI::SetFloatPos(int iIndex) { PlaceFloatChild(GetItemAt(iIndex), m_rcItem); }

// Shifts everything by the same offset without a new layout. Hidden children stay behind, just as
// SetPos passes them over.
void CContainerUI::Move(SIZE szOffset, bool bNeedInvalidate) {
    CControlUI::Move(szOffset, bNeedInvalidate);
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) m_pVerticalScrollBar->Move(szOffset, false);
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) m_pHorizontalScrollBar->Move(szOffset, false);
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* c = GetItemAt(i);
        if (c && c->IsVisible()) c->Move(szOffset, false);
    }
}

void CContainerUI::SetVisible(bool bVisible) {
    if (m_bVisible == bVisible) return;
    CControlUI::SetVisible(bVisible);
    // Passes on the resulting visibility, not the argument, so a container shown inside a hidden
    // parent keeps its children hidden. The children's own setting is not touched.
    for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    if (m_items.IsEmpty()) return;
    for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool bEnabled) {
    if (m_bEnabled == bEnabled) return;
    m_bEnabled = bEnabled;
    // Goes through the child's own setting, unlike visibility. A child that was disabled by itself
    // is therefore enabled once the container has been disabled and enabled again.
    for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetEnabled(bEnabled);
    Invalidate();
}

void CContainerUI::SetMouseEnabled(bool bEnabled) {
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetMouseEnabled(bEnabled);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetMouseEnabled(bEnabled);
    CControlUI::SetMouseEnabled(bEnabled);
}

void CContainerUI::DoEvent(TEventUI& event) {
    if (ForwardMouseWhenDisabled(event)) return;
    if (event.Type == UIEVENT_SCROLLWHEEL && m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible() &&
        m_pVerticalScrollBar->IsEnabled()) {
        // The high word holds a signed distance: 65416 is -120 after the cast, a turn down. One
        // message scrolls one line whatever the distance, and is used up even at the end of the
        // range.
        if (static_cast<short>(HIWORD(event.wParam)) > 0) LineUp();
        else LineDown();
        return;
    }
    CControlUI::DoEvent(event);
}

void CContainerUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"inset")) SetInset(ParseRect(pstrValue));
    else if (NameIs(pstrName, L"mousechild")) SetMouseChildEnabled(ParseBool(pstrValue));
    else if (NameIs(pstrName, L"vscrollbar")) EnableScrollBar(ParseBool(pstrValue), m_pHorizontalScrollBar != nullptr);
    else if (NameIs(pstrName, L"hscrollbar")) EnableScrollBar(m_pVerticalScrollBar != nullptr, ParseBool(pstrValue));
    else if (NameIs(pstrName, L"vscrollbarstyle")) {
        // Stored as well as applied, because the bar may not exist yet.
        m_sVerticalScrollBarStyle = pstrValue;
        if (m_pVerticalScrollBar) m_pVerticalScrollBar->ApplyAttributeList(pstrValue);
    } else if (NameIs(pstrName, L"hscrollbarstyle")) {
        m_sHorizontalScrollBarStyle = pstrValue;
        if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->ApplyAttributeList(pstrValue);
    } else if (NameIs(pstrName, L"childpadding")) SetChildPadding(ParseInt(pstrValue));
    else if (NameIs(pstrName, L"childalign")) {
        if (NameIs(pstrValue, L"left")) SetChildAlign(DT_LEFT);
        else if (NameIs(pstrValue, L"center")) SetChildAlign(DT_CENTER);
        else if (NameIs(pstrValue, L"right")) SetChildAlign(DT_RIGHT);
    } else if (NameIs(pstrName, L"childvalign")) {
        if (NameIs(pstrValue, L"top")) SetChildVAlign(DT_TOP);
        else if (NameIs(pstrValue, L"vcenter")) SetChildVAlign(DT_VCENTER);
        else if (NameIs(pstrValue, L"bottom")) SetChildVAlign(DT_BOTTOM);
    } else if (NameIs(pstrName, L"scrollstepsize")) SetScrollStepSize(ParseInt(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    // Children and scroll bars get this container as their parent; pParent is for the container
    // alone.
    for (int i = 0; i < m_items.GetSize(); ++i) GetItemAt(i)->SetManager(pManager, this, bInit);
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetManager(pManager, this, bInit);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetManager(pManager, this, bInit);
    CControlUI::SetManager(pManager, pParent, bInit);
}

// Asks the scroll bars, then the children, then the container itself, and returns the first match.
// A hit test outside the control ends here, so a floating child cannot be hit where it reaches
// beyond its container.
CControlUI* CContainerUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    if ((uFlags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((uFlags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    if ((uFlags & UIFIND_HITTEST)) {
        if (!PtInRect(&m_rcItem, *static_cast<POINT*>(pData))) return nullptr;
        // The children are passed over, but the scroll bars still answer, so the content can be
        // scrolled.
        if (!m_bMouseChildEnabled) {
            CControlUI* r = nullptr;
            if (m_pVerticalScrollBar) r = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
            if (!r && m_pHorizontalScrollBar) r = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
            if (r) return r;
            return CControlUI::FindControl(Proc, pData, uFlags);
        }
    }
    // In this mode a non-null answer does not mean a match: it cuts off the whole subtree.
    if ((uFlags & UIFIND_UPDATETEST) && Proc(this, pData)) return nullptr;
    CControlUI* result = nullptr;
    if (uFlags & UIFIND_ME_FIRST) {
        if (!(uFlags & UIFIND_HITTEST) || IsMouseEnabled()) result = Proc(this, pData);
        if (result) return result;
    }
    if (m_pVerticalScrollBar) result = m_pVerticalScrollBar->FindControl(Proc, pData, uFlags);
    if (!result && m_pHorizontalScrollBar) result = m_pHorizontalScrollBar->FindControl(Proc, pData, uFlags);
    if (result) return result;

    RECT inner = GetClientPos();
    int count = m_items.GetSize();
    for (int n = 0; n < count; ++n) {
        // Later children are painted over earlier ones, so a search from the top runs backwards:
        // 2, 1, 0 for three children.
        int i = (uFlags & UIFIND_TOP_FIRST) ? count - 1 - n : n;
        CControlUI* c = GetItemAt(i);
        // A child scrolled partly out of the client area must not be hit in the part that is
        // clipped away.
        if (!(uFlags & UIFIND_HITTEST) || c->IsFloat() || PtInRect(&inner, *static_cast<POINT*>(pData))) {
            result = c->FindControl(Proc, pData, uFlags);
            if (result) return result;
        }
    }
    if (!(uFlags & UIFIND_ME_FIRST) && (!(uFlags & UIFIND_HITTEST) || IsMouseEnabled())) result = Proc(this, pData);
    return result;
}

// Paints the children in order until pStopControl is reached. False means it was, and callers must
// pass that up at once so nothing above it is drawn.
bool PaintChildControls(HDC hDC, const RECT& rcPaint, const RECT& rcItem, const RECT& rcInner,
                        const CStdPtrArray& items, CControlUI* pStopControl) {
    if (items.IsEmpty()) return true;
    RECT rcTemp;
    RECT rcInnerPaint;
    if (IntersectRect(&rcInnerPaint, &rcPaint, &rcInner)) {
        CRenderClip childClip;
        CRenderClip::GenerateClip(hDC, rcInnerPaint, childClip);
        for (int i = 0; i < items.GetSize(); ++i) {
            CControlUI* c = static_cast<CControlUI*>(items[i]);
            // Tested before visibility, so a hidden stop control ends the painting as well.
            if (c == pStopControl) return false;
            if (!c->IsVisible()) continue;
            if (!IntersectRect(&rcTemp, &rcPaint, &c->GetPos())) continue;
            if (c->IsFloat()) {
                if (!IntersectRect(&rcTemp, &rcItem, &c->GetPos())) continue;
                // A floating child may cover the inset, so the narrower client clip is lifted for
                // it. The clip is put back before the result is looked at, which keeps the early
                // return balanced.
                CRenderClip::UseOldClipBegin(hDC, childClip);
                bool ok = c->DoPaint(hDC, rcPaint, pStopControl);
                CRenderClip::UseOldClipEnd(hDC, childClip);
                if (!ok) return false;
            } else {
                if (!IntersectRect(&rcTemp, &rcInner, &c->GetPos())) continue;
                if (!c->DoPaint(hDC, rcPaint, pStopControl)) return false;
            }
        }
    } else {
        // The area to paint lies outside the client area, for instance in the inset, where only
        // floating children can show.
        for (int i = 0; i < items.GetSize(); ++i) {
            CControlUI* c = static_cast<CControlUI*>(items[i]);
            if (c == pStopControl) return false;
            if (!c->IsVisible() || !c->IsFloat()) continue;
            if (!IntersectRect(&rcTemp, &rcPaint, &c->GetPos())) continue;
            if (!IntersectRect(&rcTemp, &rcItem, &c->GetPos())) continue;
            if (!c->DoPaint(hDC, rcPaint, pStopControl)) return false;
        }
    }
    return true;
}

bool CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    RECT rcTemp;
    // Nothing to paint counts as success; false would stop the siblings too.
    if (!IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return true;
    CRenderClip clip;
    CRenderClip::GenerateClip(hDC, rcTemp, clip);
    if (!CControlUI::DoPaint(hDC, rcPaint, pStopControl)) return false;
    if (!PaintChildControls(hDC, rcPaint, m_rcItem, GetClientPos(), m_items, pStopControl)) return false;
    // The bars come after the children and outside the client clip, which excludes the strip they
    // occupy.
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) {
        if (m_pVerticalScrollBar == pStopControl) return false;
        if (!m_pVerticalScrollBar->DoPaint(hDC, rcPaint, pStopControl)) return false;
    }
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) {
        if (m_pHorizontalScrollBar == pStopControl) return false;
        if (!m_pHorizontalScrollBar->DoPaint(hDC, rcPaint, pStopControl)) return false;
    }
    return true;
}

static CControlUI* CALLBACK FindByNameNoCase(CControlUI* c, LPVOID data) {
    return c->GetName().CompareNoCase(static_cast<LPCTSTR>(data)) == 0 ? c : nullptr;
}

CControlUI* CContainerUI::FindSubControl(LPCTSTR pstrSubControlName) {
    // An empty name is refused because it would match the first control without a name.
    if (!pstrSubControlName || !*pstrSubControlName) return nullptr;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        // Searches the subtree of each child in turn, ignoring case; the container itself is not
        // compared.
        CControlUI* found = GetItemAt(i)->FindControl(FindByNameNoCase, const_cast<LPTSTR>(pstrSubControlName), UIFIND_ALL);
        if (found) return found;
    }
    return nullptr;
}

}  // namespace DuiLib
