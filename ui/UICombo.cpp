/*
 * Draws the closed box of a drop-down list and keeps its selection. The items stay children of the
 * combo throughout; while the list is open its window borrows them and hands them back when it is
 * destroyed. Since their positions then belong to that window, layout, moving, painting and hit
 * tests here skip the container versions and treat the combo as a plain control. Presses and F4
 * open the list through Activate, and selection changes pass through SelectItem.
 */
#include "ui/UICombo.h"

#include <algorithm>

#include "ui/UIManager.h"
#include "ui/UIRender.h"

namespace DuiLib {

using namespace ui_parse;

CComboUI::CComboUI() { m_ListInfo.iItemHeight = 24; }

// The list has to go before the base destructor deletes the items, because its window still walks
// them while it closes.
CComboUI::~CComboUI() { CloseDropList(); }

LPVOID CComboUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"Combo")) return static_cast<CComboUI*>(this);
    // The cast comes before the conversion to void, since the address of this base can differ from
    // that of the combo.
    if (NameIs(pstrName, L"IListOwner")) return static_cast<IListOwnerUI*>(this);
    return CContainerUI::GetInterface(pstrName);
}

UINT CComboUI::GetControlFlags() const { return IsEnabled() ? (UIFLAG_TABSTOP | UIFLAG_SETCURSOR) : 0; }

CDuiString CComboUI::GetText() const {
    CControlUI* c = GetItemAt(m_iCurSel);
    return c ? c->GetText() : CContainerUI::GetText();
}

void CComboUI::SetEnabled(bool bEnable) {
    CContainerUI::SetEnabled(bEnable);
    // Drops the hot and pushed bits, so a combo disabled in mid-press does not look pressed when
    // it is enabled again.
    if (!IsEnabled()) m_uButtonState = 0;
}

bool CComboUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (m_pWindow) return true;
    // A handler of "predropdown" may change the items, which are read only when the list opens, or
    // may destroy the combo. The token outlives the combo, so it can be tested before members are
    // touched again.
    auto alive = GetAliveToken();
    if (m_pManager) m_pManager->SendNotify(this, L"predropdown");
    if (!*alive) return true;
    OpenDropList();
    if (*alive && m_pManager) m_pManager->SendNotify(this, L"dropdown");
    return true;
}

bool CComboUI::SelectItem(int iIndex, bool bTakeFocus, bool bTriggerEvent) {
    if (iIndex == m_iCurSel) return true;
    int old = m_iCurSel;
    // Move gets m_iCurSel by reference, hence the copy of the old index above and the repaint
    // before the result is looked at.
    bool ok = ListSelection::Move(this, iIndex, m_iCurSel);
    Invalidate();
    if (!ok) return false;
    if (bTakeFocus && m_pWindow == nullptr) SetFocus();
    // Carries the new index, then the old one: going from item 2 to 5 sends 5 and 2. It comes
    // last, so no member is used after the handler has run.
    if (bTriggerEvent && m_pManager) m_pManager->SendNotify(this, L"itemselect", m_iCurSel, old);
    return true;
}

void CComboUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // The items are laid out by the drop list, not inside the box.
    CControlUI::SetPos(rc, bNeedInvalidate);
}

void CComboUI::Move(SIZE szOffset, bool bNeedInvalidate) { CControlUI::Move(szOffset, bNeedInvalidate); }

CControlUI* CComboUI::FindControl(FINDCONTROLPROC Proc, LPVOID pData, UINT uFlags) {
    // Hit tests see the closed box only; name searches reach the items.
    if (uFlags & UIFIND_HITTEST) return CControlUI::FindControl(Proc, pData, uFlags);
    return CContainerUI::FindControl(Proc, pData, uFlags);
}

