// The custom messages that concern the pages: settings changes asked for by
// the pages and the settings window, changes made with the device's own
// buttons, the button-assignment popup, the macro step editor and recording,
// and the road of changed macros to the device.
#include "shell/main/MainWnd.h"

#include "base/IniFile.h"
#include "base/WindowMessages.h"
#include "device/BridgeState.h"
#include "shell/main/DeviceMessageRules.h"

namespace {

constexpr int kReportRateCode = 10;   // the binding that switches the report rate
constexpr WPARAM kTabKey = 9;         // a recorded Tab comes as its own message

TNotifyUI BuiltNotification(const wchar_t* type, WPARAM wParam, LPARAM lParam)
{
    TNotifyUI msg;
    msg.sType = type;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
}

}  // namespace

bool CQENMainWnd::DeviceLinked(int device)
{
    return RecordOpen(device) || g_BridgeConnected != 0;
}

void CQENMainWnd::ReloadControlTexts()
{
    CResourceManager::GetInstance()->SetTextQueryInterface(&m_language);
    CResourceManager::GetInstance()->ReloadText();
}

// --- Settings ----------------------------------------------------------------

LRESULT CQENMainWnd::OnApplySettings(WPARAM wParam, LPARAM lParam, bool& handled)
{
    // A request made while a run is under way is kept by the page and run next.
    m_mousePage.OnApplySettings(wParam, lParam, m_deviceOnline != 0);
    handled = true;
    return 0;
}

LRESULT CQENMainWnd::OnSettingChanged(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    // The page takes the value; its own control updates and a profile change
    // on its way ask for nothing.
    handled = m_mousePage.OnSettingMessage(message, wParam, lParam, m_deviceOnline != 0);
    return 0;
}

LRESULT CQENMainWnd::OnDeviceConfig(WPARAM wParam, LPARAM lParam, bool&)
{
    if (wParam != 1)
        return 0;
    auto showGears = [this] {
        if (m_popPush)
            m_popPush->SetDpiSliderMax(MouseDpiGearCount());
    };
    if (lParam == 1) {
        m_mousePage.ReloadDevice(showGears);  // once the device's status came
    } else if (lParam == 3) {
        m_mousePage.RefreshPages();
        showGears();
    } else if (lParam == 2) {
        m_mousePage.SaveConfigAndMacros();
    }
    return 0;
}

// --- Changes made on the device --------------------------------------------------

LRESULT CQENMainWnd::OnDeviceDpiStage(WPARAM wParam, LPARAM lParam, bool&)
{
    const std::optional<int> stage = DeviceDpiStage(wParam);
    const int device = static_cast<int>(lParam);
    if (!stage)
        return 0;  // no such slot: nothing to show
    if (DeviceMessageShowsOnPage(device, m_curDevIndex, RecordType(device), g_BridgeConnected != 0))
        m_mousePage.SelectDpiSlot(*stage);
    MouseConfig& config = m_mousePage.m_config;
    const int profile = std::clamp(config.curporfile, 0, kProfileCount - 1);
    if (DeviceLinked(device))
        config.adv[profile].cruseldpi = *stage;
    ShowDpiNotice(device, *stage + 1, GetCurrentDpiGear(*stage));
    return 0;
}

LRESULT CQENMainWnd::OnDeviceDpiValue(WPARAM, LPARAM lParam, bool&)
{
    const int device = static_cast<int>(lParam);
    if (!DeviceLinked(device))
        return 0;
    const int gear = m_mousePage.OnDeviceDpiValue(std::to_wstring(m_reportDpi.load()));
    if (gear < 1)
        return 0;  // the model has no gears: nothing to take
    const MouseConfig& config = m_mousePage.m_config;
    const int profile = std::clamp(m_mousePage.m_curProfile, 0, kProfileCount - 1);
    ShowDpiNotice(device, config.adv[profile].cruseldpi + 1, gear);
    return 0;
}

void CQENMainWnd::ShowDpiNotice(int device, int level, int gear)
{
    if (IniFile(m_setIniPath).Number(L"Set", L"DpiPopEn") == 0)
        return;
    CPopPush* notice = PopPush();
    if (!notice)
        return;
    if (device >= 0 && static_cast<size_t>(device) < m_findDev.devices.size())
        m_dpiToast.devName = m_findDev.devices[static_cast<size_t>(device)].UITextName.c_str();
    m_dpiToast.level = level;
    m_dpiToast.dpiText = m_mousePage.GetGearText(gear);
    m_dpiToast.sliderValue = gear;
    const int profile = m_mousePage.m_config.curporfile;
    notice->m_dpiCaption = MouseText(L"Current DPI Position").c_str();
    notice->m_modeCaption = MouseText((L"Profile" + std::to_wstring(profile + 1)).c_str()).c_str();
    notice->ShowDpiToast(m_dpiToast);
}

