/*
 * Implements a selectable list, its label and container rows, and the upkeep of the current index.
 * Rows handle mouse input and Enter, then ask their owner to select them; other events mostly go
 * on to the owner, where the list turns arrow keys, Home and End into selection moves.
 * ListSelection keeps the owner's index in step with the rows' flags and numbers. Row colours,
 * font, images and height sit in the owner's shared list info, which rows read when they measure
 * and paint.
 */
#include "ui/UIList.h"

#include <algorithm>

#include "ui/UIManager.h"
#include "ui/UIRender.h"

namespace DuiLib {

using namespace ui_parse;

namespace {

// GetInterface returns an untyped pointer, so this cast holds only because the rows convert to
// IListItemUI* before returning it. Children that are no list items, and null, give null.
IListItemUI* AsItem(CControlUI* c) { return c ? static_cast<IListItemUI*>(c->GetInterface(L"ListItem")) : nullptr; }

// Mouse handling shared by the two element kinds. Returns true when handled.
bool HandleItemEvent(CControlUI* self, IListItemUI* item, IListOwnerUI* owner, UINT& state, TEventUI& event) {
    CPaintManagerUI* pm = self->GetManager();
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        // Remembers the press, so that a release counts as a click only if it began on this
        // enabled row.
        if (self->IsEnabled()) state |= UISTATE_CAPTURED;
        return true;
    case UIEVENT_BUTTONUP:
        if (state & UISTATE_CAPTURED) {
            state &= ~UISTATE_CAPTURED;
            // Releasing outside the row cancels the click, though the captured state is cleared
            // either way.
            if (PtInRect(&self->GetPos(), event.ptMouse)) self->Activate();
        }
        return true;
    case UIEVENT_DBLCLICK:
        if (self->IsEnabled() && pm) pm->SendNotify(self, L"itemactivate");
        return true;
    case UIEVENT_RBUTTONDOWN:
        if (self->IsEnabled()) {
            // A right click selects the row first, so the list's selection normally matches the
            // row named in "itemrclick".
            if (owner) owner->SelectItem(item->GetIndex(), true);
            if (pm) pm->SendNotify(self, L"itemrclick");
        }
        return true;
    case UIEVENT_MOUSEENTER:
        state |= UISTATE_HOT;
        self->Invalidate();
        return true;
    case UIEVENT_MOUSELEAVE:
        state &= ~UISTATE_HOT;
        self->Invalidate();
        return true;
    case UIEVENT_KEYDOWN:
        if (event.chKey == VK_RETURN && self->IsEnabled()) self->Activate();
        // Reported as unhandled even after Enter, so the caller still passes keys on and the owner
        // can move the selection.
        return false;
    default:
        return false;
    }
}

void SetHotState(CControlUI* self, UINT& state, bool hot) {
    // Leaves early when nothing changes, which saves a repaint.
    if (((state & UISTATE_HOT) != 0) == hot) return;
    state = hot ? (state | UISTATE_HOT) : (state & ~UISTATE_HOT);
    self->Invalidate();
}

// Paints the row background from the owner's shared settings. Selected wins over hot, and hot over
// normal.
void PaintItemBk(CControlUI* self, HDC hDC, const RECT& rcPaint, IListOwnerUI* owner, bool selected, UINT state) {
    if (!owner) return;
    TListInfoUI* info = owner->GetListInfo();
    DWORD color = info->dwBkColor;
    // A colour of 0 means not set, so a selected row without a selected colour can still show the
    // hot or normal one.
    if (selected && info->dwSelectedBkColor) color = info->dwSelectedBkColor;
    else if ((state & UISTATE_HOT) && info->dwHotBkColor) color = info->dwHotBkColor;
    if (color) CRenderEngine::DrawColor(hDC, rcPaint, color);
    // Images have no such fallback: the state alone picks one, and if that one is empty no image
    // is drawn.
    const CDuiString& image = selected ? info->sSelectedImage : (state & UISTATE_HOT) ? info->sHotImage : info->sBkImage;
    if (!image.IsEmpty()) CRenderEngine::DrawImageString(hDC, self->GetManager(), self->GetPos(), rcPaint, image);
}

}  // namespace

CListUI::CListUI() = default;

LPVOID CListUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"List")) return static_cast<CListUI*>(this);
    if (NameIs(pstrName, L"IListOwner")) return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(pstrName);
}

