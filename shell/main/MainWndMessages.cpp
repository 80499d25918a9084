// The main window's custom messages: one table of small handlers. A message
// of the table is marked handled only where its handler says so; every other
// message (also the program's own numbers that the table lacks) goes on to
// the framework unhandled.
#include "shell/main/MainWnd.h"

#include "base/WindowMessages.h"
#include "shell/SettingsFile.h"
#include "shell/WindowMask.h"
#include "shell/main/ConnectionRules.h"

#include <dbt.h>

const CQENMainWnd::MessageRoute CQENMainWnd::kMessageRoutes[] = {
    // Tray and menus (MainWndTray.cpp).
    {WM_TrayIcon, &CQENMainWnd::OnTrayIcon},
    {WM_MyMenuClick, &CQENMainWnd::OnMyMenuClick},
    {WM_SilentStart, &CQENMainWnd::OnSilentStart},
    // Language, masks, boxes, progress (here).
    {WM_ChangeLanguage, &CQENMainWnd::OnChangeLanguage},
    {WM_ShowMask, &CQENMainWnd::OnShowMask},
    {WM_MsgWndClosed, &CQENMainWnd::OnMsgWndClosed},
    {WM_MaxDataWarn, &CQENMainWnd::OnMaxDataWarn},
    {WM_ApplyProgress, &CQENMainWnd::OnApplyProgress},
    // Connection state (MainWndDevice.cpp, MainWndConnection.cpp).
    {WM_RefreshConnectState, &CQENMainWnd::OnRefreshConnectStateMsg},
    {WM_RefreshDeviceStatus, &CQENMainWnd::OnRefreshDeviceStatus},
    {WM_DeviceStatusRead, &CQENMainWnd::OnDeviceStatusRead},
    {WM_BridgeStatus, &CQENMainWnd::OnBridgeStatus},
    {WM_DEVICECHANGE, &CQENMainWnd::OnDeviceChange},
    {WM_TIMER, &CQENMainWnd::OnStatusTimer},
    // --- Exit, hiding and the updater (nav: MainWndExit.cpp) ---
    {WM_CheckUpdate, &CQENMainWnd::OnCheckUpdate},
    // --- Pages: settings, device changes, popups, macros (wire: MainWndPageMessages.cpp) ---
    {WM_ApplySettings, &CQENMainWnd::OnApplySettings},
    {WM_SavePowerChanged, &CQENMainWnd::OnSettingMessage<WM_SavePowerChanged>},
    {WM_SleepTimeChanged, &CQENMainWnd::OnSettingMessage<WM_SleepTimeChanged>},
    {WM_SensorOptionsChanged, &CQENMainWnd::OnSettingMessage<WM_SensorOptionsChanged>},
    {WM_LODHeightChanged, &CQENMainWnd::OnSettingMessage<WM_LODHeightChanged>},
    {WM_PDTimeChanged, &CQENMainWnd::OnSettingMessage<WM_PDTimeChanged>},
    {WM_MoveWakeChanged, &CQENMainWnd::OnSettingMessage<WM_MoveWakeChanged>},
    {WM_DeviceConfig, &CQENMainWnd::OnDeviceConfig},
    {WM_DeviceDpiStage, &CQENMainWnd::OnDeviceDpiStage},
    {WM_DeviceDpiValue, &CQENMainWnd::OnDeviceDpiValue},
    {WM_DeviceProfile, &CQENMainWnd::OnDeviceProfile},
    {WM_DeviceLedMode, &CQENMainWnd::OnDeviceLedMode},
    {WM_DeviceReportRate, &CQENMainWnd::OnDeviceReportRate},
    {WM_PopSetValue, &CQENMainWnd::OnPopSetValue},
    {WM_RecordKey, &CQENMainWnd::OnRecordKey},
    {WM_macsetclose, &CQENMainWnd::OnStepEditorClosed},
    {WM_macsetcancel, &CQENMainWnd::OnStepEditorCancelled},
    {WM_Recording_KeyUp, &CQENMainWnd::OnRecordingTab},
    {WM_MacroToDevice, &CQENMainWnd::OnMacroToDevice},
    {WM_SyncDevice, &CQENMainWnd::OnSyncDevice},
    // --- mouse page II: colour picker and macro bindings (MainWndPages.cpp) ---
    {WM_popcolor_ok, &CQENMainWnd::OnPopColorOk},
    {WM_MacroBindingsChanged, &CQENMainWnd::OnMacroBindingsChanged},
    // --- Dialogs: settings window and close dialog (dlg: MainWndDialogs.cpp) ---
    {WM_SettingClosed, &CQENMainWnd::OnSettingClosed},
    {WM_SetCloseConfig, &CQENMainWnd::OnSetCloseConfig},
    {WM_CloseConfirmed, &CQENMainWnd::OnCloseConfirmed},
    {WM_CloseWndClosed, &CQENMainWnd::OnCloseWndClosed},
    // --- Window-system messages (nav: MainWndSystem.cpp) ---
    {WM_MOVE, &CQENMainWnd::OnMoveMsg},
    {WM_ACTIVATE, &CQENMainWnd::OnActivateMsg},
    {WM_CLOSE, &CQENMainWnd::OnCloseMsg},
    {WM_QUERYENDSESSION, &CQENMainWnd::OnQueryEndSessionMsg},
    {WM_ENDSESSION, &CQENMainWnd::OnEndSessionMsg},
    {WM_MOUSEACTIVATE, &CQENMainWnd::OnMouseActivateMsg},
    {WM_INPUTLANGCHANGE, &CQENMainWnd::OnInputLangChangeMsg},
    {WM_KEYDOWN, &CQENMainWnd::OnKeyDownMsg},
    {WM_KEYUP, &CQENMainWnd::OnKeyUpMsg},
    {WM_SYSKEYDOWN, &CQENMainWnd::OnSysKeyDownMsg},
    {WM_SYSKEYUP, &CQENMainWnd::OnSysKeyUpMsg},
    {WM_SYSCOMMAND, &CQENMainWnd::OnSysCommandMsg},
    {WM_MOUSEMOVE, &CQENMainWnd::OnMouseMoveMsg},
    {WM_LBUTTONDOWN, &CQENMainWnd::OnLButtonDownMsg},
    {WM_LBUTTONUP, &CQENMainWnd::OnLButtonUpMsg},
    {WM_RBUTTONUP, &CQENMainWnd::OnRButtonUpMsg},
    {WM_MOUSEWHEEL, &CQENMainWnd::OnMouseWheelMsg},
};

