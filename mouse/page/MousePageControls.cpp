// What the controls of the DPI page, the lighting page and the profile choice
// change in the record, and which settings group each asks to be written.
#include "mouse/page/MousePage.h"

#include "base/IniFile.h"
#include "base/StringHelpers.h"
#include "base/WindowMessages.h"
#include "device/BridgeState.h"
#include "device/DeviceCommands.h"
#include "shell/ShellEnv.h"

#include <algorithm>

namespace {

// The slot or colour number a control name ends with; 0 without a digit.
int TrailingDigit(const CDuiString& name)
{
    // Only the last character counts: L"chk_MouseAdv_SelDPI3" gives 3, but a name ending in 12
    // would give 2, so numbered controls have to stay within 0 to 9. Callers still cap the result
    // to their own slot count.
    const std::wstring text = name.GetData();
    return !text.empty() && iswdigit(text.back()) ? text.back() - L'0' : 0;
}

std::wstring Numbered(const wchar_t* prefix, int n)
{
    return prefix + std::to_wstring(n);
}

// A null control or one that is not a slider reads as 0. The handlers below turn that 0 into their
// own lowest value before storing it.
int SliderValue(CControlUI* control)
{
    auto* slider = dynamic_cast<CSliderUI*>(control);
    return slider ? slider->GetValue() : 0;
}

} // namespace

// Returns a reference into m_config, so what a handler writes through it is already in the record
// that the next save takes. The clamp keeps the index valid even if m_curProfile is out of range.
MouseAdvSetting& MousePage::CurrentAdv()
{
    return m_config.adv[std::clamp(m_curProfile, 0, kProfileCount - 1)];
}

// The block depends on both the profile and the lighting mode, so m_curProfile and m_curLedMode
// must be up to date before this is called.
MouseLedSetting& MousePage::CurrentLedBlock()
{
    return m_config.led[std::clamp(m_curProfile, 0, kProfileCount - 1)][std::clamp(m_curLedMode, 0,
                                                                                   kLedModeCount - 1)];
}

void MousePage::OnApplyButton(CControlUI*)
{
    SaveConfigAndMacros();
    // The worker fills the settings image from its own copy of the record.
    StartApply(0);
}

void MousePage::ToggleDpiSlot(CControlUI* check)
{
    auto* box = dynamic_cast<COptionUI*>(check);
    if (!box)
        return;
    const int i = std::min(TrailingDigit(check->GetName()), kDpiSlotCount - 1);
    MouseAdvSetting& adv = CurrentAdv();
    DpiSlot& slot = adv.slots[static_cast<size_t>(i)];
    // The stage takes the opposite of the box's state as read here: selected gives 0, not selected
    // gives 1.
    slot.enabled = box->IsSelected() ? 0 : 1;
    // If stage 2 is the only one on and is switched off, no stage is left, so it goes back to 1
    // and the function returns without asking for a write.
    if (std::none_of(adv.slots.begin(), adv.slots.end(), [](const DpiSlot& s) { return s.enabled != 0; })) {
        slot.enabled = 1;   // a profile keeps one stage
        box->Selected(true, false);
        return;
    }
    {
        // The page is held only while the controls are changed; the block closes before AskApply,
        // so the request is made outside it.
        BusyScope busy(*this);
        // When the current stage goes off, the next enabled one above it is selected, wrapping
        // round at the end. With stage 3 going off and 1 and 5 on, steps 1 and 2 try 4 and then 5,
        // and 5 is taken. The check above guarantees that one is found.
        if (i == adv.cruseldpi && !slot.enabled && m_pm)
            for (int step = 1; step < kDpiSlotCount; ++step) {
                const int next = (i + step) % kDpiSlotCount;
                if (adv.slots[static_cast<size_t>(next)].enabled) {
                    SelectOptionByIndex(*m_pm, L"MouseDPIOption", next);
                    break;
                }
            }
        if (m_pm)
            EnableDpiSlotControls(*m_pm, i, slot.enabled);
    }
    AskApply(kGroupDpiStages);
}

