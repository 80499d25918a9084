/*
 * Turns input events into clicks and selection changes, and picks the colours and images that show
 * the current state. Mouse events set and clear bits in m_uButtonState, which the paint methods
 * read later; a press and release inside the item, or a key, ends in Activate, which notifies
 * through the manager. Options add a selected flag, mirrored in the same bits, and rely on the
 * manager's group arrays to keep one member selected. Handlers may destroy the control while a
 * notification runs, so members are touched afterwards only where an alive token has been checked.
 */
#include "ui/UIButton.h"

#include "ui/UILayout.h"
#include "ui/UIManager.h"
#include "ui/UIRender.h"

namespace DuiLib {

using namespace ui_parse;

// DT_VCENTER takes effect only together with DT_SINGLELINE.
CButtonUI::CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

LPVOID CButtonUI::GetInterface(LPCTSTR pstrName) {
    // The result is untyped, so the caller must cast it back to exactly the class it asked for.
    // Other names go up the chain, which lets a derived class answer to its base names too.
    if (NameIs(pstrName, L"Button")) return static_cast<CButtonUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

UINT CButtonUI::GetControlFlags() const { return (IsKeyboardEnabled() ? UIFLAG_TABSTOP : 0) | (IsEnabled() ? UIFLAG_SETCURSOR : 0); }

bool CButtonUI::Activate() {
    if (!CControlUI::Activate()) return false;
    // The handler may destroy this button, so no member is read after the call.
    if (m_pManager) m_pManager->SendNotify(this, L"click");
    return true;
}

void CButtonUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    // Dropping the captured bit as well means that a release after the button was disabled in
    // mid-press no longer clicks.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::DoEvent(TEventUI& event) {
    if (ForwardMouseWhenDisabled(event)) return;
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
        CLabelUI::DoEvent(event);
        return;
    case UIEVENT_KEYDOWN:
        if (IsKeyboardEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) Activate();
        return;
    case UIEVENT_BUTTONDOWN:
    // Windows can report the second press of a quick pair as a double click instead of a button
    // down. Treating it as a press lets its release click as well.
    case UIEVENT_DBLCLICK:
        if (PtInRect(&m_rcItem, event.ptMouse) && IsEnabled()) {
            // Captured records that the press began here, pushed that the pointer is over the
            // button now. Dragging out clears pushed alone, so coming back restores the pressed
            // look.
            m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
            Invalidate();
        }
        return;
    case UIEVENT_MOUSEMOVE:
        if (m_uButtonState & UISTATE_CAPTURED) {
            if (PtInRect(&m_rcItem, event.ptMouse)) m_uButtonState |= UISTATE_PUSHED;
            else m_uButtonState &= ~UISTATE_PUSHED;
            Invalidate();
        }
        return;
    case UIEVENT_BUTTONUP:
        if (m_uButtonState & UISTATE_CAPTURED) {
            // The bits are cleared before Activate so that the click handler sees a released
            // button and nothing here touches the object after it. Releasing outside ends the
            // press without a click.
            m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
            Invalidate();
            if (PtInRect(&m_rcItem, event.ptMouse)) Activate();
        }
        return;
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) {
            m_uButtonState |= UISTATE_HOT;
            Invalidate();
        }
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    case UIEVENT_MOUSELEAVE:
        m_uButtonState &= ~UISTATE_HOT;
        Invalidate();
        if (m_pParent) m_pParent->DoEvent(event);
        return;
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        return;
    default:
        CLabelUI::DoEvent(event);
    }
}

void CButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"normalimage")) SetNormalImage(pstrValue);
    else if (NameIs(pstrName, L"hotimage")) SetHotImage(pstrValue);
    else if (NameIs(pstrName, L"pushedimage")) SetPushedImage(pstrValue);
    else if (NameIs(pstrName, L"focusedimage")) SetFocusedImage(pstrValue);
    else if (NameIs(pstrName, L"disabledimage")) SetDisabledImage(pstrValue);
    else if (NameIs(pstrName, L"hottextcolor")) SetHotTextColor(ParseColor(pstrValue));
    else if (NameIs(pstrName, L"pushedtextcolor")) SetPushedTextColor(ParseColor(pstrValue));
    else if (NameIs(pstrName, L"focusedtextcolor")) SetFocusedTextColor(ParseColor(pstrValue));
    else if (NameIs(pstrName, L"hotbkcolor")) SetHotBkColor(ParseColor(pstrValue));
    else CLabelUI::SetAttribute(pstrName, pstrValue);
}

