// Every call the main window makes into the mouse page and the macro page.
// The main window never touches a page anywhere else.
//
// Until a page lands, its calls are the marked empty bodies below and the
// page state the main window reads and writes lives in m_pageStandIn.
#include "shell/main/MainWnd.h"

// ---------------------------------------------------------------------------
// Both pages
// ---------------------------------------------------------------------------

void CQENMainWnd::PagesSetSkinRoot(const std::wstring& resPath)
{
    // MOUSE PAGE: MousePage::m_skinRoot = resPath.
    // MACRO PAGE: its resource folder = resPath.
    (void)resPath;
}

void CQENMainWnd::PagesInit()
{
    // MACRO PAGE: MacroPage::Init(&m_pm, m_hWnd).
    // MOUSE PAGE: the macro page's MacroStore and &m_linkType, then
    // MousePage::Init(&m_pm, m_hWnd).
}

void CQENMainWnd::HandTextsToPages(int languageIndex, const LanguageFile& texts)
{
    // MACRO PAGE: the language index, texts.macro and texts.macroPopUI.
    // MOUSE PAGE: texts.mouse.
    (void)languageIndex;
    (void)texts;
}

void CQENMainWnd::RouteNotifyToPage(TNotifyUI& msg)
{
    // NAVIGATION: the page router passes the notification to MousePage::Notify
    // or MacroPage::Notify.
    (void)msg;
}

void CQENMainWnd::ClosePopupsOfDevice()
{
    // MACRO PAGE: the step editor window closes.
    // SETTINGS: the settings window closes; the control texts are reloaded.
}

ReaderBindings CQENMainWnd::CurrentBindings()
{
    // MOUSE PAGE: the current profile's function codes and DPI slots, copied
    // under the page's configuration lock.
    return {};
}

// ---------------------------------------------------------------------------
// Mouse page
// ---------------------------------------------------------------------------

void CQENMainWnd::MouseSetAdoptDeviceProfile()
{
    m_pageStandIn.adoptDeviceProfile = 1;  // MOUSE PAGE: MousePage::m_adoptDeviceProfile = 1
}

bool CQENMainWnd::MouseAdoptDeviceProfile()
{
    return m_pageStandIn.adoptDeviceProfile != 0;  // MOUSE PAGE: MousePage::m_adoptDeviceProfile
}

bool CQENMainWnd::MouseTryClaimBusy()
{
    int idle = 0;  // MOUSE PAGE: MousePage::m_busy, claimed in one step
    return m_pageStandIn.busy.compare_exchange_strong(idle, 1);
}

void CQENMainWnd::MouseReleaseBusy()
{
    m_pageStandIn.busy = 0;  // MOUSE PAGE: MousePage::m_busy
}

bool CQENMainWnd::MouseBusy()
{
    return m_pageStandIn.busy != 0;  // MOUSE PAGE: MousePage::m_busy
}

bool CQENMainWnd::MouseTimerArmed()
{
    return m_pageStandIn.timerArmed != 0;  // MOUSE PAGE: MousePage::m_timerArmed
}

void CQENMainWnd::SetMouseTimerArmed(bool armed)
{
    m_pageStandIn.timerArmed = armed ? 1 : 0;  // MOUSE PAGE: MousePage::m_timerArmed
}

void CQENMainWnd::MouseSelectDevice(const std::wstring& folder, const std::wstring& name)
{
    // MOUSE PAGE: MousePage::m_deviceFolder = folder, MousePage::m_deviceName = name.
    m_pageStandIn.deviceFolder = folder;
    m_pageStandIn.deviceName = name;
}

std::wstring CQENMainWnd::MouseDeviceFolder()
{
    return m_pageStandIn.deviceFolder;  // MOUSE PAGE: MousePage::m_deviceFolder
}

void CQENMainWnd::MouseApplyPositionLayouts(const std::wstring& folder)
{
    (void)folder;  // MOUSE PAGE: MousePage::ApplyPositionLayouts(folder)
}

void CQENMainWnd::MouseSetSkipStatusRead()
{
    m_pageStandIn.skipStatusRead = 1;  // MOUSE PAGE: MousePage::m_skipStatusRead = 1
}