// Brings index, owner and numbering up to date for a child that is already in the container, as
// Reindex reads it from there. With row 2 selected, an insert at 1 makes the selection 3; an index
// of -1 stays as it is.
void ListSelection::Inserted(CContainerUI* owner, CControlUI* item, int index, int& curSel) {
    if (curSel >= index) ++curSel;
    if (IListItemUI* li = AsItem(item)) {
        li->SetOwner(owner);
        // An item built as selected becomes the selection unless there is one.
        if (li->IsSelected()) {
            if (curSel < 0) curSel = index;
            else li->Select(false);
        }
    }
    Reindex(owner, index);
}

// Adjusts the current index only; renumbering the rows is left to Reindex. With row 4 selected,
// removing row 2 gives 3 and removing row 4 gives -1.
void ListSelection::Removing(int index, int& curSel) {
    if (index == curSel) curSel = -1;
    else if (index < curSel) --curSel;
}

// Rows before from keep their numbers. Children that are no list items are skipped but still take
// up an index, so GetIndex matches the position in the container.
void ListSelection::Reindex(CContainerUI* owner, int from) {
    for (int i = std::max(0, from); i < owner->GetCount(); ++i)
        if (IListItemUI* item = AsItem(owner->GetItemAt(i))) item->SetIndex(i);
}

// Drops the old selection before it looks at the new row. A false result therefore does not mean
// that nothing changed: for a negative index, a disabled row or a child that is no list item, the
// list ends with no selection and curSel at -1.
bool ListSelection::Move(CContainerUI* owner, int index, int& curSel) {
    if (curSel >= 0) {
        if (IListItemUI* item = AsItem(owner->GetItemAt(curSel))) item->Select(false);
        curSel = -1;
    }
    if (index < 0) return false;
    CControlUI* c = owner->GetItemAt(index);
    IListItemUI* item = AsItem(c);
    if (!item || !c->IsEnabled()) return false;
    item->Select(true);
    curSel = index;
    return true;
}

// An index of -1 clears the selection, but then Move returns false, so the function returns false
// too and sends no "itemselect". Choosing the current index again succeeds without any effect.
bool CListUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
    if (iIndex == m_iCurSel) return true;
    int old = m_iCurSel;
    if (!ListSelection::Move(this, iIndex, m_iCurSel)) return false;
    if (bTakeFocus) GetItemAt(iIndex)->SetFocus();
    EnsureVisible(iIndex);
    // The old index was saved before Move overwrote it, so the handler receives both the new and
    // the old one.
    if (bTriggerEvent && m_pManager) m_pManager->SendNotify(this, L"itemselect", m_iCurSel, old);
    return true;
}

// Keys also arrive here from a focused row, since rows forward what they don't handle. The moves
// pass true for bTakeFocus, so the focus follows the selection.
void CListUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_KEYDOWN && IsEnabled()) {
        switch (event.chKey) {
        case VK_UP: SelectItem(FindSelectable(m_iCurSel - 1, false), true); return;
        case VK_DOWN: SelectItem(FindSelectable(m_iCurSel + 1, true), true); return;
        case VK_HOME: SelectItem(FindSelectable(0, true), true); return;
        case VK_END: SelectItem(FindSelectable(GetCount() - 1, false), true); return;
        default: break;
        }
    }
    CVerticalLayoutUI::DoEvent(event);
}

void CListUI::EnsureVisible(int iIndex) {
    CControlUI* c = GetItemAt(iIndex);
    if (!c || !m_pVerticalScrollBar || !m_pVerticalScrollBar->IsVisible()) return;
    // Pending layout is finished first, because the rectangles compared below could otherwise be
    // out of date.
    if (m_pManager) m_pManager->UpdateLayout();
    RECT client = GetClientPos();
    RECT item = c->GetPos();
    SIZE pos = GetScrollPos();
    // Row positions already include the scroll offset, so the overlap is exactly the distance to
    // scroll. With a client area from 100 to 300, a row ending at 330 scrolls by 30 more, and one
    // starting at 80 by 20 less.
    if (item.top < client.top) pos.cy -= client.top - item.top;
    else if (item.bottom > client.bottom) pos.cy += item.bottom - client.bottom;
    else return;
    SetScrollPos(pos);
}

