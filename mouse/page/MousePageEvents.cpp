// The main window's messages for the page, and the key buttons of the button
// page with their assignment panel.
#include "mouse/page/MousePage.h"

#include "base/WindowMessages.h"
#include "device/DeviceCommands.h"
#include "mouse/page/PopTipWnd.h"
#include "shell/SettingsFile.h"

#include <algorithm>

namespace {

// Takes settings messages, reports from the device and clicks on the key buttons, and brings the
// record m_config, the page and the device into line. Setting messages re-read the ini values into
// the record and then ask for an apply; device reports go the other way, from the record to the
// page, and only a profile report starts an apply as well. A click on a key button fixes
// m_selectedKey and m_selectedKeyButton, which the popup, its result and the highlighting then
// share, so they must be set before the popup opens.
constexpr wchar_t kMarkPrefix[] = L"btn_MouseKey_Mark";

// The settings messages: the dirty flag each marks and the group it asks for.
struct SettingMessage {
    // A null dirty pointer means the message has no flag to mark, as with WM_SavePowerChanged.
    UINT message;
    int MousePage::*dirty;
    SettingsGroup group;
};
const SettingMessage kSettingMessages[] = {
    {WM_SavePowerChanged, nullptr, kGroupLighting},
    {WM_SleepTimeChanged, &MousePage::m_sleepTimeDirty, kGroupPower},
    {WM_SensorOptionsChanged, &MousePage::m_sensorOptionsDirty, kGroupPower},
    {WM_LODHeightChanged, &MousePage::m_lodDirty, kGroupPower},
    {WM_PDTimeChanged, &MousePage::m_pdTimeDirty, kGroupPower},
    {WM_MoveWakeChanged, &MousePage::m_moveWakeDirty, kGroupMotionWake},
};

} // namespace

// An offline device changes nothing here: the profile and the group keep their values. Online, the
// profile from lParam is forced into range before it is stored, because other methods index the
// record with it, and StartApply gets 1 for a full apply or 0 for a single group.
void MousePage::OnApplySettings(WPARAM wParam, LPARAM lParam, bool deviceOnline)
{
    if (!deviceOnline)
        return;
    m_curProfile = std::clamp(static_cast<int>(lParam), 0, kProfileCount - 1);
    m_applyGroup = ApplySettingsGroup(wParam);
    StartApply(IsFullApply(wParam) ? 1 : 0);
}

// Returns false only for a message not in the table, so the caller can tell it was not handled. A
// known message returns true even with the device offline: the record and the dirty flag are
// updated all the same, and only the apply is left out.
bool MousePage::OnSettingMessage(UINT message, WPARAM, LPARAM, bool deviceOnline)
{
    const auto it = std::find_if(std::begin(kSettingMessages), std::end(kSettingMessages),
                                 [message](const SettingMessage& s) { return s.message == message; });
    if (it == std::end(kSettingMessages))
        return false;
    // The sender wrote res\Set.ini before telling (or keeps what it could
    // not write yet); the record follows it.
    const std::wstring set = m_setIniPath.GetData();
    SensorPowerSettings& power = m_config.power;
    // All eight values are read again whichever message came, so the record matches the whole
    // [Set] section and not just the setting that changed.
    const struct { int* value; const wchar_t* key; } keys[] = {
        {&power.SavePowerSelect, L"SavePowerSelect"}, {&power.SleepTime, L"SleepTime"},
        {&power.PDTime, L"PDTime"}, {&power.StraightLineCorrectEn, L"StraightLineCorrectEn"},
        {&power.RippleCtrlEn, L"RippleCtrlEn"}, {&power.SmoothLineEn, L"SmoothLineEn"},
        {&power.LODHeight, L"LODHeight"}, {&power.MoveWakeEn, L"MoveWakeEn"}};
    // Without an ini path the record keeps its values; the apply is still asked for.
    if (!m_setIniPath.IsEmpty())
        for (const auto& k : keys)
            *k.value = ReadSettingNumber(set, L"Set", k.key);
    if (it->dirty)
        this->*(it->dirty) = 1;
    // The current profile goes in as lParam, so a setting message does not switch profiles.
    OnApplySettings(ApplySettingsWParam(it->group), m_curProfile, deviceOnline);
    return true;
}

void MousePage::OnDeviceDpiStage(int stage)
{
    SelectDpiSlot(stage);
}

