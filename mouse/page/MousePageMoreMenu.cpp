// The more-menu of the mouse pages: import a configuration file, export the
// current one, or restore the device's factory configuration. Import and
// reset end with a full write of the profile to the device.
#include "mouse/page/MousePage.h"

#include "base/IniFile.h"
#include "base/JsonGuard.h"
#include "base/WindowMessages.h"
#include "macro/MacroStore.h"
#include "macro/MacroJson.h"
#include "mouse/page/ConfigExchange.h"

namespace {

constexpr wchar_t kMenuLayout[] = L"mouse_exmenu.xml";

// The sensor and power settings the reset takes from [Reset] of res\Set.ini,
// and whether it writes them to [Set] (the power-down time is the settings
// window's).
struct ResetSetting {
    const wchar_t* key;
    int SensorPowerSettings::*field;
    bool toSet;
};
const ResetSetting kResetSettings[] = {
    {L"LODHeight", &SensorPowerSettings::LODHeight, true},
    {L"SleepTime", &SensorPowerSettings::SleepTime, true},
    {L"PDTime", &SensorPowerSettings::PDTime, false},
    {L"StraightLineCorrectEn", &SensorPowerSettings::StraightLineCorrectEn, true},
    {L"RippleCtrlEn", &SensorPowerSettings::RippleCtrlEn, true},
    {L"SmoothLineEn", &SensorPowerSettings::SmoothLineEn, true},
    {L"MoveWakeEn", &SensorPowerSettings::MoveWakeEn, true},
};

} // namespace

const MousePage::MenuItem MousePage::kMoreMenuItems[] = {
    {L"Import", &MousePage::ImportConfigFile},
    {L"Export", &MousePage::ExportConfigFile},
    {L"Reset", &MousePage::ResetConfig},
};

bool MousePage::RunHoldsPage() const
{
    return m_runActive || m_busy != 0;
}

std::wstring MousePage::ConfigFilePath(const wchar_t* file) const
{
    return std::wstring(m_deviceFolder.GetData()) + L"/Config/" + file;
}

void MousePage::OpenMoreMenu(CControlUI* button)
{
    if (m_keysOnly || RunHoldsPage() || !m_pm || !button)
        return;
    const RECT pos = button->GetPos();
    POINT anchor = {pos.left, pos.top};
    ClientToScreen(m_hwnd, &anchor);
    auto* menu = new CMenuWnd;
    if (!menu->Init(nullptr, kMenuLayout, anchor, m_pm, nullptr, eMenuAlignment_Left | eMenuAlignment_Top)) {
        if (CMenuWnd::IsAlive(menu))
            delete menu;
        m_moreMenu = nullptr;
        return;
    }
    m_moreMenu = menu;   // the menu deletes itself when it closes
    // Opened above the button: up by the menu's height and its insets.
    const RECT inset = menu->GetMenuUI() ? menu->GetMenuUI()->GetInset() : RECT{};
    menu->m_BasedPoint.y -= menu->GetManager()->GetInitSize().cy + inset.top + inset.bottom;
    menu->ResizeMenu();
}

void MousePage::OnMoreMenuClick(TNotifyUI& msg)
{
    // The main window keeps the menu's command record and frees it afterwards.
    const auto* command = reinterpret_cast<const MenuCmd*>(msg.lParam);
    if (!command)
        return;
    const std::wstring item = command->szName;
    for (const MenuItem& entry : kMoreMenuItems)
        if (item == entry.name) {
            (this->*entry.handle)();
            return;
        }
}

void MousePage::ImportConfigFile()
{
    if (RunHoldsPage())
        return;   // the run's copy of the configuration would be replaced under it
    WaitForConfigSave();  // a save still on its way would land over the imported file
    if (!m_helper.ImportMouseConfig(m_hwnd, m_deviceName, ConfigFilePath(L"MouseConfig.json").c_str()))
        return;
    m_unsavedConfigs.erase(m_deviceFolder.GetData());  // the imported file replaces a change that could not be saved
    ReloadDevice([this] {
        ReopenKeyPanel();
        RenewAllSyncIds();
        StartForcedFullRun();
    });
}

void MousePage::ExportConfigFile()
{
    WaitForConfigSave();  // the file as last applied
    m_helper.ExportMouseConfig(m_hwnd, m_deviceName, ConfigFilePath(L"MouseConfig.json").c_str());
}

void MousePage::ResetConfig()
{
    if (RunHoldsPage())
        return;
    // The factory file must be a whole configuration and must replace the
    // current one; otherwise nothing is reset.
    WaitForConfigSave();
    std::string bytes, why;
    nlohmann::json doc;
    if (!ReadSmallFile(ConfigFilePath(L"ResetMouseConfig.json"), kMaxConfigFileBytes, bytes) ||
        !ParseJsonGuarded(bytes, doc, why) || !IsWholeConfiguration(doc, why) ||
        !WriteFileWhole(ConfigFilePath(L"MouseConfig.json"), bytes)) {
        m_helper.ShowError(m_hwnd, m_helper.resetErrText);
        return;
    }
    m_unsavedConfigs.erase(m_deviceFolder.GetData());  // the factory file replaces a change that could not be saved
    const int profileBefore = m_curProfile;   // the profile whose macro use is forgotten
    const IniFile set(m_setIniPath.GetData());
    bool written = true;
    for (const ResetSetting& setting : kResetSettings) {
        const std::wstring text = set.Text(L"Reset", setting.key);
        m_config.power.*setting.field = LeadingInt(text);
        if (setting.toSet)
            written = set.WriteText(L"Set", setting.key, text) && written;
    }
    NoteSetWrite(written);
    m_resetDpiPending = 1;
    ReloadDevice([this, profileBefore] {
        ReopenKeyPanel();
        IniFile(ConfigFilePath(L"DeviceFeature.ini")).DeleteKey(L"MacUsed", std::to_wstring(profileBefore));
        UpdateMacroBindKeys();
        if (m_macroStore)
            m_macroStore->RebuildMacroJson();
        if (m_hwnd)
            PostMessageW(m_hwnd, WM_MacroBindingsChanged, 1, 0);
        RenewAllSyncIds();
        StartForcedFullRun();
        ReselectOption(L"MouseDPIOption", CurrentAdv().cruseldpi, false);
    });
}

void MousePage::ReopenKeyPanel()
{
    if (m_selectedKeyButton)
        OpenKeyPopup();
}

void MousePage::RenewAllSyncIds()
{
    const IniFile feature(FeatureIniPath());
    for (int n = 0; n < kProfileSyncIdCount; ++n) {
        m_config.profileSyncIds[n] = MakeProfileSyncId();
        feature.WriteNumber(L"RANDOM", L"Profile" + std::to_wstring(n), m_config.profileSyncIds[n]);
    }
}

void MousePage::StartForcedFullRun()
{
    m_forceWrite = 1;
    StartApply(1);
}
