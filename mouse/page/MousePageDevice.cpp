// Loading the current device into the page: status read, model description,
// configuration file, sync ids, the sensor and power options, the lighting
// mode list and the chip's DPI table.
#include "mouse/page/MousePage.h"

#include "base/BackgroundWork.h"
#include "base/IniFile.h"
#include "base/StringHelpers.h"
#include "base/Trace.h"
#include "device/BridgeState.h"
#include "device/DeviceStatusRead.h"
#include "device/InputEvents.h"
#include "shell/SettingsFile.h"

#include <algorithm>

namespace {

// Visibility of a sensor option container by chip: 1 shown, 0 hidden, -1 as it was.
struct SensorRow {
    int chip;
    int straightLine, ripple, liftOff, smoothLine;
    const wchar_t* lod1;
    const wchar_t* lod2;
};
const SensorRow kSensorRows[] = {
    {0, 0, 0, 0, 0, nullptr, nullptr},   {1, 0, 0, 0, 0, nullptr, nullptr},
    {2, 0, 0, 0, 0, nullptr, nullptr},   {9, 0, 0, 0, 1, nullptr, nullptr},
    {10, 0, 0, 0, 1, nullptr, nullptr},  {3, 1, 0, 0, 0, nullptr, nullptr},
    {4, 1, 1, 1, 0, nullptr, nullptr},   {6, 1, 1, 1, 0, L"1mm", L"2mm"},
    {7, 1, 1, 1, 0, L"2mm", L"3mm"},     {8, 1, 1, 0, 0, nullptr, nullptr},
};
const SensorRow kOtherChip = {-1, -1, -1, -1, 0, nullptr, nullptr};

// The worker that writes the configuration's files. Its jobs only write files
// (they wait for no window and no other job), so the window thread's wait for
// a save is never longer than the write itself.
SerialWorker& ConfigFileWorker()
{
    static SerialWorker* worker = new SerialWorker;  // never destroyed: a save may outlive the statics
    return *worker;
}

} // namespace

bool MousePage::ReloadDevice(std::function<void()> then)
{
    auto done = [&then] {
        if (then)
            then();
    };
    if (m_runActive) {
        m_reloadDeferred = true;   // done when the run ends
        done();
        return false;
    }
    if (m_deviceFolder.IsEmpty()) {
        done();
        return false;  // no device chosen: nothing to read, and no folder to write ids into
    }
    if (g_BridgeConnected.load() != 0) {
        // Through the bridge a read only asks: the answer comes as a bridge report.
        if (!m_skipStatusRead)
            DeviceExchangeWorker().Post([] { ReadDeviceStatus(); });
        m_skipStatusRead = 0;
        FinishDeviceLoad(true, DeviceStatus());
        done();
        return true;
    }
    // The model depends on the sensor chip of the status: the rest waits for
    // the answer, and the page holds the device meanwhile.
    m_skipStatusRead = 0;
    m_busy = 1;
    if (m_deviceLoads.empty())
        HoldInputForLoad(true);
    m_deviceLoads.push_back(std::move(then));
    if (EnsureRunWindow())
        PostDeviceStatusRead(m_runWindow, kDeviceStatusAnswer, 0);
    else
        OnDeviceStatus(ReadDeviceStatus());
    return true;
}

void MousePage::OnDeviceStatus(const DeviceStatus& status)
{
    if (m_deviceLoads.empty())
        return;  // nobody asked
    std::function<void()> then = std::move(m_deviceLoads.front());
    m_deviceLoads.pop_front();
    if (m_deviceLoads.empty())
        HoldInputForLoad(false);  // before the refresh gives each control its own state
    FinishDeviceLoad(false, status);
    if (m_deviceLoads.empty())
        m_busy = 0;
    if (then)
        then();
    if (!DeviceLoading() && !m_runActive && !m_pending.Empty())
        LaunchOrQueue(ApplyRequest());  // changes asked for meanwhile
}