// Stores the reported DPI in the selected slot of the current profile and returns its gear, or -1
// with nothing changed if no gear has that text. Gears count from 1, so anything lower means not
// found.
int MousePage::OnDeviceDpiValue(const std::wstring& dpiText)
{
    const int p = std::clamp(m_curProfile, 0, kProfileCount - 1);
    const int slot = std::clamp(m_config.adv[p].cruseldpi, 0, kDpiSlotCount - 1);
    const int gear = ::FindGearForDpiText(m_config.feature, dpiText);
    if (gear < 1)
        return -1;
    // The gear goes into the record first, since SelectDpiSlot draws the page from there.
    m_config.adv[p].slots[static_cast<size_t>(slot)].gearIndex = gear;
    SelectDpiSlot(slot);
    SaveChipResetDpi();
    return gear;
}

void MousePage::OnDeviceProfile(int profile)
{
    // A profile outside 0 to 2 becomes 0, not the nearest one: a report of 3 selects profile 0,
    // where a clamp would select 2.
    const int p = profile > 2 || profile < 0 ? 0 : profile;
    SelectProfile(p);
    m_config.curporfile = p;
    // Set before StartApply so that the run it starts can see the profile came from the device.
    m_profileFromDevice = 1;
    StartApply(1);
}

void MousePage::OnDeviceLedMode(int mode)
{
    const int p = std::clamp(m_curProfile, 0, kProfileCount - 1);
    // The selected mode of a profile is kept in its block 0, whichever mode is selected; the other
    // blocks hold only their own mode's settings.
    m_config.led[p][0].curselmode = std::clamp(mode, 0, kLedModeCount - 1);
    m_curLedMode = m_config.led[p][0].curselmode;
    SelectLedMode(m_curLedMode);
}

void MousePage::OnDeviceReportRate(int option)
{
    // An unknown rate is dropped rather than clamped, so the record keeps the last valid one.
    if (option < 0 || option >= kReportRateOptions)
        return;
    m_config.adv[std::clamp(m_curProfile, 0, kProfileCount - 1)].rateusbvalue = option;
    SelectReportRate(option);
}

void MousePage::OnKeyButtonClick(CControlUI* button)
{
    if (m_tipWnd)  // a tip not made yet has nothing to hide
        m_tipWnd->ShowWindow(false);
    if (CControlUI* panel = FindCtl(L"ver_mousekeysel"))
        panel->SetVisible(true);
    if (CControlUI* hid = FindCtl(L"ver_mousehid"))
        hid->SetVisible(false);
    const std::wstring name = button ? button->GetName().GetData() : L"";
    int n = 0;
    // A button and its mark share a number, and a click on either selects the pair:
    // btn_MouseKey_Mark12 gives 12. A null button or a name with neither prefix leaves n at 0 and
    // so selects button 0.
    if (const size_t at = name.find(kMarkPrefix); at != std::wstring::npos)
        n = LeadingInt(name.substr(at + wcslen(kMarkPrefix)));
    else if (const size_t at2 = name.find(kButtonNamePrefix); at2 != std::wstring::npos)
        n = LeadingInt(name.substr(at2 + wcslen(kButtonNamePrefix)));
    m_selectedKey = std::clamp(n, 0, kMouseButtonCount - 1);
    m_selectedKeyButton = FindCtl(MouseConfig::ButtonName(m_selectedKey));
    // The mark may be absent or hidden, and the image list may be shorter than the button count,
    // so all three are checked before the image is indexed.
    if (auto* mark = Find<COptionUI>((kMarkPrefix + std::to_wstring(m_selectedKey)).c_str());
        mark && mark->IsVisible() && m_selectedKey < static_cast<int>(m_keyMarkImages.size())) {
        const CDuiString& image = m_keyMarkImages[static_cast<size_t>(m_selectedKey)];
        mark->SetSelectedImage(image);
        mark->SetHotImage(image);
        mark->SetPushedImage(image);
        mark->Selected(true, false);
    }
    if (auto* key = dynamic_cast<COptionUI*>(m_selectedKeyButton); key && key->IsVisible()) {
        key->SetSelectedTextColor(m_keyTextColour);
        key->SetHotTextColor(m_keyTextColour);
        key->SetPushedTextColor(m_keyTextColour);
        key->Selected(true, false);
    }
    OpenKeyPopup();
}

// Opens the assignment panel for m_selectedKeyButton. The popup gets the address of m_config, and
// OnKeyPopupResult later reads the new binding back from that same record.
void MousePage::OpenKeyPopup()
{
    if (m_selectedKeyButton)
        m_selectedKeyButton->NeedParentUpdate();
    m_keyPopup.OpenKeyPopup(m_selectedKeyButton, &m_config, m_macroStore, m_pm, m_hwnd, m_textTip, m_textOnlyOneKey,
                            m_textOk, m_textCancel, 0);
    // The panel unselects the clicked button; it stays marked as the one
    // being edited.
    ShowKeySelection();
    if (CControlUI* panel = FindCtl(L"ver_mousekeysel"))
        panel->NeedUpdate();
}

void MousePage::StopKeyRecording()
{
    m_keyPopup.StopRecording();
}

