/*
 * Shows an edit box that paints its own text until it gets the focus, and then lays a native
 * Windows EDIT child over the text area. The focus event opens the child through OpenNative;
 * losing the focus, hiding or disabling closes it through CloseNative, and a non-null m_hNative
 * marks it as open. m_sText stays the master copy: change notices from the child are copied into
 * it at once, so closing has nothing left to save. Text pushed the other way is guarded by
 * m_bSettingNative, so that it is not taken for typing.
 */
#include "ui/UIEdit.h"

#include <commctrl.h>

#include "ui/UIManager.h"
#include "ui/UIRender.h"

namespace DuiLib {

using namespace ui_parse;

// Window property that holds the control's INativeHostUI pointer. It is removed before the window
// is destroyed.
static const wchar_t kHostProp[] = L"DuiNativeHost";

// Ctrl+A selects the whole text, as in the system's edit boxes; the character
// the key makes is the control code 1.
constexpr WPARAM kCtrlA = 1;

// A negative GetKeyState means the key is down. Alt has to be up because AltGr is reported as
// Ctrl+Alt, and AltGr+A must still type its character.
static bool IsSelectAllKey(WPARAM key) {
    return key == 'A' && ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0 && ::GetKeyState(VK_SHIFT) >= 0;
}

CEditUI::CEditUI() {
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    m_rcTextPadding = {4, 3, 4, 3};
    m_dwBackColor = 0xFFFFFFFF;
}

CEditUI::~CEditUI() {
    // Set first because the subclass is still installed while DestroyWindow runs: without it, the
    // focus loss would post a message carrying a pointer to this dying control.
    m_bClosingNative = true;
    if (m_hNative) {
        RemovePropW(m_hNative, kHostProp);
        DestroyWindow(m_hNative);
    }
    if (m_hBkBrush) DeleteObject(m_hBkBrush);
}

LPVOID CEditUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"Edit")) return static_cast<CEditUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

UINT CEditUI::GetControlFlags() const { return IsEnabled() ? (UIFLAG_TABSTOP | UIFLAG_SETCURSOR) : 0; }

void CEditUI::SetEnabled(bool bEnable) {
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled()) {
        m_uButtonState = 0;
        CloseNative();
    }
}

// Visibility combines two flags, so the result is checked after the base call. Showing the control
// again does not reopen the native window; that takes a focus event.
void CEditUI::SetVisible(bool bVisible) {
    CControlUI::SetVisible(bVisible);
    if (!IsVisible()) CloseNative();
}

void CEditUI::SetInternVisible(bool bVisible) {
    CControlUI::SetInternVisible(bVisible);
    if (!IsVisible()) CloseNative();
}

void CEditUI::SetText(LPCTSTR pstrText) {
    CLabelUI::SetText(pstrText);
    if (m_hNative) {
        // SetWindowText makes a single-line EDIT send EN_CHANGE before it returns; the flag keeps
        // that from raising "textchanged".
        m_bSettingNative = true;
        SetWindowTextW(m_hNative, m_sText);
        m_bSettingNative = false;
    }
}

// A single-line EDIT does not centre its text vertically, so the window is made one font height
// tall and centred instead. For an item from 10 to 40 and a font height of 16, top is (10 + 40 -
// 16) / 2 = 17 and bottom is 33. An unknown or too large font height falls back to the full item
// height.
RECT CEditUI::NativeRect() const {
    RECT rc = m_rcItem;
    rc.left += m_rcTextPadding.left;
    rc.right -= m_rcTextPadding.right;
    int h = 0;
    if (m_pManager) {
        TFontInfo* f = m_pManager->GetFontInfo(m_pManager->GetFont(m_iFont));
        h = f ? f->tm.tmHeight : 0;
    }
    if (h <= 0 || h > rc.bottom - rc.top) h = rc.bottom - rc.top;
    rc.top = (m_rcItem.top + m_rcItem.bottom - h) / 2;
    rc.bottom = rc.top + h;
    return rc;
}

void CEditUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CControlUI::SetPos(rc, bNeedInvalidate);
    if (m_hNative) {
        RECT r = NativeRect();
        ::SetWindowPos(m_hNative, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CEditUI::Move(SIZE szOffset, bool bNeedInvalidate) {
    CControlUI::Move(szOffset, bNeedInvalidate);
    // Passes the current rectangle through SetPos so the native window follows; false, because the
    // base call already received the repaint request.
    SetPos(m_rcItem, false);
}

// Zero means no limit here, and EM_LIMITTEXT takes zero as the system's own maximum. The message
// restricts typing only, not text set by the program.
void CEditUI::SetMaxChar(UINT uMax) {
    m_uMaxChar = uMax;
    if (m_hNative) ::SendMessageW(m_hNative, EM_LIMITTEXT, m_uMaxChar, 0);
}

void CEditUI::SetReadOnly(bool b) {
    m_bReadOnly = b;
    if (m_hNative) ::SendMessageW(m_hNative, EM_SETREADONLY, b, 0);
    Invalidate();
}

void CEditUI::SetPasswordMode(bool b) { m_bPasswordMode = b; Invalidate(); }
// Like password mode, this becomes a window style in OpenNative, so a change made while the native
// window is open shows at the next opening.
void CEditUI::SetNumberOnly(bool b) { m_bNumberOnly = b; }

void CEditUI::SetNativeEditBkColor(DWORD c) {
    m_dwEditbkColor = c;
    // The cached brush has the old colour. Dropping it makes HandleNativeMessage create a new one
    // when the repaint requested below asks for colours.
    if (m_hBkBrush) {
        DeleteObject(m_hBkBrush);
        m_hBkBrush = nullptr;
    }
    if (m_hNative) ::InvalidateRect(m_hNative, nullptr, TRUE);
}

void CEditUI::SetSel(long start, long end) {
    if (m_hNative) ::SendMessageW(m_hNative, EM_SETSEL, start, end);
}

void CEditUI::SetSelAll() {
    if (m_hNative) ::SendMessageW(m_hNative, EM_SETSEL, 0, -1);
    else m_bSelAllPending = true;
}

// Writes m_sText directly instead of calling SetText, which would write back into the native
// window during typing. Text equal to the stored one raises no notification. The notification
// comes last, so handlers read the new text and nothing here touches the control after a handler
// that may have deleted it.
void CEditUI::OnUserTextChanged(LPCTSTR pstrText) {
    CDuiString text(pstrText);
    if (m_uMaxChar > 0 && static_cast<UINT>(text.GetLength()) > m_uMaxChar) text = text.Left(m_uMaxChar);
    if (text == m_sText) return;
    m_sText = text;
    Invalidate();
    if (m_pManager) m_pManager->SendNotify(this, L"textchanged");
}

void CEditUI::OnUserReturn() {
    if (m_pManager) m_pManager->SendNotify(this, L"return");
}

void CEditUI::OpenNative() {
    if (m_hNative || !m_pManager || !m_pManager->GetPaintWindow() || !IsVisible() || !IsEnabled()) return;
    RECT r = NativeRect();
    // WS_VISIBLE is left out so that font, limit and text are in place before the window is shown.
    DWORD style = WS_CHILD | ES_AUTOHSCROLL | (m_bPasswordMode ? ES_PASSWORD : 0) | (m_bNumberOnly ? ES_NUMBER : 0) |
                  (m_bReadOnly ? ES_READONLY : 0);
    if (m_uTextStyle & DT_CENTER) style |= ES_CENTER;
    else if (m_uTextStyle & DT_RIGHT) style |= ES_RIGHT;
    m_hNative = ::CreateWindowExW(0, L"EDIT", nullptr, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                  m_pManager->GetPaintWindow(), nullptr, CPaintManagerUI::GetInstance(), nullptr);
    if (!m_hNative) return;
    ::SetPropW(m_hNative, kHostProp, static_cast<INativeHostUI*>(this));
    ::SetWindowSubclass(m_hNative, NativeProc, 1, reinterpret_cast<DWORD_PTR>(this));
    HFONT font = m_pManager->GetFont(m_iFont);
    if (!font) font = m_pManager->GetDefaultFontInfo()->hFont;
    ::SendMessageW(m_hNative, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    ::SendMessageW(m_hNative, EM_LIMITTEXT, m_uMaxChar, 0);
    // Filling in the existing text is not a user change, so the EN_CHANGE it causes must be
    // ignored.
    m_bSettingNative = true;
    ::SetWindowTextW(m_hNative, m_sText);
    m_bSettingNative = false;
    ::ShowWindow(m_hNative, SW_SHOWNOACTIVATE);
    ::SetFocus(m_hNative);
    // Without a pending select-all the caret goes behind the last character: five characters give
    // the empty selection 5 to 5.
    int len = ::GetWindowTextLengthW(m_hNative);
    if (m_bSelAllPending) ::SendMessageW(m_hNative, EM_SETSEL, 0, -1);
    else ::SendMessageW(m_hNative, EM_SETSEL, len, len);
    m_bSelAllPending = false;
}

// Destroying the window can send messages that lead back here, so the flag is set and m_hNative
// cleared before DestroyWindow. The subclass is removed first, which keeps NativeProc from
// reporting this focus loss. The final Invalidate lets the control paint its text again.
void CEditUI::CloseNative() {
    if (!m_hNative || m_bClosingNative) return;
    m_bClosingNative = true;
    HWND h = m_hNative;
    m_hNative = nullptr;
    ::RemovePropW(h, kHostProp);
    ::RemoveWindowSubclass(h, NativeProc, 1);
    ::DestroyWindow(h);
    m_bClosingNative = false;
    Invalidate();
}

LRESULT CALLBACK CEditUI::NativeProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref) {
    auto* self = reinterpret_cast<CEditUI*>(ref);
    switch (uMsg) {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            // A handler of "return" may close the edit or delete the control, so self is not used
            // after this call.
            self->OnUserReturn();
            return 0;
        }
        if (IsSelectAllKey(wParam)) {
            ::SendMessageW(hWnd, EM_SETSEL, 0, -1);
            return 0;
        }
        break;
    case WM_CHAR:
        // The character arrives as a message of its own, so swallowing the key press above is not
        // enough.
        if (wParam == VK_RETURN || wParam == kCtrlA) return 0;  // no beep, no character
        break;
    case WM_KILLFOCUS: {
        // Focus left for another window: the control loses the focus too.
        // Posted, so the edit is not destroyed inside its own handler.
        HWND host = self->m_pManager ? self->m_pManager->GetPaintWindow() : nullptr;
        // A focus loss caused by closing the native window itself is not reported.
        if (host && !self->m_bClosingNative)
            ::PostMessageW(host, CPaintManagerUI::InternalMessage(), 4, reinterpret_cast<LPARAM>(static_cast<CControlUI*>(self)));
        break;
    }
    default:
        break;
    }
    return ::DefSubclassProc(hWnd, uMsg, wParam, lParam);
}

LRESULT CEditUI::HandleNativeMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
    if (uMsg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
        bHandled = true;
        // m_hNative is also null while the window is being created or closed; changes seen then
        // are not the user's.
        if (m_bSettingNative || !m_hNative) return 0;
        int len = ::GetWindowTextLengthW(m_hNative);
        // One extra place for the terminator GetWindowText writes; the resize below takes it off
        // again.
        std::wstring buf(len + 1, L'\0');
        ::GetWindowTextW(m_hNative, buf.data(), len + 1);
        buf.resize(len);
        OnUserTextChanged(buf.c_str());
        return 0;
    }
    // A read-only EDIT asks for its colours with WM_CTLCOLORSTATIC, so both messages get the same
    // answer.
    if (uMsg == WM_CTLCOLOREDIT || uMsg == WM_CTLCOLORSTATIC) {
        bHandled = true;
        HDC dc = reinterpret_cast<HDC>(wParam);
        DWORD text = m_dwTextColor;
        ::SetTextColor(dc, RGB((text >> 16) & 0xFF, (text >> 8) & 0xFF, text & 0xFF));
        // Control colours keep red in the higher byte and COLORREF keeps it in the lowest, so the
        // bytes are regrouped: 0xFF336699 becomes RGB(0x33, 0x66, 0x99), and the alpha byte is
        // dropped.
        COLORREF bk = RGB((m_dwEditbkColor >> 16) & 0xFF, (m_dwEditbkColor >> 8) & 0xFF, m_dwEditbkColor & 0xFF);
        ::SetBkColor(dc, bk);
        // The system does not free a brush returned from this message. The control keeps it for
        // later requests and deletes it on a colour change or in the destructor.
        if (!m_hBkBrush) m_hBkBrush = ::CreateSolidBrush(bk);
        return reinterpret_cast<LRESULT>(m_hBkBrush);
    }
    return 0;
}