// Handles the attributes that apply to all rows of an owner. False means the name is not one of
// them, and SetAttribute then offers it to the base class.
template <class Base>
bool CListOwnerContainerUI<Base>::SetListInfoAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    TListInfoUI& info = m_ListInfo;
    if (NameIs(pstrName, L"itemfont")) info.nFont = ParseInt(pstrValue);
    else if (NameIs(pstrName, L"itemtextcolor")) info.dwTextColor = ParseColor(pstrValue);
    else if (NameIs(pstrName, L"itembkcolor")) info.dwBkColor = ParseColor(pstrValue);
    else if (NameIs(pstrName, L"itemselectedtextcolor")) info.dwSelectedTextColor = ParseColor(pstrValue);
    else if (NameIs(pstrName, L"itemselectedbkcolor")) info.dwSelectedBkColor = ParseColor(pstrValue);
    else if (NameIs(pstrName, L"itemhottextcolor")) info.dwHotTextColor = ParseColor(pstrValue);
    else if (NameIs(pstrName, L"itemhotbkcolor")) info.dwHotBkColor = ParseColor(pstrValue);
    else if (NameIs(pstrName, L"itemdisabledtextcolor")) info.dwDisabledTextColor = ParseColor(pstrValue);
    else if (NameIs(pstrName, L"itembkimage")) info.sBkImage = pstrValue;
    else if (NameIs(pstrName, L"itemselectedimage")) info.sSelectedImage = pstrValue;
    else if (NameIs(pstrName, L"itemhotimage")) info.sHotImage = pstrValue;
    else if (NameIs(pstrName, L"itemheight")) info.iItemHeight = ParseInt(pstrValue);
    else if (NameIs(pstrName, L"itemtextpadding")) info.rcTextPadding = ParseRect(pstrValue);
    else if (NameIs(pstrName, L"itemalign")) {
        // Both other bits are cleared and DT_LEFT is 0, so a value besides "center" and "right"
        // aligns left.
        info.uTextStyle &= ~(DT_LEFT | DT_CENTER | DT_RIGHT);
        if (NameIs(pstrValue, L"center")) info.uTextStyle |= DT_CENTER;
        else if (NameIs(pstrValue, L"right")) info.uTextStyle |= DT_RIGHT;
    } else return false;
    this->Invalidate();
    return true;
}

// The member template is defined in this source file, so other files can link only to the bases
// instantiated here. A further base needs its own line.
template class CListOwnerContainerUI<CVerticalLayoutUI>;
template class CListOwnerContainerUI<CContainerUI>;

void CListUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (!SetListInfoAttribute(pstrName, pstrValue)) CVerticalLayoutUI::SetAttribute(pstrName, pstrValue);
}

// ------------------------------------------------------------ list element

LPVOID CListElementUI::GetInterface(LPCTSTR pstrName) {
    // The cast matters because the result travels as a void pointer: AsItem turns it back into
    // IListItemUI* without any adjustment.
    if (NameIs(pstrName, L"ListItem")) return static_cast<IListItemUI*>(this);
    if (NameIs(pstrName, L"ListElement")) return static_cast<CListElementUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

// A parent that does not offer "IListOwner" leaves the row without an owner, which is why the
// other methods test m_pOwner.
void CListElementUI::SetOwner(CControlUI* pOwner) {
    m_pOwner = pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(L"IListOwner")) : nullptr;
}

// Changes only this row's flag and look. The owner's current index is kept by ListSelection, so go
// through the owner's SelectItem to move the selection.
bool CListElementUI::Select(bool bSelect, bool) {
    if (!IsEnabled()) return false;
    if (bSelect == m_bSelected) return true;
    m_bSelected = bSelect;
    Invalidate();
    return true;
}

void CListElementUI::SetHot(bool bHot) { SetHotState(this, m_uButtonState, bHot); }

void CListElementUI::SetVisible(bool bVisible) {
    CControlUI::SetVisible(bVisible);
    // A hidden row must not stay selected, so the owner is told to clear its selection.
    if (!IsVisible() && m_bSelected && m_pOwner) m_pOwner->SelectItem(-1);
}

void CListElementUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    // Also forgets a press in progress, so releasing the button after the row was disabled does
    // not activate it.
    if (!IsEnabled()) m_uButtonState = 0;
}

bool CListElementUI::Activate() {
    if (!CControlUI::Activate()) return false;
    // Selecting can run an "itemselect" handler that destroys this row. The token is taken
    // beforehand and checked before any member is touched again.
    auto alive = GetAliveToken();
    if (m_pOwner) m_pOwner->SelectItem(m_iIndex, true);
    if (*alive && m_pManager) m_pManager->SendNotify(this, L"itemclick");
    return true;
}

void CListElementUI::DoEvent(TEventUI& event) {
    // A row that takes no mouse input hands those events to its owner, so it neither turns hot nor
    // reacts to clicks.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pOwner) m_pOwner->DoEvent(event);
        else CControlUI::DoEvent(event);
        return;
    }
    if (HandleItemEvent(this, this, m_pOwner, m_uButtonState, event)) return;
    // Focus events concern this row itself and stay with the base class instead of going to the
    // owner.
    if (m_pOwner && event.Type != UIEVENT_SETFOCUS && event.Type != UIEVENT_KILLFOCUS) m_pOwner->DoEvent(event);
    else CControlUI::DoEvent(event);
}

void CListElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"selected")) Select(ParseBool(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CListElementUI::PaintBkColor(HDC hDC) {
    CControlUI::PaintBkColor(hDC);
    PaintItemBk(this, hDC, m_rcPaint, m_pOwner, m_bSelected, m_uButtonState);
}

LPVOID CListLabelElementUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"ListLabelElement")) return static_cast<CListLabelElementUI*>(this);
    return CListElementUI::GetInterface(pstrName);
}

SIZE CListLabelElementUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = m_cxyFixed;
    // A height of 0 would make the vertical stacking layout stretch the row, so the shared item
    // height is filled in: 30 gives 30, while 0 or less gives 24. The width may stay 0, which that
    // layout reads as full width.
    if (sz.cy == 0 && m_pOwner) {
        TListInfoUI* info = m_pOwner->GetListInfo();
        sz.cy = info->iItemHeight > 0 ? info->iItemHeight : 24;
    }
    return sz;
}

void CListLabelElementUI::PaintText(HDC hDC) {
    if (!m_pOwner) return;
    TListInfoUI* info = m_pOwner->GetListInfo();
    // Disabled comes before selected, and selected before hot. Unlike the background colours, a
    // text colour of 0 is used as it is, without falling back.
    DWORD color = !IsEnabled() ? info->dwDisabledTextColor
                : m_bSelected ? info->dwSelectedTextColor
                : (m_uButtonState & UISTATE_HOT) ? info->dwHotTextColor : info->dwTextColor;
    RECT rc = ShrinkRect(m_rcItem, info->rcTextPadding);
    CRenderEngine::DrawText(hDC, m_pManager, rc, GetText(), color, info->nFont, info->uTextStyle);
}

// -------------------------------------------------------- container element

LPVOID CListContainerElementUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"ListItem")) return static_cast<IListItemUI*>(this);
    if (NameIs(pstrName, L"ListContainerElement")) return static_cast<CListContainerElementUI*>(this);
    return CHorizontalLayoutUI::GetInterface(pstrName);
}

void CListContainerElementUI::SetOwner(CControlUI* pOwner) {
    m_pOwner = pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(L"IListOwner")) : nullptr;
}

bool CListContainerElementUI::Select(bool bSelect, bool) {
    if (!IsEnabled()) return false;
    if (bSelect == m_bSelected) return true;
    m_bSelected = bSelect;
    Invalidate();
    return true;
}

void CListContainerElementUI::SetHot(bool bHot) { SetHotState(this, m_uButtonState, bHot); }

void CListContainerElementUI::SetVisible(bool bVisible) {
    CContainerUI::SetVisible(bVisible);
    // Same rule as for plain rows: hiding the selected row clears the owner's selection.
    if (!IsVisible() && m_bSelected && m_pOwner) m_pOwner->SelectItem(-1);
}

bool CListContainerElementUI::Activate() {
    if (!CControlUI::Activate()) return false;
    // Taken before SelectItem for the same reason as in CListElementUI: the handler may destroy
    // the row, and then "itemclick" must not be sent.
    auto alive = GetAliveToken();
    if (m_pOwner) m_pOwner->SelectItem(m_iIndex, true);
    if (*alive && m_pManager) m_pManager->SendNotify(this, L"itemclick");
    return true;
}

// Uses the owner's item height like the label row; the children inside are not measured, so a
// taller content needs a fixed height.
SIZE CListContainerElementUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = m_cxyFixed;
    if (sz.cy == 0 && m_pOwner) {
        TListInfoUI* info = m_pOwner->GetListInfo();
        sz.cy = info->iItemHeight > 0 ? info->iItemHeight : 24;
    }
    return sz;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pOwner) m_pOwner->DoEvent(event);
        else CContainerUI::DoEvent(event);
        return;
    }
    if (HandleItemEvent(this, this, m_pOwner, m_uButtonState, event)) return;
    // Keys and other unhandled events reach the list even though this row is a container itself;
    // only focus events go to its own base.
    if (m_pOwner && event.Type != UIEVENT_SETFOCUS && event.Type != UIEVENT_KILLFOCUS) m_pOwner->DoEvent(event);
    else CContainerUI::DoEvent(event);
}

void CListContainerElementUI::PaintBkColor(HDC hDC) {
    CControlUI::PaintBkColor(hDC);
    // Drawn after the control's own background, so the list's selected and hot looks lie on top of
    // it.
    PaintItemBk(this, hDC, m_rcPaint, m_pOwner, m_bSelected, m_uButtonState);
}

}  // namespace DuiLib