LRESULT CQENMainWnd::OnDeviceProfile(WPARAM wParam, LPARAM lParam, bool&)
{
    const int profile = DeviceProfile(wParam);
    const int device = static_cast<int>(lParam);
    if (device == m_curDevIndex && RecordType(device) == 1)
        m_mousePage.SelectProfile(profile);
    if (DeviceLinked(device))
        m_mousePage.m_config.curporfile = profile;
    m_mousePage.m_profileFromDevice = 1;
    m_mousePage.StartApply(1);
    return 0;
}

LRESULT CQENMainWnd::OnDeviceLedMode(WPARAM wParam, LPARAM lParam, bool&)
{
    const int device = static_cast<int>(lParam);
    if (!DeviceLinked(device) || RecordType(device) != 1)
        return 0;
    m_mousePage.OnDeviceLedMode(LedModeForCode(static_cast<int>(wParam & 0xFF)));
    return 0;
}

LRESULT CQENMainWnd::OnDeviceReportRate(WPARAM wParam, LPARAM lParam, bool&)
{
    const int device = static_cast<int>(lParam);
    const int button = DeviceMessageButton(wParam);
    if (!RecordOpen(device) || RecordType(device) != 1 || button >= kMouseButtonCount)
        return 0;  // the bridge reports no rate button
    const KeyBindingMap& map = m_mousePage.m_config.CurrentKeyMap();
    const auto binding = map.find(MouseConfig::ButtonName(button));
    if (binding == map.end() || binding->second.code != kReportRateCode)
        return 0;
    if (const std::optional<int> option = ReportRateOptionForBit(static_cast<int>(wParam & 0xFF)))
        m_mousePage.OnDeviceReportRate(*option);
    return 0;
}

// --- The button-assignment popup ----------------------------------------------------

LRESULT CQENMainWnd::OnPopSetValue(WPARAM wParam, LPARAM lParam, bool& handled)
{
    if (wParam == 1) {
        TNotifyUI msg = BuiltNotification(L"PopSetValue", wParam, lParam);
        m_mousePage.Notify(msg);
        ReloadControlTexts();
    }
    handled = true;
    return 0;
}

LRESULT CQENMainWnd::OnRecordKey(WPARAM wParam, LPARAM lParam, bool& handled)
{
    // A key after the panel went: the recorder stops and the key goes on.
    handled = true;
    MouseStopKeyRecordingWithoutPanel();
    if (!m_mousePage.KeyRecording())
        return kRecordKeyPassed;
    TNotifyUI msg = BuiltNotification(L"WM_RecordKey", wParam, lParam);
    RouteNotifyToPage(msg);
    return kRecordKeyTaken;
}

// --- The macro page ------------------------------------------------------------------

LRESULT CQENMainWnd::OnStepEditorClosed(WPARAM wParam, LPARAM lParam, bool&)
{
    // The editor waits while its step record is read (a queued copy never gets here).
    TNotifyUI msg = BuiltNotification(L"macsetclose", wParam, lParam);
    RouteNotifyToPage(msg);
    ReloadControlTexts();
    return 0;
}

LRESULT CQENMainWnd::OnStepEditorCancelled(WPARAM wParam, LPARAM lParam, bool&)
{
    TNotifyUI msg = BuiltNotification(L"macsetcancel", wParam, lParam);
    RouteNotifyToPage(msg);
    ReloadControlTexts();
    return 0;
}

LRESULT CQENMainWnd::OnRecordingTab(WPARAM, LPARAM lParam, bool& handled)
{
    m_macroPage.OnRecordingKey(WM_KEYDOWN, kTabKey, lParam);
    handled = true;
    return 0;
}

LRESULT CQENMainWnd::OnMacroToDevice(WPARAM wParam, LPARAM lParam, bool& handled)
{
    // Without a device no run starts: the keys-only write waits for the next
    // run, and the flag that refuses closing and the settings during one
    // stays clear.
    if (m_deviceOnline != 0) {
        m_mousePage.m_keysOnly = 1;
    } else {
        ApplyRequest keys;
        keys.full = keys.keysOnly = true;
        m_mousePage.KeepForNextRun(keys);
    }
    MouseResolveAndRefreshKeys();
    return OnSyncDevice(wParam, lParam, handled);
}

LRESULT CQENMainWnd::OnSyncDevice(WPARAM, LPARAM, bool&)
{
    // Without a device the change stays marked (and the keys-only request
    // waits for the next full run).
    const bool accepted = m_deviceOnline != 0;
    if (accepted) {
        m_applyProgressMode = 1;
        m_mousePage.StartApply(1);
    }
    m_macroPage.OnSentToDevice(accepted);
    return 0;
}