// The guard sits here and not in ToggleLedColor, so a direct call to that one changes the record
// even during a refresh.
void MousePage::OnLedColourCheck(CControlUI* check)
{
    if (!m_ledRefreshing)
        ToggleLedColor(check);
}

void MousePage::ToggleLedColor(CControlUI* check)
{
    auto* box = dynamic_cast<COptionUI*>(check);
    if (!box)
        return;
    const int k = std::min(TrailingDigit(check->GetName()), kLedColourCount - 1);
    MouseLedSetting& block = CurrentLedBlock();
    LedColorSlot& colour = block.colours[static_cast<size_t>(k)];
    colour.enabled = box->IsSelected() ? 0 : 1;
    if (std::none_of(block.colours.begin(), block.colours.end(), [](const LedColorSlot& c) { return c.enabled != 0; })) {
        colour.enabled = 1;   // a lighting mode keeps one colour
        box->Selected(true, false);
    } else {
        EnableLedSwatch(k);
    }
    AskApply(kGroupLighting);
}

// The state comes from the record, not from the check box, so the colour's enabled field must be
// set before this call.
void MousePage::EnableLedSwatch(int k)
{
    if (CControlUI* button = FindCtl(Numbered(L"btn_MouseLed_ColVal", k)))
        button->SetEnabled(CurrentLedBlock().colours[static_cast<size_t>(k)].enabled != 0);
}

void MousePage::OnProfileSelect(CControlUI* control)
{
    auto* combo = dynamic_cast<CComboUI*>(control);
    if (!combo)
        return;
    if (m_busy) {   // a run or a refresh holds the page: the choice is refused
        // The combo already shows the refused choice, so it is put back to the current profile;
        // the flag is up just for that one call.
        m_profileRevert = 1;
        combo->SelectItem(m_curProfile, false);
        m_profileRevert = 0;
        return;
    }
    const int chosen = combo->GetCurSel();
    if (chosen < 0 || chosen >= kProfileCount)
        return;
    // Both numbers change before the refreshes below, because CurrentAdv, CurrentLedBlock and
    // RefreshLedModeList find the profile through m_curProfile.
    m_config.curporfile = m_curProfile = chosen;
    m_profileChangePending = 1;
    {
        BusyScope busy(*this);
        RefreshKeyTexts();
        if (m_selectedKeyButton)
            OpenKeyPopup();
        // Has to run before the lighting page is refreshed: it sets m_curLedMode from the new
        // profile's stored mode, and CurrentLedBlock would otherwise still use the old profile's
        // mode.
        RefreshLedModeList();
        RefreshDpiPage();
        RefreshLightingPage();
        for (const wchar_t* name : {L"opt_KBSet_Macro", L"opt_MouseKey_ShortCut"})
            if (CControlUI* option = FindCtl(name))
                option->SetEnabled(true);
    }
    PostApply(ApplySettingsWParam(kGroupPower, true));
}

void MousePage::OnLedModeSelect(CControlUI* control)
{
    auto* combo = dynamic_cast<CComboUI*>(control);
    if (!combo || m_ledRefreshing)
        return;
    const int mode = combo->GetCurSel();
    if (mode < 0 || mode >= kLedModeCount)
        return;
    // The chosen mode is kept in block 0 of the profile, whichever mode it is, and
    // RefreshLedModeList reads it back from there. Choosing mode 2 in profile 1 sets
    // led[1][0].curselmode to 2, while the settings edited from then on are those of led[1][2].
    m_config.led[std::clamp(m_curProfile, 0, kProfileCount - 1)][0].curselmode = mode;
    m_curLedMode = mode;
    RefreshLightingPage();
    AskApply(kGroupLighting);
}