DWORD CButtonUI::CurrentTextColor() const {
    // A colour of 0 counts as not set, so "#00000000" falls through to the next choice while
    // "#000000", parsed as 0xFF000000, is used. A pushed and hot button with just a hot colour
    // takes the hot colour.
    if (!IsEnabled()) return m_dwDisabledTextColor ? m_dwDisabledTextColor : m_dwTextColor;
    if ((m_uButtonState & UISTATE_PUSHED) && m_dwPushedTextColor) return m_dwPushedTextColor;
    if ((m_uButtonState & UISTATE_HOT) && m_dwHotTextColor) return m_dwHotTextColor;
    if (IsFocused() && m_dwFocusedTextColor) return m_dwFocusedTextColor;
    return m_dwTextColor;
}

void CButtonUI::PaintBkColor(HDC hDC) {
    if ((m_uButtonState & UISTATE_HOT) && m_dwHotBkColor && IsEnabled()) {
        CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwHotBkColor);
        return;
    }
    CLabelUI::PaintBkColor(hDC);
}

void CButtonUI::PaintStatusImage(HDC hDC) {
    // The most specific image of the state that exists, else the normal one.
    if (!IsEnabled() && !m_sDisabledImage.IsEmpty() && DrawImage(hDC, m_sDisabledImage)) return;
    // An image ends the search only if DrawImage succeeds; otherwise the next state in the order
    // pushed, hot, focused, normal gets its turn.
    if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.IsEmpty() && DrawImage(hDC, m_sPushedImage)) return;
    if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty() && DrawImage(hDC, m_sHotImage)) return;
    if (IsFocused() && !m_sFocusedImage.IsEmpty() && DrawImage(hDC, m_sFocusedImage)) return;
    if (!m_sNormalImage.IsEmpty()) DrawImage(hDC, m_sNormalImage);
}

void CButtonUI::AddPaintImages(std::vector<CDuiString>& images) const {
    CLabelUI::AddPaintImages(images);
    // Reports the image for the button at rest; hot, pushed and focused images are left out.
    const CDuiString& state = !IsEnabled() && !m_sDisabledImage.IsEmpty() ? m_sDisabledImage : m_sNormalImage;
    if (!state.IsEmpty()) images.push_back(state);
}

// ------------------------------------------------------------------- option

COptionUI::COptionUI() = default;

COptionUI::~COptionUI() {
    // The group array holds plain pointers, so the option must leave it before it goes away.
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

LPVOID COptionUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"Option")) return static_cast<COptionUI*>(this);
    return CButtonUI::GetInterface(pstrName);
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
    CButtonUI::SetManager(pManager, pParent, bInit);
    // SetGroup can only store the name while there is no manager, so the registration is made up
    // for here.
    if (bInit && !m_sGroupName.IsEmpty() && m_pManager) {
        m_pManager->AddOptionGroup(m_sGroupName, this);
        // Without a manager, Selected() returns before it reaches the group, so several options
        // can arrive selected. If A and then B join this way, B deselects A here, without
        // notifications.
        if (m_bSelected) {
            // The last selected option of a group built from a layout wins.
            CStdPtrArray* group = m_pManager->GetOptionGroup(m_sGroupName);
            for (int i = 0; group && i < group->GetSize(); ++i) {
                auto* other = static_cast<COptionUI*>(group->GetAt(i));
                if (other != this && other->IsSelected()) other->Selected(false, false);
            }
        }
    }
}

void COptionUI::SetGroup(LPCTSTR pStrGroupName) {
    CDuiString name(pStrGroupName);
    if (name == m_sGroupName) return;
    // Must run before m_sGroupName changes, because removal needs the old name.
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->RemoveOptionGroup(m_sGroupName, this);
    m_sGroupName = name;
    if (!m_sGroupName.IsEmpty() && m_pManager) m_pManager->AddOptionGroup(m_sGroupName, this);
    Selected(m_bSelected, false);
}

bool COptionUI::Activate() {
    // Calls the CControlUI version directly, since the CButtonUI one would send "click" itself,
    // outside the bookkeeping below.
    if (!CControlUI::Activate()) return false;
    // Taken before the notification, as it has to outlive this object to tell whether the handler
    // destroyed it.
    auto alive = GetAliveToken();
    m_bInClick = true;
    m_bStateSetInClick = false;
    if (m_pManager) m_pManager->SendNotify(this, L"click");
    if (!*alive) return true;  // the handler destroyed this option
    m_bInClick = false;
    if (m_bStateSetInClick) return true;
    // For a grouped option that is already selected this call returns early, so a repeated click
    // raises no "selectchanged".
    if (!m_sGroupName.IsEmpty()) Selected(true);
    else Selected(!m_bSelected);
    return true;
}

void COptionUI::SetEnabled(bool bEnable) {
    CButtonUI::SetEnabled(bEnable);
    // The button version clears the whole state, so the selected bit has to be put back from
    // m_bSelected.
    if (!IsEnabled()) m_uButtonState = m_bSelected ? UISTATE_SELECTED : 0;
}