void CComboUI::DoEvent(TEventUI& event) {
    if (ForwardMouseWhenDisabled(event)) return;
    if (TrackHotState(event, m_uButtonState)) return;
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
        if (IsEnabled()) {
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
            // Comes after the state change and repaint because its handlers may destroy the combo.
            Activate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
        }
        return;
    case UIEVENT_KEYDOWN:
        switch (event.chKey) {
        case VK_F4: Activate(); return;
        case VK_UP: SelectItem(FindSelectable(m_iCurSel - 1, false)); return;
        // The search clamps its start. With three selectable items and the last one current, 3
        // becomes 2, the same item is found and SelectItem returns without an event.
        case VK_DOWN: SelectItem(FindSelectable(m_iCurSel + 1, true)); return;
        default: break;
        }
        break;
    case UIEVENT_SCROLLWHEEL:
        return;  // no accidental changes while scrolling the page
    default:
        break;
    }
    CControlUI::DoEvent(event);
}

void CComboUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"textpadding")) m_rcTextPadding = ParseRect(pstrValue);
    else if (NameIs(pstrName, L"textcolor")) m_dwTextColor = ParseColor(pstrValue);
    else if (NameIs(pstrName, L"font")) m_iFont = ParseInt(pstrValue);
    else if (NameIs(pstrName, L"normalimage")) m_sNormalImage = pstrValue;
    else if (NameIs(pstrName, L"hotimage")) m_sHotImage = pstrValue;
    else if (NameIs(pstrName, L"pushedimage")) m_sPushedImage = pstrValue;
    else if (NameIs(pstrName, L"disabledimage")) m_sDisabledImage = pstrValue;
    else if (NameIs(pstrName, L"dropbox")) m_sDropBoxAttributes = pstrValue;
    else if (NameIs(pstrName, L"dropboxsize")) m_szDropBox = ParseSize(pstrValue);
    else if (SetListInfoAttribute(pstrName, pstrValue)) return;
    else CContainerUI::SetAttribute(pstrName, pstrValue);
}

bool CComboUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
    // Leaves out the container's painting, which would draw the items over the box.
    return CControlUI::DoPaint(hDC, rcPaint, pStopControl);
}

void CComboUI::AddPaintImages(std::vector<CDuiString>& images) const {
    CContainerUI::AddPaintImages(images);
    const CDuiString& state = !IsEnabled() && !m_sDisabledImage.IsEmpty() ? m_sDisabledImage : m_sNormalImage;
    if (!state.IsEmpty()) images.push_back(state);
}

// Tries the images from the most specific state to the normal one. An image that is missing or
// fails to draw falls through to the next, and at the end to the arrow.
void CComboUI::PaintStatusImage(HDC hDC) {
    if (!IsEnabled() && !m_sDisabledImage.IsEmpty() && DrawImage(hDC, m_sDisabledImage)) return;
    if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.IsEmpty() && DrawImage(hDC, m_sPushedImage)) return;
    if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty() && DrawImage(hDC, m_sHotImage)) return;
    if (!m_sNormalImage.IsEmpty() && DrawImage(hDC, m_sNormalImage)) return;
    // No images: a small arrow at the right.
    int cx = m_rcItem.right - 12, cy = (m_rcItem.top + m_rcItem.bottom) / 2;
    // Four rows, each one pixel high, with widths 8, 6, 4 and 2 make a triangle pointing down. It
    // spans 16 to 8 pixels from the right edge, clear of the text, whose default right padding is
    // 20.
    for (int i = 0; i < 4; ++i) {
        RECT r = {cx - 4 + i, cy - 2 + i, cx + 4 - i, cy - 1 + i};
        CRenderEngine::DrawColor(hDC, r, m_dwTextColor | 0xFF000000);
    }
}

void CComboUI::PaintText(HDC hDC) {
    CDuiString text = GetText();
    if (text.IsEmpty()) return;
    RECT rc = ShrinkRect(m_rcItem, m_rcTextPadding);
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, m_dwTextColor, m_iFont,
                            DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}

}  // namespace DuiLib
