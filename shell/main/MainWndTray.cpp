// The notification-area icon, its menu, the menus' item clicks and the
// silent start.
#include "shell/main/MainWnd.h"

#include "base/IniFile.h"
#include "base/WindowMessages.h"
#include "device/BridgeState.h"
#include "shell/AppExit.h"

namespace {

constexpr int kTrayMenuLift = 50;  // the menu opens this far above the cursor
constexpr DWORD kTrayMenuAlignment = eMenuAlignment_Left | eMenuAlignment_Top;

// The temporary sender of a routed menu click is named after the device type.
const wchar_t* DeviceSenderName(int devType)
{
    switch (devType) {
    case 1:
        return L"MouseDevice";
    case 2:
        return L"KBDevice";
    case 3:
        return L"PadDevice";
    default:
        return L"";
    }
}

}  // namespace

LRESULT CQENMainWnd::OnTrayIcon(WPARAM, LPARAM lParam, bool&)
{
    if (lParam == WM_RBUTTONUP)
        OpenTrayMenu();
    else if (lParam == WM_LBUTTONDBLCLK)
        RestoreFromTray(true, true);
    return 0;
}

void CQENMainWnd::CloseTrayMenu()
{
    if (m_trayMenu && ::IsWindow(m_trayMenu))
        ::DestroyWindow(m_trayMenu);
    m_trayMenu = nullptr;
}

void CQENMainWnd::OpenTrayMenu()
{
    CloseTrayMenu();
    POINT pt = {};
    ::GetCursorPos(&pt);
    pt.y -= kTrayMenuLift;
    auto* menu = new CMenuWnd();
    if (!menu->Init(nullptr, L"tray_menu.xml", pt, &m_pm, nullptr, kTrayMenuAlignment))
        return;  // a menu whose window failed has released itself
    menu->ResizeMenu();
    m_trayMenu = menu->GetHWND();
}

void CQENMainWnd::RestoreFromTray(bool quiet, bool raise)
{
    m_hidden = 0;
    if (g_BridgeConnected == 0) {
        SelectActiveDevice(quiet);
        RefreshConnectState(0);
    }
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    if (!::IsWindowVisible(m_hWnd))
        ShowWindow(true, true);
    if (raise && g_BridgeConnected == 0) {
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        if (m_msgWnd)
            ::SetWindowPos(m_msgWnd->GetHWND(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
}

LRESULT CQENMainWnd::OnMyMenuClick(WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = true;
    // Only a command one of our menus issued is read; anything else carries
    // nothing to read.
    MenuCmd* cmd = TakeMenuCmd(lParam);
    if (!wParam || !cmd) {
        CPaintManagerUI::DeletePtr(cmd);
        return 0;
    }
    const std::wstring item = cmd->szName;
    if (item == L"exit") {
        CPaintManagerUI::DeletePtr(cmd);
        RequestApplicationExit();
        return 0;
    }
    if (item == L"show") {
        CPaintManagerUI::DeletePtr(cmd);
        RestoreFromTray(false, false);
        return 0;
    }
    CControlUI sender;
    sender.SetName(DeviceSenderName(RecordType(m_curDevIndex)));
    TNotifyUI msg;
    msg.sType = L"MyMenuClick";
    msg.pSender = &sender;
    msg.wParam = reinterpret_cast<WPARAM>(cmd->szName);
    msg.lParam = reinterpret_cast<LPARAM>(cmd);
    ::GetCursorPos(&msg.ptMouse);
    RouteNotifyToPage(msg);
    CPaintManagerUI::DeletePtr(cmd);
    return 0;
}

bool CQENMainWnd::SilentStartAgreed() const
{
    const IniFile settings(m_setIniPath);
    return settings.Number(L"Set", L"AutomaticallyOpenEn") != 0 && settings.Number(L"Set", L"AutomaticallyHideEn") != 0 &&
           m_cmdLine == L"-silent";
}

LRESULT CQENMainWnd::OnSilentStart(WPARAM, LPARAM, bool&)
{
    if (SilentStartAgreed()) {
        ShowWindow(false, false);
        m_hidden = 1;  // the connection refresh shows no box over a hidden window
    }
    return 0;
}