void CEditUI::DoEvent(TEventUI& event) {
    if (ForwardMouseWhenDisabled(event)) return;
    if (TrackHotState(event, m_uButtonState)) return;
    switch (event.Type) {
    case UIEVENT_SETCURSOR:
        ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
        return;
    case UIEVENT_SETFOCUS:
        CLabelUI::DoEvent(event);
        OpenNative();
        return;
    case UIEVENT_KILLFOCUS:
        CloseNative();
        CLabelUI::DoEvent(event);
        return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_BUTTONUP:
    case UIEVENT_DBLCLICK:
        return;
    default:
        CLabelUI::DoEvent(event);
    }
}

void CEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"readonly")) SetReadOnly(ParseBool(pstrValue));
    else if (NameIs(pstrName, L"numberonly")) SetNumberOnly(ParseBool(pstrValue));
    else if (NameIs(pstrName, L"password")) SetPasswordMode(ParseBool(pstrValue));
    else if (NameIs(pstrName, L"maxchar")) SetMaxChar(static_cast<UINT>(ParseInt(pstrValue)));
    else if (NameIs(pstrName, L"nativebkcolor")) SetNativeEditBkColor(ParseColor(pstrValue));
    else if (NameIs(pstrName, L"normalimage")) m_sNormalImage = pstrValue;
    else if (NameIs(pstrName, L"hotimage")) m_sHotImage = pstrValue;
    else if (NameIs(pstrName, L"focusedimage")) m_sFocusedImage = pstrValue;
    else if (NameIs(pstrName, L"disabledimage")) m_sDisabledImage = pstrValue;
    else CLabelUI::SetAttribute(pstrName, pstrValue);
}