// What the page's controls would change while a load waits for the device's
// status is replaced by the load: the page takes no input meanwhile, and the
// ring turns where the apply progress shows.
void MousePage::HoldInputForLoad(bool hold)
{
    if (CControlUI* page = FindCtl(L"mouse_page")) {
        if (hold)
            m_enabledBeforeLoad = page->IsEnabled();
        page->SetEnabled(!hold && m_enabledBeforeLoad);
    }
    m_failureShown = false;
    for (const wchar_t* name : {L"apply_progress", L"text_apply"})
        if (CControlUI* c = FindCtl(name))
            c->SetVisible(false);
    for (const wchar_t* name : {L"gif_vertical", L"ring"})
        if (CControlUI* c = FindCtl(name))
            c->SetVisible(hold);
}

void MousePage::FinishDeviceLoad(bool bridge, const DeviceStatus& status)
{
    BusyScope busy(*this);
    const std::wstring folder = m_deviceFolder.GetData();
    WaitForConfigSave();  // the file as last saved
    SwapUnsavedConfig(folder);
    if (!bridge) {
        g_UsbLinkState = status.ok ? status.linkState : 0;
        const int chip = status.ok ? status.chip : 0;
        m_chipChanged = chip != m_lastChip;
        m_lastChip = chip;
        m_config.chip = chip;
        m_config.ReadDeviceFeature(folder);
        KeepOwedIdClears();   // a clear the file still lacks holds all the same
        RetryIdClears();
    }
    m_writeTimes = m_config.feature.WriteTimes;
    m_device.writeTimes = m_writeTimes;
    // A configuration whose save failed is saved now; while it still cannot
    // be, the page keeps it rather than the older file.
    if (m_unsavedConfigs.count(folder))
        SaveConfig();
    if (!m_unsavedConfigs.count(folder))
        m_config.LoadJson(folder);
    RefreshPages();

    if (std::all_of(std::begin(m_config.profileSyncIds), std::end(m_config.profileSyncIds),
                    [](uint16_t id) { return id == 0; })) {
        const IniFile feature(FeatureIniPath());
        for (int n = 0; n < 4; ++n) {
            m_config.profileSyncIds[n] = MakeProfileSyncId();
            feature.WriteNumber(L"RANDOM", L"Profile" + std::to_wstring(n), m_config.profileSyncIds[n]);
        }
    }
}

void MousePage::LoadSensorPowerSettings()
{
    ShowSensorOptions();
    ReadSensorPowerSettings(false);
    ShowSensorPowerValues();
}

void MousePage::TakeSettingsFileValues()
{
    if (m_setIniPath.IsEmpty())
        return;
    ReadSensorPowerSettings(true);
    BusyScope own(*this);   // the controls are set, not chosen
    ShowSensorPowerValues();
}

void MousePage::ReadSensorPowerSettings(bool withPowerDown)
{
    // A value the settings window could not write yet counts as written.
    const std::wstring set = m_setIniPath.GetData();
    auto number = [&set](const wchar_t* key) { return ReadSettingNumber(set, L"Set", key); };
    SensorPowerSettings& power = m_config.power;
    power.SavePowerSelect = number(L"SavePowerSelect");
    power.SleepTime = ClampToSleepRange(number(L"SleepTime"));
    if (withPowerDown)
        power.PDTime = number(L"PDTime");
    power.LODHeight = number(L"LODHeight");
    power.StraightLineCorrectEn = number(L"StraightLineCorrectEn");
    power.RippleCtrlEn = number(L"RippleCtrlEn");
    power.SmoothLineEn = number(L"SmoothLineEn");
    power.MoveWakeEn = number(L"MoveWakeEn");
}

