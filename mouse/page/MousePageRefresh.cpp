// Showing the record on the pages: button texts, the DPI page with its gear
// table, the lighting page, and the selections the device reports.
#include "mouse/page/MousePage.h"

#include "device/BridgeState.h"

#include <algorithm>

namespace {

// Copies the configuration record onto the button, DPI and lighting pages. The Select methods take
// a new choice, and those for the profile and the DPI slot store it in the record before they call
// the Refresh methods, which draw from there. A DPI refresh can also change the record, by loading
// pending DPI values and clamping the gears. Controls are looked up by name each time and skipped
// when absent, so a refresh also works while a page lacks some of them.
std::wstring Numbered(const wchar_t* prefix, int n)
{
    return prefix + std::to_wstring(n);
}

} // namespace

CDuiString MousePage::GetGearText(int gear) const
{
    return GearText(m_config.feature, gear).c_str();
}

int MousePage::FindGearForDpiText(const CDuiString& text) const
{
    // The leading :: reaches the free function; the plain name would find this method instead.
    return ::FindGearForDpiText(m_config.feature, text.GetData());
}

void MousePage::RefreshKeyTexts()
{
    if (m_config.keyMaps.empty())
        return;
    // The mask keeps the index from going negative and the remainder keeps it inside the list:
    // profile 3 with three maps shows map 0. The empty check above also prevents a division by
    // zero.
    const int index = (m_config.curporfile & 3) % static_cast<int>(m_config.keyMaps.size());
    // A button whose macro the device cannot hold shows what the device does
    // with it: nothing.
    const uint32_t switchedOff = ButtonsWithoutMacroSlot(m_config, index);
    for (const auto& [name, binding] : m_config.keyMaps[static_cast<size_t>(index)]) {
        CControlUI* c = FindCtl(name);
        if (!c)
            continue;
        const int button = MouseConfig::ButtonNumber(name);
        // A copy is changed, so the binding in the record survives and shows again once its macro
        // fits.
        KeyBinding shown = binding;
        // Bit n of the mask stands for button n. The range check comes before the shift, because
        // shifting by a negative or too large number is undefined.
        if (button >= 0 && button < kMouseButtonCount && (switchedOff & (1u << button)))
            shown = {binding.defaultCode, 0, m_config.GetFunctionText(0), L"", L""};
        c->SetText(ShownBindingText(shown, m_langTexts).c_str());
    }
}

// Stores the profile even when the page has no profile control; only the drawing is left out then.
// Both m_curProfile and the record's curporfile change before the refreshes, since RefreshKeyTexts
// reads the second and the DPI and lighting pages read the first.
void MousePage::SelectProfile(int profile)
{
    BusyScope busy(*this);
    m_curProfile = std::clamp(profile, 0, kProfileCount - 1);
    m_config.curporfile = m_curProfile;
    if (!FindCtl(L"btn_Mouse_SelProfile"))
        return;
    SelectComboItem(L"btn_Mouse_SelProfile", m_curProfile);
    RefreshKeyTexts();
    RefreshLedModeList();
    RefreshDpiPage();
    RefreshLightingPage();
}

// An out-of-range slot is ignored and the selection stays. A valid one is stored before
// RefreshDpiPage runs, because the slider and the labels follow the stored slot.
void MousePage::SelectDpiSlot(int slot)
{
    if (slot < 0 || slot >= kDpiSlotCount)
        return;
    BusyScope busy(*this);
    const int p = std::clamp(m_curProfile, 0, kProfileCount - 1);
    m_config.adv[p].cruseldpi = slot;
    RefreshDpiPage();
    ReselectOption(L"MouseDPIOption", slot, false);
    for (int i = 0; i < kDpiSlotCount; ++i)
        if (auto* option = Find<COptionUI>(Numbered(L"chk_MouseAdv_SelDPI", i).c_str())) {
            option->SetText(GetGearText(m_config.adv[p].slots[static_cast<size_t>(i)].gearIndex));
            option->SetSelectedTextColor(option->GetSelectedTextColor());
        }
    ShowDpiEdit(slot);
}

