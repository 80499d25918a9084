/*
 * Runs the mouse page in a real window and answers for the main window around it. Open makes the
 * window, gives the page its paint manager and folders, and pumps messages until the device has
 * loaded. From then on notifications go straight to the page, while window messages are turned
 * into notifications or offered to its setting handlers. Call Settle after an action and before
 * reading what it wrote, because apply runs are started through posted messages.
 */
#include "PageHost.h"

#include "base/WindowMessages.h"
#include "ui/UITestDriver.h"

CDuiString PageHost::LayoutFile()
{
    return L"<Window size=\"990,584\"><Include source=\"Common/style.xml\"/>"
           L"<VerticalLayout name=\"host_root\"><Include source=\"mouse_page.xml\"/>"
           L"<Control name=\"gif_vertical\" visible=\"false\"/><Control name=\"apply_progress\" visible=\"false\"/>"
           L"<Control name=\"ring\" visible=\"false\"/><Control name=\"text_apply\" visible=\"false\"/>"
           L"<Control name=\"tranWnd\" visible=\"false\"/></VerticalLayout></Window>";
}

void PageHost::Notify(TNotifyUI& msg)
{
    m_page.Notify(msg);
}

LRESULT PageHost::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    // Both parameters are copied up front, so most cases set only sType; the menu case puts the
    // command pointer over lParam.
    TNotifyUI msg;
    msg.wParam = wParam;
    msg.lParam = lParam;
    switch (uMsg) {
    case WM_ApplySettings:
        m_page.OnApplySettings(wParam, lParam, online);
        bHandled = true;
        return 0;
    case WM_PopSetValue:
        if (wParam == 1) {
            msg.sType = L"PopSetValue";
            m_page.Notify(msg);
        }
        bHandled = true;
        return 0;
    case WM_RecordKey:
        msg.sType = L"WM_RecordKey";
        m_page.Notify(msg);
        bHandled = true;
        return 0;
    case WM_popcolor_ok:
        msg.sType = L"popcolor_ok";
        m_page.Notify(msg);
        bHandled = true;
        return 0;
    case WM_MacroBindingsChanged:
        ++bindingsChanged;
        bHandled = true;
        return 0;
    case WM_MENUCLICK:
        // As the main window does: the command is read while it is kept, then freed.
        if (MenuCmd* cmd = TakeMenuCmd(lParam)) {
            msg.sType = L"MyMenuClick";
            msg.lParam = reinterpret_cast<LPARAM>(cmd);
            m_page.Notify(msg);
            CPaintManagerUI::DeletePtr(cmd);
        }
        bHandled = true;
        return 0;
    default:
        // A message the page declines is not recorded and leaves bHandled as the caller set it.
        if (m_page.OnSettingMessage(uMsg, wParam, lParam, online)) {
            settingMessages.push_back(uMsg);
            bHandled = true;
            return 0;
        }
        return 0;
    }
}

bool PageHost::Open(const std::wstring& skinFolder, const std::wstring& deviceFolder, bool show)
{
    CPaintManagerUI::SetResourcePath(skinFolder.c_str());
    if (!Create(nullptr, L"Mouse page", show ? WS_POPUP | WS_VISIBLE : WS_POPUP, 0, 0, 0, 990, 584))
        return false;
    // The skin root is set before Init, and the device folder before the layouts and the device
    // are read from it.
    m_page.m_skinRoot = skinFolder.c_str();
    m_page.Init(&m_pm, GetHWND());
    m_page.m_deviceFolder = deviceFolder.c_str();
    m_page.ApplyPositionLayouts(m_page.m_deviceFolder);
    m_page.ReloadDevice();
    // The device's status is read on the exchange worker; the page loads when it came.
    return UITestDriver::PumpUntil([this] { return !m_page.DeviceLoading(); });
}

// boundMs is given anew to the wait of each round, so it does not limit the whole call.
bool PageHost::Settle(DWORD boundMs)
{
    // Messages the page posted to itself may start further runs.
    for (int round = 0; round < 20; ++round) {
        MSG msg;
        bool any = false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (!m_page.WaitForApplyIdle(boundMs))
            return false;
        // A round that dispatched something is followed by another, even with no run active, since
        // those messages may have posted more.
        if (!any && !m_page.ApplyRunning())
            return true;
    }
    return !m_page.ApplyRunning();
}
