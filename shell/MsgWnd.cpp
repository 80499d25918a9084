/*
 * Builds the message box, fills its texts and turns clicks and Escape into a close code: 1 for
 * confirm, 0 for cancel. The layout number picks the file, the text controls and the way out. A
 * box lives on the heap and deletes itself after its window's last message, so callers must not
 * use it once it has closed.
 */
#include "shell/MsgWnd.h"

#include "shell/AppExit.h"
#include "shell/ModalBoxHook.h"
#include "base/WindowMessages.h"

namespace {

// Null and empty texts count alike as no text, which leaves the caption from the layout file in
// place.
bool HasText(LPCTSTR text)
{
    return text && *text;
}

}  // namespace

const wchar_t* MsgWndLayoutFile(int layout)
{
    switch (layout) {
    case 1:
        return L"msg.xml";
    case 2:
        return L"msg3.xml";
    default:
        return L"msg2.xml";
    }
}

void CMsgWnd::OnFinalMessage(HWND hWnd)
{
    WindowImplBase::OnFinalMessage(hWnd);
    // The slot is cleared just when it still points here; an owner that has stored another box
    // there keeps that pointer. The slot itself must outlive the box.
    if (m_ownerSlot && *m_ownerSlot == this)
        *m_ownerSlot = nullptr;
    // Must stay the last statement, as no member may be touched afterwards.
    delete this;
}

void CMsgWnd::OnCreated()
{
    m_closeBtn = m_pm.FindControl(L"closebtn");
}

LRESULT CMsgWnd::OnSysCommand(UINT, WPARAM, LPARAM, bool& bHandled)
{
    // Unhandled here, so the message goes on to its usual processing.
    bHandled = false;
    return 0;
}

LRESULT CMsgWnd::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& bHandled)
{
    bHandled = false;
    return 0;
}

void CMsgWnd::SetControlText(LPCTSTR name, LPCTSTR text)
{
    if (CControlUI* c = m_pm.FindControl(name))
        c->SetText(text);
}

void CMsgWnd::SetTitle(LPCTSTR text)
{
    if (HasText(text))
        SetControlText(L"MessageTitle", text);
}

void CMsgWnd::SetMessage(LPCTSTR text)
{
    if (!HasText(text))
        return;
    // Layout 2 has two text controls in place of MessageText, and m_kind selects which one shows.
    // Set m_kind before calling this: with a kind other than 1 or 2, both controls stay as they
    // are.
    if (m_layout != 2) {
        SetControlText(L"MessageText", text);
        return;
    }
    CControlUI* noDevice = m_pm.FindControl(L"MessageTextNoDevice");
    CControlUI* wireless = m_pm.FindControl(L"MessageTextWirelessUnconnect");
    if (m_kind == 1) {
        if (noDevice) {
            noDevice->SetVisible(true);
            noDevice->SetText(text);
        }
        if (wireless)
            wireless->SetVisible(false);
    } else if (m_kind == 2) {
        if (noDevice)
            noDevice->SetVisible(false);
        if (wireless) {
            wireless->SetVisible(true);
            wireless->SetText(text);
        }
    }
}

void CMsgWnd::SetButtonTexts(LPCTSTR confirmText, LPCTSTR cancelText)
{
    if (HasText(confirmText))
        SetControlText(L"confirm_btn", confirmText);
    if (HasText(cancelText))
        SetControlText(L"cancel_btn", cancelText);
}

void CMsgWnd::Dismiss()
{
    // For a popup window GetParent returns its owner. The message is sent, not posted, so the
    // owner has dealt with it when this returns.
    if (m_layout == 2)
        ::SendMessageW(::GetParent(m_hWnd), WM_MsgWndClosed, 0, 0);  // the owner closes it
    else
        Close(0);
}

bool CMsgWnd::OnEscapeKey()
{
    Dismiss();
    return true;
}

void CMsgWnd::OnClick(TNotifyUI& msg)
{
    if (!msg.pSender)
        return;
    CDuiString name = msg.pSender->GetName();
    // Lower-casing makes the button names below match in whatever case the layout file spells
    // them.
    name.MakeLower();
    if (m_closeBtn && msg.pSender == m_closeBtn) {
        Dismiss();
    } else if (name == L"confirm_btn") {
        // A confirmed no-device or bridge notice ends the program through its
        // exit steps, once.
        const bool exitApplication = m_kind == 1 || m_quitOnConfirm != 0;
        m_quitOnConfirm = 0;
        Close(1);
        if (exitApplication)
            RequestApplicationExit();
    } else if (name == L"cancel_btn") {
        Close(0);
    }
}

int ShowModalMsgBox(HWND owner, LPCTSTR title, LPCTSTR message, int layout, LPCTSTR confirmText,
                    LPCTSTR cancelText)
{
    ModalBoxRequest request;
    request.owner = owner;
    // A std::wstring must not be built from a null pointer, so null texts become empty ones.
    request.title = title ? title : L"";
    request.message = message ? message : L"";
    request.layout = layout;
    request.confirmText = confirmText ? confirmText : L"";
    request.cancelText = cancelText ? cancelText : L"";
    if (std::optional<int> answer = AnswerModalBoxByHook(request))
        return *answer;

    auto* box = new CMsgWnd();
    // Must precede Create, because LayoutFile() reads m_layout when the window loads its layout.
    box->m_layout = layout;
    if (!box->Create(owner, L"msgwnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                     CW_USEDEFAULT, CW_USEDEFAULT)) {
        // A failed creation may already have run OnFinalMessage and deleted the box, so a plain
        // delete could free it twice.
        CMsgWnd::DeleteIfAlive(box);
        // The same result as a cancelled box, so a caller takes a failure for "not confirmed".
        return 0;
    }
    box->CenterWindow();
    box->SetTitle(title);
    box->SetMessage(message);
    box->SetButtonTexts(confirmText, cancelText);
    return static_cast<int>(box->ShowModal());
}

void ShowMsgBox(HWND owner, LPCTSTR title, LPCTSTR message, LPCTSTR, LPCTSTR cancelText)
{
    // m_layout stays 0, which gives msg2.xml.
    auto* box = new CMsgWnd();
    if (!box->Create(owner, L"msgwnd", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                     CW_USEDEFAULT, CW_USEDEFAULT)) {
        CMsgWnd::DeleteIfAlive(box);
        return;
    }
    box->CenterWindow();
    box->SetTitle(title);
    box->SetMessage(message);
    // The null confirm text keeps the layout's own caption on that button.
    box->SetButtonTexts(nullptr, cancelText);
    box->ShowWindow(true, true);
}