// The order is disabled, focused, hot, normal, and a state whose image is unset or fails to load
// falls through to the next. A focused edit without a focused image shows the hot one while the
// mouse is over it.
void CEditUI::PaintStatusImage(HDC hDC) {
    if (!IsEnabled() && !m_sDisabledImage.IsEmpty() && DrawImage(hDC, m_sDisabledImage)) return;
    if (IsFocused() && !m_sFocusedImage.IsEmpty() && DrawImage(hDC, m_sFocusedImage)) return;
    if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty() && DrawImage(hDC, m_sHotImage)) return;
    if (!m_sNormalImage.IsEmpty()) DrawImage(hDC, m_sNormalImage);
}

void CEditUI::PaintText(HDC hDC) {
    if (m_hNative) return;  // the native edit draws itself
    CDuiString text = m_sText;
    // One star per character, so the painted text shows only the length.
    if (m_bPasswordMode) text = CDuiString(std::wstring(text.GetLength(), L'*'));
    if (text.IsEmpty()) return;
    RECT rc = ShrinkRect(m_rcItem, m_rcTextPadding);
    // DT_NOPREFIX draws an '&' as typed instead of underlining the character after it.
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, CurrentTextColor(), m_iFont, m_uTextStyle | DT_NOPREFIX);
}

}  // namespace DuiLib