void MousePage::ShowSensorPowerValues()
{
    const SensorPowerSettings& power = m_config.power;
    auto select = [this](const wchar_t* name, int value) {
        if (auto* option = Find<COptionUI>(name))
            option->Selected(value != 0, false);
    };
    select(L"intell_save_power", power.SavePowerSelect);
    const std::wstring sleep = std::to_wstring(power.SleepTime);
    for (const wchar_t* name : {L"Edit_Sleep_Time", L"Value_Sleep_Time"})
        if (CControlUI* c = FindCtl(name))
            c->SetText(sleep.c_str());
    if (auto* slider = Find<CSliderUI>(L"Slider_Sleep_Time"))
        slider->SetValue(power.SleepTime);
    select(L"StraightLineCorrection", power.StraightLineCorrectEn);
    select(L"RippleControlEn", power.RippleCtrlEn);
    select(L"SmoothLineOption", power.SmoothLineEn);
    select(L"MoveWakeOption", power.MoveWakeEn);
    if (CStdPtrArray* lod = m_pm ? m_pm->GetOptionGroup(L"LODHeight") : nullptr) {
        const int index = power.LODHeight == 1 ? 1 : 0;
        if (index < lod->GetSize())
            static_cast<COptionUI*>(lod->GetAt(index))->Selected(true, false);
    }
}

void MousePage::ShowSensorOptions()
{
    const SensorRow* row = &kOtherChip;
    for (const SensorRow& r : kSensorRows)
        if (r.chip == m_config.chip)
            row = &r;
    auto show = [this](const wchar_t* name, int visible) {
        if (CControlUI* c = FindCtl(name); c && visible >= 0)
            c->SetVisible(visible != 0);
    };
    show(L"StraightLine_Ver", row->straightLine);
    show(L"RippleCtrl_Ver", row->ripple);
    show(L"LODHeight_Ver", row->liftOff);
    show(L"SmoothLineVer", row->smoothLine);
    if (row->lod1)
        if (CControlUI* c = FindCtl(L"LODHeight1"))
            c->SetText(row->lod1);
    if (row->lod2)
        if (CControlUI* c = FindCtl(L"LODHeight2"))
            c->SetText(row->lod2);
}

void MousePage::LoadLedModeRows()
{
    const IniReader feature(FeatureIniPath());  // one profile call for the section
    for (int n = 0; n < kLedModeCount; ++n) {
        std::vector<CDuiString> row;
        for (const std::wstring& element : SplitString(feature.Text(L"LEDEN", std::to_wstring(n), 260), L","))
            row.emplace_back(element);
        if (row.empty())
            row.emplace_back(L"");
        m_ledRows[n] = row;
    }
}

void MousePage::RefreshLedModeList()
{
    LoadLedModeRows();
    for (const auto& [mode, row] : m_ledRows) {
        if (row.empty() || row[0].IsEmpty())
            continue;
        if (CControlUI* item = FindCtl(row[0].GetData())) {
            item->SetVisible(false);
            item->SetVisible(row.size() > 2 && LeadingInt(row[2].GetData()) != 0);
        }
    }
    const int p = std::clamp(m_curProfile, 0, kProfileCount - 1);
    m_curLedMode = std::clamp(m_config.led[p][0].curselmode, 0, kLedModeCount - 1);
    if (CControlUI* combo = FindCtl(L"btn_MouseLed_LedMode"))
        combo->NeedUpdate();
}

bool MousePage::SaveChipResetDpi()
{
    const std::wstring folder = ConfigFolder();
    if (folder.empty())
        return true;
    const IniFile feature(folder + L"/Config/DeviceFeature.ini");
    bool written = true;
    const std::wstring section = L"ChipReset" + std::to_wstring(m_config.chip);
    for (int n = 0; n < kProfileCount; ++n) {
        std::wstring row;
        for (size_t k = 0; k < m_config.adv[n].slots.size() && k < kDpiSlotCount; ++k)
            row += (k ? L"," : L"") + GearText(m_config.feature, m_config.adv[n].slots[k].gearIndex);
        written = feature.WriteText(section, L"profile" + std::to_wstring(n), row) && written;
    }
    return written;
}

