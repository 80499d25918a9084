// The dialogs the main window opens: the settings window, the close dialog
// and the version window, and the messages by which they report back.
#include "shell/main/MainWnd.h"

#include "base/WindowMessages.h"
#include "shell/AppExit.h"
#include "shell/CloseWnd.h"
#include "shell/ModalBoxHook.h"
#include "shell/NavigationRules.h"
#include "shell/SettingWnd.h"
#include "shell/SoftVersion.h"

namespace {

constexpr LPARAM kNoValue = -1;  // WM_SetCloseConfig: the half that is not set

}  // namespace

void CQENMainWnd::SetSettingMaskVisible(bool visible)
{
    if (CControlUI* mask = m_pm.FindControl(L"tranWnd_setting"))
        mask->SetVisible(visible);
}

// --- Settings window ------------------------------------------------------------

void CQENMainWnd::OpenSettingWindow()
{
    SetSettingMaskVisible(true);
    auto* setting = new Setting();
    setting->m_texts = m_language.Texts().othersUI;
    setting->m_chip = MouseChip();
    setting->m_pageBusy = [this] { return MouseBusy(); };
    setting->m_pageProfilePending = [this] { return MouseProfileChangePending(); };
    setting->m_closeChoice = m_closeOption;
    setting->m_remind = m_remind;
    setting->m_updateAvailable = 0;  // the main window knows of no available update
    setting->m_setIniPath = m_setIniPath;
    if (!Setting::Make(setting, m_hWnd)) {
        SetSettingMaskVisible(false);
        return;
    }
    m_settingWnd = setting->GetHWND();
    ShowModalDialog(*setting);
    if (!::IsWindow(m_settingWnd))
        m_settingWnd = nullptr;
}

void CQENMainWnd::CloseSettingWindow()
{
    const HWND setting = m_settingWnd;
    m_settingWnd = nullptr;
    if (setting && Setting::FromHandle(setting)) {
        ::DestroyWindow(setting);
        // Its word that it closed is answered here already.
        MSG told;
        ::PeekMessageW(&told, m_hWnd, WM_SettingClosed, WM_SettingClosed, PM_REMOVE);
        ReloadControlTexts();
    }
}

// The settings window closed itself (its close button, Alt+F4): it is
// destroyed, the main window comes up again and shows the connection anew.
LRESULT CQENMainWnd::OnSettingClosed(WPARAM, LPARAM, bool&)
{
    const HWND setting = m_settingWnd;
    m_settingWnd = nullptr;
    if (setting && Setting::FromHandle(setting))
        ::DestroyWindow(setting);
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (CControlUI* mask = m_pm.FindControl(L"tranWnd_setting"); mask && mask->IsVisible())
        mask->SetVisible(false);
    ::PostMessageW(m_hWnd, WM_RefreshConnectState, 0, 0);
    ReloadControlTexts();
    return 0;
}

// --- Close button and close dialog ------------------------------------------------

void CQENMainWnd::OnCloseButtonClick()
{
    CloseHeldBox(false);
    switch (DecideCloseButton(false, m_remind, m_closeOption)) {
    case CloseAction::AskUser:
        break;
    case CloseAction::Exit:
        RequestApplicationExit();
        return;
    case CloseAction::HideToTray:
        HideToTray();
        return;
    case CloseAction::Refused:
        return;
    }
    if (m_closeWnd && CCloseWnd::IsAlive(m_closeWnd))
        ::DestroyWindow(m_closeWnd->GetHWND());
    m_closeWnd = nullptr;
    SetSettingMaskVisible(true);
    CCloseWnd* dialog = CCloseWnd::Make(m_hWnd, m_closeOption, m_remind);
    if (!dialog) {
        SetSettingMaskVisible(false);
        return;
    }
    m_closeWnd = dialog;
    dialog->WatchFromOwner(&m_closeWnd);
    ShowModalDialog(*dialog);
}

// One half of the close configuration: the choice (lParam -1) or the remind
// flag (wParam -1); each is kept and written at once.
LRESULT CQENMainWnd::OnSetCloseConfig(WPARAM wParam, LPARAM lParam, bool&)
{
    if (lParam == kNoValue) {
        m_closeOption = static_cast<int>(wParam);
        WriteSetting(L"CloseConfig", L"CloseOption", m_closeOption);
    } else if (static_cast<int>(wParam) == -1) {
        m_remind = static_cast<int>(lParam);
        WriteSetting(L"CloseConfig", L"Remind", m_remind);
    }
    return 0;
}

LRESULT CQENMainWnd::OnCloseConfirmed(WPARAM, LPARAM, bool&)
{
    if (m_closeOption == 0)
        HideToTray();
    else
        RequestApplicationExit();
    return 0;
}

// The close dialog is going; it names itself in wParam and deletes itself.
// A late word from an earlier dialog leaves the open one alone.
LRESULT CQENMainWnd::OnCloseWndClosed(WPARAM wParam, LPARAM, bool&)
{
    const auto* sender = reinterpret_cast<const CCloseWnd*>(wParam);
    if (m_closeWnd && sender != m_closeWnd)
        return 0;
    if (CControlUI* mask = m_pm.FindControl(L"tranWnd_setting"); mask && mask->IsVisible())
        mask->SetVisible(false);
    if (m_closeWnd && CCloseWnd::IsAlive(m_closeWnd))
        m_closeWnd->WatchFromOwner(nullptr);
    m_closeWnd = nullptr;
    return 0;
}

// --- Version window -----------------------------------------------------------------

void CQENMainWnd::OpenVersionWindow()
{
    if (SoftVersion* version = SoftVersion::Make(m_hWnd))
        ShowModalDialog(*version);
}