void MousePage::OnDpiOptionSelected(CControlUI*)
{
    const int i = m_pm ? GetSelectedOptionIndex(*m_pm, L"MouseDPIOption") : -1;
    if (i < 0 || i >= kDpiSlotCount)
        return;
    MouseAdvSetting& adv = CurrentAdv();
    // From here on the slider and the DPI edit box write their gear into this stage.
    adv.cruseldpi = i;
    ShowDpiEdit(i);
    const int gear = adv.slots[static_cast<size_t>(i)].gearIndex;
    if (CControlUI* label = FindCtl(L"lab_MouseAdv_DpiSliderValue"))
        label->SetText(GetGearText(gear));
    if (auto* slider = Find<CSliderUI>(L"btn_MouseAdv_DpiSlider"))
        slider->SetValue(gear);
    AskApply(kGroupDpiStages);
}

void MousePage::OnReportRateSelected(CControlUI*)
{
    const int index = m_pm ? GetSelectedOptionIndex(*m_pm, L"MouseUsbRate") : -1;
    if (index < 0 || index >= kReportRateOptions)
        return;
    // While the bridge is connected, index 0 is stored whichever option was picked; otherwise the
    // picked index is stored.
    CurrentAdv().rateusbvalue = g_BridgeConnected.load() ? 0 : index;
    AskApply(kGroupReportRate);
}

void MousePage::OnDirectionSelected(CControlUI*)
{
    const int index = m_pm ? GetSelectedOptionIndex(*m_pm, L"MouseDirect") : -1;
    // A selection made while the lighting page is being refreshed is not a choice of the user and
    // must not reach the record.
    if (m_ledRefreshing || index < 0 || index >= kDirectionOptions)
        return;
    CurrentLedBlock().directionsel = index;
    AskApply(kGroupLighting);
}

void MousePage::OnPagesTabSelected(CControlUI*)
{
    CControlUI* panel = FindCtl(L"ver_mousekeysel");
    if (!panel || !panel->IsVisible())
        return;
    panel->SetVisible(false);
    if (CControlUI* hid = FindCtl(L"ver_mousehid"))
        hid->SetVisible(true);
    ShowKeySelection();   // no button is being edited any more
}

void MousePage::OnSingleColourSelected(CControlUI*)
{
    const int k = m_pm ? GetSelectedOptionIndex(*m_pm, L"SingleColorGroup") : -1;
    if (m_ledRefreshing || k < 0 || k >= kLedColourCount)
        return;
    MouseLedSetting& block = CurrentLedBlock();
    block.colours[static_cast<size_t>(k)].enabled = 1;
    // In mode 0, with slot 0 lit and colour 2 picked, colour 2 goes on, colour 0 goes off and slot
    // 2 is remembered. Picking the lit colour again skips the switch-off, which would otherwise
    // undo the line above. In other modes the colours already on stay on.
    if (m_curLedMode == 0) {   // one colour at a time: the previous one goes off
        const int previous = std::clamp(m_config.singleColourSlot, 0, kLedColourCount - 1);
        if (previous != k) {
            block.colours[static_cast<size_t>(previous)].enabled = 0;
            EnableLedSwatch(previous);
        }
        m_config.singleColourSlot = k;
    }
    EnableLedSwatch(k);   // the lit colour's swatch opens the colour picker
    AskApply(kGroupLighting);
}

void MousePage::OnDpiSlider(CControlUI* slider)
{
    // Gears count from 1, so a slider at 0 is stored as gear 1.
    const int gear = std::max(SliderValue(slider), 1);
    MouseAdvSetting& adv = CurrentAdv();
    const int slot = std::clamp(adv.cruseldpi, 0, kDpiSlotCount - 1);
    adv.slots[static_cast<size_t>(slot)].gearIndex = gear;
    for (const std::wstring& name : {std::wstring(L"lab_MouseAdv_DpiSliderValue"), Numbered(L"chk_MouseAdv_SelDPI", slot)})
        if (CControlUI* c = FindCtl(name))
            c->SetText(GetGearText(gear));
    ShowDpiEdit(slot);
    // The record and the texts follow each slider change, but a write is asked for only once the
    // value is released.
    if (m_valueReleased)
        AskApply(kGroupDpiStages);
}