LRESULT CQENMainWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    for (const MessageRoute& route : kMessageRoutes) {
        if (route.message == uMsg)
            return (this->*route.handler)(wParam, lParam, bHandled);
    }
    bHandled = AnswerBindingsQuery(uMsg, lParam);
    return 0;
}

// Messages whose wParam is an address are taken only from a sender on this
// thread, which waits while they are handled; a copy of one in the queue
// (posted, by anybody) is dropped before it is dispatched.
LRESULT CQENMainWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    if (uMsg == WM_ChangeLanguage || uMsg == WM_macsetclose) {
        bHandled = true;
        return 0;
    }
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

LRESULT CQENMainWnd::OnChangeLanguage(WPARAM wParam, LPARAM, bool&)
{
    if (!wParam || ::InSendMessage())
        return 0;
    int index = m_language.m_langIndex;
    if (!LanguageCodeToIndex(reinterpret_cast<const wchar_t*>(wParam), index))
        return 0;
    m_language.m_langIndex = index;
    if (index != m_language.m_curLangIndex) {
        m_language.ApplyLanguage(index);
        WriteSetting(L"Set", L"Language", index);
        m_language.m_curLangIndex = index;
    }
    // Raised and released without the activation: the settings window that
    // asked for the language is modal over this window and keeps it.
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CResourceManager::GetInstance()->SetTextQueryInterface(&m_language);
    CResourceManager::GetInstance()->ReloadText();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    if (m_msgWnd)
        FillConnectionBox(*m_msgWnd);
    m_pm.NeedUpdate();
    return 0;
}

LRESULT CQENMainWnd::OnShowMask(WPARAM wParam, LPARAM, bool&)
{
    CControlUI* mask = m_pm.FindControl(L"tranWnd");
    if (!mask)
        return 0;
    if (wParam == 1) {
        CControlUI* settingMask = m_pm.FindControl(L"tranWnd_setting");
        if (settingMask && settingMask->IsVisible())
            settingMask->SetVisible(false);
        PlaceWindowMask(m_pm, MaskReach::BelowTitleBar);
        mask->SetVisible(true);
    } else {
        mask->SetVisible(false);
    }
    return 0;
}

LRESULT CQENMainWnd::OnMsgWndClosed(WPARAM, LPARAM, bool&)
{
    CloseHeldBox(false);
    MouseSaveConfig();
    m_hidden = 1;
    ShowWindow(false, false);
    return 0;
}

void CQENMainWnd::WriteSetting(const wchar_t* section, const wchar_t* key, int value)
{
    if (!WriteSettingAtOnce(m_setIniPath, section, key, value))
        ShowMsgBox(m_hWnd, MouseText(L"Tip").c_str(), MouseText(L"SetSaveErr").c_str(), nullptr,
                   MouseText(L"MessageOK").c_str());
}

LRESULT CQENMainWnd::OnMaxDataWarn(WPARAM, LPARAM, bool&)
{
    ShowMsgBox(m_hWnd, MouseText(L"Tip").c_str(), MouseText(L"maxDataWarn").c_str(), nullptr,
               MouseText(L"MessageOK").c_str());
    return 0;
}

LRESULT CQENMainWnd::OnApplyProgress(WPARAM wParam, LPARAM lParam, bool&)
{
    const bool show = wParam != 0;
    if (show)
        m_applyProgressMode = static_cast<int>(lParam);
    const bool ring = show && m_applyProgressMode != 0;
    auto setVisible = [this](const wchar_t* name, bool visible) {
        if (CControlUI* c = m_pm.FindControl(name))
            c->SetVisible(visible);
    };
    setVisible(L"gif_vertical", show);
    setVisible(L"apply_progress", show && m_applyProgressMode == 0);
    if (m_pm.FindControl(L"ring") || !show) {
        setVisible(L"ring", ring);
        setVisible(L"text_apply", ring);
    }
    return 0;
}

LRESULT CQENMainWnd::OnRefreshConnectStateMsg(WPARAM, LPARAM, bool&)
{
    RefreshConnectState(0);
    return 0;
}

LRESULT CQENMainWnd::OnStatusTimer(WPARAM wParam, LPARAM, bool&)
{
    if (wParam == kStatusTimer)
        ::SendMessageW(m_hWnd, WM_RefreshDeviceStatus, 0, 0);
    else if (wParam == kAfterPaintTimer)
        RunAfterPaintStep();
    return 0;
}