void MousePage::SelectLedMode(int mode)
{
    BusyScope busy(*this);
    if (!FindCtl(L"btn_MouseLed_LedMode"))
        return;
    SelectComboItem(L"btn_MouseLed_LedMode", mode);
    RefreshLightingPage();
}

// Changes only the display; the caller stores the rate in the record, as OnDeviceReportRate does.
void MousePage::SelectReportRate(int option)
{
    BusyScope busy(*this);
    if (m_pm)
        SelectOptionByIndex(*m_pm, L"MouseUsbRate", option);
}

void MousePage::RefreshDpiPage()
{
    const int p = std::clamp(m_curProfile, 0, kProfileCount - 1);
    // Pending DPI values are loaded before anything is drawn, so the page shows the new ones. A
    // reset goes before a chip change and is also saved; if both are pending, the chip change
    // waits for the next refresh. Each flag is cleared once handled, so later refreshes do not
    // load over the user's edits.
    if (m_resetDpiPending) {
        LoadChipResetDpi(L"profile_reset");
        SaveChipResetDpi();
        m_resetDpiPending = 0;
    } else if (m_chipChanged) {
        LoadChipResetDpi(L"profile");
        m_chipChanged = 0;
    }
    MouseAdvSetting& adv = m_config.adv[p];
    for (int i = 0; i < kDpiSlotCount; ++i) {
        const DpiSlot& slot = adv.slots[static_cast<size_t>(i)];
        if (auto* check = Find<CCheckBoxUI>(Numbered(L"chk_MouseAdv_PDIEn", i).c_str()))
            check->SetCheck(slot.enabled != 0);
        if (m_pm)
            EnableDpiSlotControls(*m_pm, i, slot.enabled);
    }
    for (int i = 0; i < kDpiSlotCount; ++i) {
        const DpiSlot& slot = adv.slots[static_cast<size_t>(i)];
        if (CControlUI* colour = FindCtl(Numbered(L"btn_MouseAdv_Color", i))) {
            colour->SetForeColor(slot.colour);
            colour->SetBkColor(slot.colour);
        }
        if (auto* option = Find<COptionUI>(Numbered(L"chk_MouseAdv_SelDPI", i).c_str())) {
            option->SetText(GetGearText(slot.gearIndex));
            option->SetSelectedTextColor(option->GetSelectedTextColor());
        }
    }
    m_selectingOption = 1;
    ReselectOption(L"MouseDPIOption", adv.cruseldpi, true);

    // Runs before the selected gear is read, so the slider and its label get a gear that the
    // current table has.
    ClampDpiGears(m_config);
    const int top = m_config.feature.DPI_GEAR_NUM;
    const int selected = adv.slots[static_cast<size_t>(std::clamp(adv.cruseldpi, 0, kDpiSlotCount - 1))].gearIndex;
    if (auto* slider = Find<CSliderUI>(L"btn_MouseAdv_DpiSlider")) {
        // The maximum goes first because DuiLib's SetValue cuts the value to the range in force:
        // gear 20 set while the maximum is still 10 would show as 10.
        slider->SetMaxValue(top);
        slider->SetValue(selected);
    }
    ShowDpiEdit(adv.cruseldpi);
    if (CControlUI* c = FindCtl(L"lab_MouseAdv_DpiSliderValue"))
        c->SetText(GetGearText(selected));
    // Gears count from 1, so a table with none has no lowest gear to show.
    if (CControlUI* c = FindCtl(L"lab_MouseAdv_DpiSliderMin"))
        c->SetText(top < 1 ? CDuiString(L"Null") : GetGearText(1));
    if (CControlUI* c = FindCtl(L"lab_MouseAdv_DpiSliderMax"))
        c->SetText((L"/ " + std::wstring(GetGearText(top).GetData())).c_str());

    m_selectingOption = 1;
    // While the bridge is connected the first option is shown whatever the profile holds; the
    // stored rate is not changed.
    ReselectOption(L"MouseUsbRate", g_BridgeConnected.load() ? 0 : adv.rateusbvalue, true);
    if (auto* fire = Find<CSliderUI>(L"btn_MouseAdv_FireCtrl"))
        fire->SetValue(adv.firevalue);
    if (CControlUI* c = FindCtl(L"lab_MouseAdv_FireValue"))
        c->SetText(std::to_wstring(adv.firevalue).c_str());
}