void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
    // Noted before the equality test, so a handler that sets the state the option already has
    // still cancels the toggle. Calling Selected(false) on an unselected option keeps it
    // unselected.
    if (m_bInClick) m_bStateSetInClick = true;
    if (m_bSelected == bSelected) return;
    m_bSelected = bSelected;
    if (m_bSelected) m_uButtonState |= UISTATE_SELECTED;
    else m_uButtonState &= ~UISTATE_SELECTED;
    Invalidate();
    // Before a manager is attached only the state is kept; group, tab page and notification are
    // skipped.
    if (!m_pManager) return;
    auto alive = GetAliveToken();
    if (!m_sGroupName.IsEmpty()) {
        if (m_bSelected) {
            CStdPtrArray* group = m_pManager->GetOptionGroup(m_sGroupName);
            for (int i = 0; group && i < group->GetSize(); ++i) {
                auto* other = static_cast<COptionUI*>(group->GetAt(i));
                // This cannot recurse further, because a call with false does not walk the group.
                if (other != this) other->Selected(false, false);
            }
        }
    }
    if (m_bSelected && !m_sBindTabLayoutName.IsEmpty()) {
        auto* tab = dynamic_cast<CTabLayoutUI*>(m_pManager->FindControl(m_sBindTabLayoutName));
        if (tab && m_iBindTabIndex >= 0) tab->SelectItem(m_iBindTabIndex);
        // Switching the page can run other code that destroys this option, hence the check before
        // members are read again.
        if (!*alive) return;
    }
    if (bTriggerEvent && (m_sGroupName.IsEmpty() || m_bSelected)) m_pManager->SendNotify(this, L"selectchanged");
}

void COptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"group")) SetGroup(pstrValue);
    else if (NameIs(pstrName, L"selected")) Selected(ParseBool(pstrValue), false);
    else if (NameIs(pstrName, L"selectedimage")) SetSelectedImage(pstrValue);
    else if (NameIs(pstrName, L"selectedhotimage")) SetSelectedHotImage(pstrValue);
    else if (NameIs(pstrName, L"selectedtextcolor")) SetSelectedTextColor(ParseColor(pstrValue));
    else if (NameIs(pstrName, L"selectedbkcolor")) SetSelectedBkColor(ParseColor(pstrValue));
    else if (NameIs(pstrName, L"bindtablayoutname")) m_sBindTabLayoutName = pstrValue;
    else if (NameIs(pstrName, L"bindtabindex")) m_iBindTabIndex = ParseInt(pstrValue);
    else CButtonUI::SetAttribute(pstrName, pstrValue);
}

// A selected option keeps its selected image when it is disabled, so its text
// keeps the colour made for that image, unless the option names a colour of
// its own for the disabled state.
DWORD COptionUI::CurrentTextColor() const {
    // The selected colour also outranks the pushed, hot and focused ones. When disabled with both
    // colours set, the test fails and the button version returns the disabled colour.
    if (m_bSelected && m_dwSelectedTextColor && (IsEnabled() || !m_dwDisabledTextColor)) return m_dwSelectedTextColor;
    return CButtonUI::CurrentTextColor();
}

void COptionUI::PaintBkColor(HDC hDC) {
    // Comes before the hot background and applies to a disabled option too.
    if (m_bSelected && m_dwSelectedBkColor) {
        CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwSelectedBkColor);
        return;
    }
    CButtonUI::PaintBkColor(hDC);
}

void COptionUI::PaintStatusImage(HDC hDC) {
    if (m_bSelected) {
        if ((m_uButtonState & UISTATE_HOT) && !m_sSelectedHotImage.IsEmpty() && DrawImage(hDC, m_sSelectedHotImage)) return;
        // Once this image is drawn, the pushed, focused and disabled images of the button are not
        // considered.
        if (!m_sSelectedImage.IsEmpty() && DrawImage(hDC, m_sSelectedImage)) return;
    }
    CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::AddPaintImages(std::vector<CDuiString>& images) const {
    if (m_bSelected && !m_sSelectedImage.IsEmpty()) {
        // Skips the CButtonUI step, which would add the normal or disabled image although the
        // selected one takes its place.
        CLabelUI::AddPaintImages(images);
        images.push_back(m_sSelectedImage);
        return;
    }
    CButtonUI::AddPaintImages(images);
}

LPVOID CCheckBoxUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"CheckBox")) return static_cast<CCheckBoxUI*>(this);
    // Passing other names on means a check box also answers to "Option" and "Button".
    return COptionUI::GetInterface(pstrName);
}

}  // namespace DuiLib