void MousePage::OnFireSlider(CControlUI* slider)
{
    int value = SliderValue(slider);
    // Only 0 is replaced; a value of 1 is stored as it is.
    if (value == 0)
        value = 2;
    CurrentAdv().firevalue = value;
    if (CControlUI* label = FindCtl(L"lab_MouseAdv_FireValue"))
        label->SetText(std::to_wstring(value).c_str());
    // MayAskApply is tested here so that the flag is raised only together with a request, and it
    // is raised before the request is posted.
    if (m_valueReleased && MayAskApply()) {
        m_fireValueChanged = 1;   // the run rewrites every button bound to the fire function
        PostApply(kGroupKeys);
    }
}

void MousePage::OnBrightnessSlider(CControlUI* slider)
{
    TakeLedSliderValue(slider, &MouseLedSetting::brightnessvalue, L"label_MouseLed_BrightValText");
}

void MousePage::OnSpeedSlider(CControlUI* slider)
{
    TakeLedSliderValue(slider, &MouseLedSetting::frequencyvalue, L"label_MouseLed_SpeedValText");
}

// Shared by the brightness and speed sliders: the member pointer picks which field of the current
// block is written, with 1 as the lowest value.
void MousePage::TakeLedSliderValue(CControlUI* slider, int MouseLedSetting::*field, const wchar_t* label)
{
    if (m_ledRefreshing)
        return;
    const int value = std::max(SliderValue(slider), 1);
    CurrentLedBlock().*field = value;
    if (CControlUI* text = FindCtl(label))
        text->SetText(std::to_wstring(value).c_str());
    if (m_valueReleased)
        AskApply(kGroupLighting);
}

void MousePage::OnDpiEditCommit(CControlUI* edit)
{
    std::wstring text = TrimTrailingSpaces(TrimLeadingSpaces(edit->GetText().GetData()));
    text.erase(std::remove(text.begin(), text.end(), L'\t'), text.end());
    const int gear = FindGearForDpiText(text.c_str());
    if (gear < 1)
        return;   // only an empty gear table has none
    MouseAdvSetting& adv = CurrentAdv();
    const int slot = std::clamp(adv.cruseldpi, 0, kDpiSlotCount - 1);
    adv.slots[static_cast<size_t>(slot)].gearIndex = gear;
    if (auto* slider = Find<CSliderUI>(L"btn_MouseAdv_DpiSlider"))
        slider->SetValue(gear);
    // The typed text is replaced by the text of the gear found, so the box shows what was stored
    // rather than what was entered.
    edit->SetText(GetGearText(gear));
    for (const std::wstring& name : {Numbered(L"chk_MouseAdv_SelDPI", slot), std::wstring(L"lab_MouseAdv_DpiSliderValue")})
        if (CControlUI* c = FindCtl(name))
            c->SetText(GetGearText(gear));
    // Sent, not posted: the call returns only after the window has handled the request.
    if (MayAskApply() && m_hwnd)
        SendMessageW(m_hwnd, WM_ApplySettings, kGroupDpiStages, m_curProfile);
}

void MousePage::OpenSystemMouseSettings(CControlUI*)
{
    // By its full path: the program runs elevated, and a rundll32.exe in its
    // own folder or the current one must not be the one started.
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // The call returns 0 on failure and the needed size when the buffer is too small; in both
    // cases the buffer holds no usable path.
    if (length == 0 || length >= MAX_PATH)
        return;
    const StartedProcess started = Env().StartProgram(std::wstring(system) + L"\\rundll32.exe",
                                                      L"Shell32.dll,Control_RunDLL main.cpl @0,0", false, SW_SHOW);
    // Closing the handle only gives up this program's hold on the process; the settings window
    // stays open.
    if (started.handle)
        CloseHandle(started.handle);
}