// Shows the edit box numbered slot and hides the others, so a number outside the slots hides them
// all. The text comes from the profile's selected slot, not from the parameter, so cruseldpi has
// to be stored before the call.
void MousePage::ShowDpiEdit(int slot)
{
    const int p = std::clamp(m_curProfile, 0, kProfileCount - 1);
    const MouseAdvSetting& adv = m_config.adv[p];
    const int selected = std::clamp(adv.cruseldpi, 0, kDpiSlotCount - 1);
    for (int i = 0; i < kDpiSlotCount; ++i) {
        CControlUI* edit = FindCtl(Numbered(L"MouseAdv_Edit", i));
        if (!edit)
            continue;
        if (i == slot)
            edit->SetText(GetGearText(adv.slots[static_cast<size_t>(selected)].gearIndex));
        edit->SetVisible(i == slot);
    }
}

void MousePage::RefreshLightingPage()
{
    const int p = std::clamp(m_curProfile, 0, kProfileCount - 1);
    const MouseLedSetting& block = m_config.led[p][std::clamp(m_curLedMode, 0, kLedModeCount - 1)];
    // Stays set until the end of the method, so code that runs because a control is filled in can
    // tell this from a user's change. A return added in between would leave it set.
    m_ledRefreshing = 1;
    for (int k = 0; k < kLedColourCount; ++k) {
        const LedColorSlot& colour = block.colours[static_cast<size_t>(k)];
        CControlUI* button = FindCtl(Numbered(L"btn_MouseLed_ColVal", k));
        if (button)
            button->SetBkColor(colour.colour);
        if (auto* check = Find<CCheckBoxUI>(Numbered(L"chk_MouseLed_ColEn", k).c_str()))
            check->SetCheck(colour.enabled != 0);
        // An unlit colour still shows its value, but its button cannot be pressed.
        if (button)
            button->SetEnabled(colour.enabled != 0);
    }
    const struct { const wchar_t* slider; const wchar_t* label; int value; } values[] = {
        {L"slider_MouseLed_BrightVal", L"label_MouseLed_BrightValText", block.brightnessvalue},
        {L"slider_MouseLed_SpeedVal", L"label_MouseLed_SpeedValText", block.frequencyvalue}};
    for (const auto& v : values) {
        if (auto* slider = Find<CSliderUI>(v.slider))
            slider->SetValue(v.value);
        if (CControlUI* label = FindCtl(v.label))
            label->SetText(std::to_wstring(v.value).c_str());
    }
    const int mode = std::clamp(m_config.led[p][0].curselmode, 0, kLedModeCount - 1);
    SelectComboItem(L"btn_MouseLed_LedMode", mode);
    // Mode 0 lights a single colour. If slots 1 and 3 are both enabled, slot 1 is selected and
    // remembered; if none is, singleColourSlot keeps its earlier value.
    if (m_curLedMode == 0) {
        // The single colour shown is the lit one (the first, should the
        // file light several).
        for (int k = 0; k < kLedColourCount; ++k) {
            if (block.colours[static_cast<size_t>(k)].enabled) {
                ReselectOption(L"SingleColorGroup", k, false);
                m_config.singleColourSlot = k;
                break;
            }
        }
    }
    ReselectOption(L"MouseDirect", block.directionsel, true);
    if (m_pm) {
        // The helper needs the current rows before it shows or hides the controls for the mode.
        m_helper.ledRows = m_ledRows;
        m_helper.ShowLedModeControls(*m_pm, mode);
    }
    m_ledRefreshing = 0;
}