void CQENMainWnd::MouseOnChipRead(int chip)
{
    // MOUSE PAGE: m_chipChanged = (chip != m_lastChip); m_lastChip = chip;
    // m_config.chip = chip; m_config.ReadDeviceFeature(m_deviceFolder);
    // ShowSensorOptions().
    m_pageStandIn.chipChanged = chip != m_pageStandIn.lastChip ? 1 : 0;
    m_pageStandIn.lastChip = chip;
}

void CQENMainWnd::MouseOnOffline()
{
    m_pageStandIn.lastChip = -1;  // MOUSE PAGE: MousePage::m_lastChip = -1
}

void CQENMainWnd::MouseRefreshDpiPage()
{
    // MOUSE PAGE: MousePage::RefreshDpiPage().
}

int CQENMainWnd::MouseDpiGearCount()
{
    return 0;  // MOUSE PAGE: the model's DPI_GEAR_NUM
}

bool CQENMainWnd::MouseOnlyOnePage()
{
    return false;  // MOUSE PAGE: MousePage::m_onlyOnePage
}

void CQENMainWnd::MouseOpenOnlyOnePage()
{
    // MOUSE PAGE: MouseKeyPopup::OpenKeyPopup for the selected key button with
    // the page's texts "Tip", "OnlyOneKey", "MessageOK", "MessageCancel".
}

void CQENMainWnd::MouseResolveAndRefreshKeys()
{
    // MOUSE PAGE: MousePage::ResolveMacroBindings(), MousePage::RefreshKeyTexts().
}

void CQENMainWnd::MouseRefreshSelectedKey()
{
    // MOUSE PAGE: the key button of m_selectedKey gets m_keyTextColour as its
    // selected, hot and pushed text colour; its check goes false, then true.
}

void CQENMainWnd::MouseSetMacroValuesEnabled(bool enabled)
{
    for (const wchar_t* name : {L"btn_MouseKey_MacroGroupVal", L"btn_MouseKey_MacroVal"}) {
        if (CControlUI* c = m_pm.FindControl(name))
            c->SetEnabled(enabled);
    }
}

void CQENMainWnd::MouseReselectDpiOption()
{
    // MOUSE PAGE: the option of group "MouseDPIOption" at the selected DPI slot
    // of m_curProfile, with m_selectingOption = 1: deselected and selected
    // again with events, its selected text colour kept.
}

int CQENMainWnd::MouseReportRateOption()
{
    return 0;  // MOUSE PAGE: the report-rate option of the current profile
}

void CQENMainWnd::MouseStartFullApply()
{
    // MOUSE PAGE: MousePage::StartApply(1) (timer 2 stopped unless the bridge
    // holds the device, busy claimed, MouseApplyThread started); the run
    // clears m_adoptDeviceProfile when it ends.
    m_pageStandIn.adoptDeviceProfile = 0;
}

void CQENMainWnd::MouseReloadDevice()
{
    // MOUSE PAGE: MousePage::ReloadDevice().
}

void CQENMainWnd::MouseSaveConfig()
{
    // MOUSE PAGE: MousePage::SaveConfig() (nothing without a device folder).
}

// ---------------------------------------------------------------------------
// Macro page
// ---------------------------------------------------------------------------

void CQENMainWnd::MacroStopRecording()
{
    // MACRO PAGE: MacroPage::StopRecording().
}

void CQENMainWnd::MacroForceStopRecording()
{
    // MACRO PAGE: MacroPage::ForceStopRecording() (what was recorded stays).
}

void CQENMainWnd::MouseStopKeyRecording()
{
    // MOUSE PAGE: MousePage::StopKeyRecording().
}

bool CQENMainWnd::MouseWaitForApplyIdle(DWORD boundMs)
{
    (void)boundMs;  // MOUSE PAGE: MousePage::WaitForApplyIdle(boundMs)
    return true;
}

void CQENMainWnd::PagesReloadSkin(const std::wstring& resPath)
{
    PagesSetSkinRoot(resPath);  // and both pages' layouts again
}
