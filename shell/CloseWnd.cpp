/*
 * Asks whether closing means hiding or exiting, and hands the answer to the owner window. The
 * clicks change just m_choice, m_remind and the option boxes; Confirm sends both values to the
 * owner, while Cancel closes without sending them. Make must have created the window before the
 * handlers run, since OnCreated finds the owner and the boxes they use. The object deletes itself
 * in OnFinalMessage, after telling the owner and clearing the owner's pointer to it.
 */
#include "shell/CloseWnd.h"

#include "shell/NamedHandlers.h"
#include "base/WindowMessages.h"

CCloseWnd::CCloseWnd(int choice, int remind) : m_choice(choice), m_remind(remind)
{
    SetHandler(L"windowinit", [this](TNotifyUI&) { OnWindowInit(); });
}

CCloseWnd* CCloseWnd::Make(HWND owner, int choice, int remind)
{
    auto* dialog = new CCloseWnd(choice, remind);
    // OnFinalMessage deletes the object, so a plain delete after a failed creation could be the
    // second one.
    if (!dialog->CWindowWnd::Create(owner, L"CloseWnd", WS_POPUP | WS_VISIBLE, 0)) {
        DeleteIfAlive(dialog);
        return nullptr;
    }
    dialog->CenterWindow();
    return dialog;
}

void CCloseWnd::OnCreated()
{
    m_owner = ::GetParent(m_hWnd);
    // For a popup GetParent gives the owner; the second query covers the case where it returns
    // null.
    if (!m_owner)
        m_owner = ::GetWindow(m_hWnd, GW_OWNER);
    m_minimize = dynamic_cast<COptionUI*>(m_pm.FindControl(L"Minimize"));
    m_exit = dynamic_cast<COptionUI*>(m_pm.FindControl(L"Exit"));
    m_notRemind = dynamic_cast<COptionUI*>(m_pm.FindControl(L"NotRemindAgain"));
}

void CCloseWnd::SelectChoice(bool exit, bool notify)
{
    if (m_minimize)
        m_minimize->Selected(!exit, notify);
    if (m_exit)
        m_exit->Selected(exit, notify);
}

void CCloseWnd::OnWindowInit()
{
    // Any choice other than 0 counts as exit. The box shows the opposite of m_remind: 0 ticks it,
    // 1 leaves it unticked.
    SelectChoice(m_choice != 0, true);
    if (m_notRemind)
        m_notRemind->Selected(m_remind == 0, false);
}

void CCloseWnd::ChooseMinimize()
{
    SelectChoice(false, false);
    m_choice = 0;
}

void CCloseWnd::ChooseExit()
{
    SelectChoice(true, false);
    m_choice = 1;
}

// A click on the unticked box gives m_remind 0, on the ticked box 1. Without the box the value
// given to the constructor stays.
void CCloseWnd::ToggleNotRemind()
{
    // The click comes before the box changes: ticked now means unticked after.
    if (m_notRemind)
        m_remind = m_notRemind->IsSelected() ? 1 : 0;
}

// SendMessageW returns after the owner has handled the message, so both values have arrived before
// WM_CloseConfirmed. Each of the first two messages carries one value and -1 in the other place:
// choice 1 and remind 0 go out as (1, -1), then (-1, 0).
void CCloseWnd::Confirm()
{
    ::SendMessageW(m_owner, WM_SetCloseConfig, static_cast<WPARAM>(m_choice), static_cast<LPARAM>(-1));
    ::SendMessageW(m_owner, WM_SetCloseConfig, static_cast<WPARAM>(-1), static_cast<LPARAM>(m_remind));
    ::SendMessageW(m_owner, WM_CloseConfirmed, 0, 0);
    Close(1);
}

void CCloseWnd::Cancel()
{
    Close(0);
}

bool CCloseWnd::OnEscapeKey()
{
    Cancel();
    return true;
}

void CCloseWnd::OnClick(TNotifyUI& msg)
{
    static const NamedHandler<CCloseWnd> kClicks[] = {
        {L"btn_close", &CCloseWnd::Cancel},      {L"Minimize", &CCloseWnd::ChooseMinimize},
        {L"Exit", &CCloseWnd::ChooseExit},       {L"NotRemindAgain", &CCloseWnd::ToggleNotRemind},
        {L"OkButton", &CCloseWnd::Confirm},      {L"CancelButton", &CCloseWnd::Cancel},
    };
    if (msg.pSender)
        CallNamedHandler(*this, kClicks, msg.pSender->GetName());
}

// The owner hears once that the dialog goes, with the dialog's identity, so
// that it forgets this dialog and no other.
void CCloseWnd::TellOwnerClosed()
{
    if (m_closedTold)
        return;
    // Set before posting because WM_CLOSE and OnFinalMessage both come here. The message is
    // posted, so this object may be deleted by the time it is read: the pointer in it is for
    // comparing, not for use.
    m_closedTold = true;
    ::PostMessageW(m_owner, WM_CloseWndClosed, reinterpret_cast<WPARAM>(this), 0);
}

LRESULT CCloseWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, bool& bHandled)
{
    if (uMsg == WM_CLOSE)
        TellOwnerClosed();
    bHandled = false;
    return 0;
}

void CCloseWnd::OnFinalMessage(HWND hWnd)
{
    WindowImplBase::OnFinalMessage(hWnd);
    TellOwnerClosed();  // destroyed without WM_CLOSE
    // The slot may by now hold another dialog, which must stay; the delete comes last because the
    // lines before it still use members.
    if (m_ownerSlot && *m_ownerSlot == this)
        *m_ownerSlot = nullptr;
    delete this;
}
