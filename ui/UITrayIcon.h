#pragma once
// CTrayIcon: the program's icon in the notification area.
#include "ui/UIBase.h"

#include <shellapi.h>

#include <future>

namespace DuiLib {

/// Notification-area icon. Mouse actions on it arrive at the window as
/// the message given (WM_USER+1 by default) with the mouse message in lParam.
class CTrayIcon {
public:
    static constexpr UINT kDefaultMessage = WM_USER + 1;

    CTrayIcon() = default;
    ~CTrayIcon();
    // Asks the shell for the icon (false without a window); IsVisible says
    // whether the shell shows it.
    bool CreateTrayIcon(HWND hWnd, UINT uIDResource, LPCTSTR lpszToolTip = nullptr, UINT uMessage = 0);
    void DeleteTrayIcon();
    bool SetTooltipText(LPCTSTR pszTooltipText);
    bool IsVisible() const;
    HWND GetHWND() const { return m_trayData.hWnd; }

private:
    void TakeAddAnswer() const;

    struct Added {
        HICON icon = nullptr;       // loaded on the helper thread, ours to destroy
        HICON shownIcon = nullptr;  // that one, or the system's when it could not be loaded
        bool shown = false;    // the shell's answer
    };
    mutable NOTIFYICONDATAW m_trayData = {};
    mutable std::future<Added> m_adding;
    mutable bool m_bVisible = false;
    mutable HICON m_hIcon = nullptr;
};

}  // namespace DuiLib
