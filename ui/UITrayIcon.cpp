#include "ui/UITrayIcon.h"

#include "ui/UIManager.h"

namespace DuiLib {

CTrayIcon::~CTrayIcon() { DeleteTrayIcon(); }

bool CTrayIcon::CreateTrayIcon(HWND hWnd, UINT uIDResource, LPCTSTR lpszToolTip, UINT uMessage) {
    DeleteTrayIcon();
    if (!hWnd) return false;
    m_hIcon = static_cast<HICON>(::LoadImageW(CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(uIDResource), IMAGE_ICON,
                                              ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
    m_trayData = {};
    m_trayData.cbSize = sizeof(m_trayData);
    m_trayData.hWnd = hWnd;
    m_trayData.uID = uIDResource;
    m_trayData.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    m_trayData.uCallbackMessage = uMessage ? uMessage : kDefaultMessage;
    m_trayData.hIcon = m_hIcon ? m_hIcon : ::LoadIcon(nullptr, IDI_APPLICATION);
    if (lpszToolTip) wcsncpy(m_trayData.szTip, lpszToolTip, ARRAYSIZE(m_trayData.szTip) - 1);
    // The shell answers in its own time (tens of milliseconds under some
    // shells): the icon is added on a helper thread, and every later call
    // waits for that answer first, so the calls reach the shell in order.
    NOTIFYICONDATAW data = m_trayData;
    m_adding = std::async(std::launch::async, [data]() mutable { return ::Shell_NotifyIconW(NIM_ADD, &data) != FALSE; });
    return true;
}

void CTrayIcon::TakeAddAnswer() const {
    if (m_adding.valid()) m_bVisible = m_adding.get();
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