void MousePage::LoadChipResetDpi(const std::wstring& prefix)
{
    const IniFile feature(FeatureIniPath());
    const std::wstring section = L"ChipReset" + std::to_wstring(m_config.chip);
    for (int n = 0; n < kProfileCount; ++n) {
        const auto texts = SplitString(feature.Text(section, prefix + std::to_wstring(n), 260), L",");
        auto& slots = m_config.adv[n].slots;
        for (size_t j = 0; j < texts.size() && j < slots.size() && j < kDpiSlotCount; ++j)
            if (const int gear = GearWithText(m_config.feature, texts[j]); gear != -1)
                slots[j].gearIndex = gear;
    }
}

std::wstring MousePage::ConfigFolder() const
{
    // While another device loads, the configuration is still the one of the
    // folder loaded before.
    return m_configFolder.empty() ? std::wstring(m_deviceFolder.GetData()) : m_configFolder;
}

void MousePage::SwapUnsavedConfig(const std::wstring& folder)
{
    if (m_configFolder == folder)
        return;
    if (auto left = m_unsavedConfigs.find(m_configFolder); left != m_unsavedConfigs.end())
        left->second = m_config;
    if (auto back = m_unsavedConfigs.find(folder); back != m_unsavedConfigs.end())
        m_config = back->second;
    m_configFolder = folder;
}

void MousePage::SaveConfig()
{
    const std::wstring folder = ConfigFolder();
    if (folder.empty() || !m_config.HasFullShape())
        return;
    WaitForConfigSave();  // an earlier save must not land after this one
    RetryIdClears();
    const bool dpiSaved = SaveChipResetDpi();
    NoteConfigSave(m_config.SaveJson(folder + L"/Config/MouseConfig.json") && dpiSaved, folder);
}

void MousePage::SaveConfigInBackground()
{
    const std::wstring folder = ConfigFolder();
    if (folder.empty() || !m_config.HasFullShape())
        return;
    // The worker takes the saves in turn, so the last one asked for lands last;
    // it tells the page's window when this one is done, and the window thread
    // takes the result (a notice box belongs to that thread).
    m_configSavedFolder = folder;
    const bool dpiSaved = SaveChipResetDpi();
    const HWND window = EnsureRunWindow() ? m_runWindow : nullptr;
    m_configSaved = RunOn(ConfigFileWorker(),
        [config = m_config, path = m_configSavedFolder + L"/Config/MouseConfig.json", dpiSaved, window] {
            const bool saved = config.SaveJson(path) && dpiSaved;
            if (window)
                PostMessageW(window, kConfigSaveDone, 0, 0);
            return saved;
        });
}

void MousePage::OnConfigSaveDone()
{
    // A later save may be on its way: its own notice takes its result.
    if (m_configSaved.valid() && m_configSaved.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        WaitForConfigSave();
}

void MousePage::NoteConfigSave(bool saved, const std::wstring& folder)
{
    const auto unsaved = m_unsavedConfigs.find(folder);
    if (saved) {
        if (unsaved != m_unsavedConfigs.end())
            m_unsavedConfigs.erase(unsaved);
        return;
    }
    if (unsaved == m_unsavedConfigs.end())
        m_helper.ShowError(m_hwnd, m_helper.configSaveErrText);
    // The entry is brought up to date from the page when it leaves the folder.
    if (folder == ConfigFolder())
        m_unsavedConfigs[folder] = m_config;
}

void MousePage::WaitForConfigSave()
{
    if (!m_configSaved.valid())
        return;
    bool saved = false;
    try {
        saved = m_configSaved.get();
    } catch (const std::exception& e) {
        Trace(std::string("the configuration could not be saved: ") + e.what() + "\n");
    }
    NoteConfigSave(saved, m_configSavedFolder);
}