bool MousePage::KeyPanelShown()
{
    CControlUI* panel = FindCtl(L"ver_mousekeysel");
    return panel && panel->IsVisible();   // false too while its page is not shown
}

// Ends a recording whose panel is no longer on screen; with the panel still shown the recording
// goes on.
void MousePage::StopKeyRecordingWithoutPanel()
{
    if (m_keyPopup.Recording() && !KeyPanelShown())
        m_keyPopup.StopRecording();
}

void MousePage::OnKeyPopupResult(TNotifyUI& msg)
{
    if (msg.lParam != 1)
        return;
    // With no button or no key maps there is no text to update, but the apply below is still asked
    // for.
    if (m_selectedKeyButton && !m_config.keyMaps.empty()) {
        const KeyBindingMap& map = m_config.CurrentKeyMap();
        if (const auto it = map.find(m_selectedKeyButton->GetName().GetData()); it != map.end())
            m_selectedKeyButton->SetText(ShownBindingText(it->second, m_langTexts).c_str());
    }
    ShowKeySelection();
    // Buttons 18 and 19 belong to a separate settings group, so a change to one of them asks for
    // that group instead of the ordinary key group.
    AskApply(m_selectedKey == 18 || m_selectedKey == 19 ? kGroupKeysBank1 : kGroupKeys);
}

void MousePage::RestoreKeyHighlight(const CDuiString& name)
{
    // This must come first: it also clears the pair the pointer is on, and would undo the
    // partner's highlight if it ran later.
    ShowKeySelection();
    // The pointer is still over the pair: its other half stays lit.
    const std::wstring left = name.GetData();
    std::wstring partner;
    // Swaps the prefix and keeps the number, so leaving btn_MouseKey_Mark5 lights the button whose
    // name is kButtonNamePrefix followed by 5. A name with neither prefix has no partner.
    if (left.rfind(kMarkPrefix, 0) == 0)
        partner = kButtonNamePrefix + left.substr(wcslen(kMarkPrefix));
    else if (left.rfind(kButtonNamePrefix, 0) == 0)
        partner = kMarkPrefix + left.substr(wcslen(kButtonNamePrefix));
    if (!partner.empty())
        if (auto* other = Find<COptionUI>(partner.c_str()); other && other->IsVisible())
            other->Selected(true, false);
}

// Redraws every mark and key from m_selectedKey and the panel's visibility. With the panel hidden
// nothing counts as selected, so all of them return to their plain look.
void MousePage::ShowKeySelection()
{
    CControlUI* panel = FindCtl(L"ver_mousekeysel");
    const bool panelShown = panel && panel->IsVisible();
    auto showImage = [](COptionUI* option, const CDuiString& image) {
        option->SetSelectedImage(image);
        option->SetHotImage(image);
        option->SetPushedImage(image);
    };
    auto setTextColour = [](COptionUI* option, DWORD colour) {
        option->SetSelectedTextColor(colour);
        option->SetHotTextColor(colour);
        option->SetPushedTextColor(colour);
    };
    for (int n = 0; n < static_cast<int>(m_keyMarkImages.size()); ++n) {
        auto* mark = Find<COptionUI>((kMarkPrefix + std::to_wstring(n)).c_str());
        // Hidden marks are skipped only while the panel is shown; once it is hidden they are reset
        // too, so none comes back still highlighted.
        if (!mark || (panelShown && !mark->IsVisible()))
            continue;
        if (panelShown && n == m_selectedKey) {
            showImage(mark, m_keyMarkImages[static_cast<size_t>(n)]);
            mark->Selected(true, false);
        } else {
            // The plain look is borrowed from the btn_MouseKey2_Mark control of the same number;
            // without one the mark's images are emptied.
            auto* plain = Find<COptionUI>((L"btn_MouseKey2_Mark" + std::to_wstring(n)).c_str());
            showImage(mark, plain ? CDuiString(plain->GetSelectedImage()) : CDuiString());
            mark->Selected(false, false);
        }
    }
    for (int n = 0; n < static_cast<int>(m_keyMarkImages.size()); ++n) {
        auto* key = Find<COptionUI>(MouseConfig::ButtonName(n).c_str());
        if (!key || !key->IsVisible())
            continue;
        if (panelShown && n == m_selectedKey) {
            setTextColour(key, m_keyTextColour);
            key->Selected(true, false);
        } else {
            auto* plain = Find<COptionUI>((L"btn_MouseKey2_Click" + std::to_wstring(n)).c_str());
            // Without a matching control to copy from, the key falls back to its own normal text
            // colour.
            setTextColour(key, plain ? plain->GetSelectedTextColor() : key->GetTextColor());
            key->Selected(false, false);
        }
    }
}
