#include "ui/UITrayIcon.h"

#include "ui/UIManager.h"

namespace DuiLib {

CTrayIcon::~CTrayIcon() { DeleteTrayIcon(); }

bool CTrayIcon::CreateTrayIcon(HWND hWnd, UINT uIDResource, LPCTSTR lpszToolTip, UINT uMessage) {
    DeleteTrayIcon();
    if (!hWnd) return false;
    m_trayData = {};
    m_trayData.cbSize = sizeof(m_trayData);
    m_trayData.hWnd = hWnd;
    m_trayData.uID = uIDResource;
    m_trayData.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    m_trayData.uCallbackMessage = uMessage ? uMessage : kDefaultMessage;
    if (lpszToolTip) wcsncpy(m_trayData.szTip, lpszToolTip, ARRAYSIZE(m_trayData.szTip) - 1);
    // The shell answers in its own time (tens of milliseconds under some
    // shells), and loading the icon takes some milliseconds of its own: both
    // are done on a helper thread, and every later call waits for that answer
    // first, so the calls reach the shell in order.
    m_adding = std::async(std::launch::async, [data = m_trayData, instance = CPaintManagerUI::GetInstance()]() mutable {
        Added added;
        added.icon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(data.uID), IMAGE_ICON,
                                                     ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
        data.hIcon = added.shownIcon = added.icon ? added.icon : ::LoadIcon(nullptr, IDI_APPLICATION);
        added.shown = ::Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
        return added;
    });
    return true;
}

void CTrayIcon::TakeAddAnswer() const {
    if (!m_adding.valid()) return;
    const Added added = m_adding.get();
    m_hIcon = added.icon;
    m_trayData.hIcon = added.shownIcon;
    m_bVisible = added.shown;
}

bool CTrayIcon::IsVisible() const {
    TakeAddAnswer();
    return m_bVisible;
}

void CTrayIcon::DeleteTrayIcon() {
    TakeAddAnswer();
    if (m_bVisible) ::Shell_NotifyIconW(NIM_DELETE, &m_trayData);
    m_bVisible = false;
    if (m_hIcon) ::DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
}

bool CTrayIcon::SetTooltipText(LPCTSTR pszTooltipText) {
    TakeAddAnswer();
    if (!m_bVisible || !pszTooltipText) return false;
    wcsncpy(m_trayData.szTip, pszTooltipText, ARRAYSIZE(m_trayData.szTip) - 1);
    m_trayData.uFlags = NIF_TIP;
    return ::Shell_NotifyIconW(NIM_MODIFY, &m_trayData) != FALSE;
}

}  // namespace DuiLib
