// The sensor and power options of the page: each is kept in res\Set.ini
// ([Set]) and in the record, and the main window is told with the message of
// the option, upon which it marks the setting and asks for its write.
#include "mouse/page/MousePage.h"

#include "base/WindowMessages.h"
#include "shell/SettingsFile.h"

#include <algorithm>

namespace {

// One row ties an option's name to the method that stores its state and to the message sent
// afterwards. Several rows may share a store method, as the three sensor options do.
struct SettingOption {
    const wchar_t* name;
    bool contains;   // the name contains it rather than equals it
    void (MousePage::*store)(CControlUI* option);
    UINT message;
};

bool IsOn(const wchar_t* name, CPaintManagerUI* pm)
{
    // A missing paint manager, a missing control and a control that is not an option all read as
    // off, so a caller that must tell "absent" from "off" has to look for the control first.
    auto* option = pm ? dynamic_cast<COptionUI*>(pm->FindControl(name)) : nullptr;
    return option && option->IsSelected();
}

} // namespace

// True means the option was one of these, and OnSelectChangedNotify then leaves its group alone.
// The option must not be null, since its name is read at once.
bool MousePage::WriteSettingOption(CControlUI* option)
{
    static const SettingOption kOptions[] = {
        {L"intell_save_power", false, &MousePage::StoreSavePower, WM_SavePowerChanged},
        {L"MoveWakeOption", false, &MousePage::StoreMoveWake, WM_MoveWakeChanged},
        {L"LODHeight", true, &MousePage::StoreLiftOff, WM_LODHeightChanged},
        {L"StraightLineCorrection", false, &MousePage::StoreSensorOptions, WM_SensorOptionsChanged},
        {L"RippleControlEn", false, &MousePage::StoreSensorOptions, WM_SensorOptionsChanged},
        {L"SmoothLineOption", false, &MousePage::StoreSensorOptions, WM_SensorOptionsChanged},
    };
    const CDuiString name = option->GetName();
    for (const SettingOption& entry : kOptions) {
        const bool match = entry.contains ? wcsstr(name.GetData(), entry.name) != nullptr : name == entry.name;
        if (!match)
            continue;
        (this->*entry.store)(option);
        // Storing comes first because the message is handled before TellMain returns: the main
        // window must find the new value in the record already.
        TellMain(entry.message, 0);
        return true;
    }
    return false;
}

void MousePage::WriteSetNumber(const wchar_t* key, int value)
{
    // Without a path nothing is written and NoteSetWrite is not called, so the failure state stays
    // as it was.
    if (!m_setIniPath.IsEmpty())
        NoteSetWrite(WriteSettingAtOnce(m_setIniPath.GetData(), L"Set", key, value));
}

void MousePage::NoteSetWrite(bool written)
{
    // The error is shown only when writing begins to fail, not for every value of a slider drag. A
    // success arms it again: fail, fail, success, fail shows two messages.
    if (!written && !m_setWriteFailing)
        m_helper.ShowError(m_hwnd, m_helper.setSaveErrText);
    m_setWriteFailing = !written;
}

void MousePage::StoreSavePower(CControlUI*)
{
    // The state is read from the window by name, so the option passed in is not needed; the
    // parameter is there to fit the table's method type.
    m_config.power.SavePowerSelect = IsOn(L"intell_save_power", m_pm) ? 1 : 0;
    WriteSetNumber(L"SavePowerSelect", m_config.power.SavePowerSelect);
}

void MousePage::StoreMoveWake(CControlUI*)
{
    m_config.power.MoveWakeEn = IsOn(L"MoveWakeOption", m_pm) ? 1 : 0;
    WriteSetNumber(L"MoveWakeEn", m_config.power.MoveWakeEn);
}

void MousePage::StoreLiftOff(CControlUI*)
{
    const int index = m_pm ? GetSelectedOptionIndex(*m_pm, L"LODHeight") : -1;
    // An index other than 0 or 1, such as the -1 used without a paint manager, leaves the record
    // alone; the line below then writes the earlier value again.
    if (index == 0 || index == 1)
        m_config.power.LODHeight = index;
    WriteSetNumber(L"LODHeight", m_config.power.LODHeight);
}

// Whichever of the three options changed, all of them are read and stored again, so the record and
// the file match the whole group before the shared message goes out.
void MousePage::StoreSensorOptions(CControlUI*)
{
    const struct { const wchar_t* option; const wchar_t* key; int SensorPowerSettings::*field; } kRows[] = {
        {L"StraightLineCorrection", L"StraightLineCorrectEn", &SensorPowerSettings::StraightLineCorrectEn},
        {L"RippleControlEn", L"RippleCtrlEn", &SensorPowerSettings::RippleCtrlEn},
        {L"SmoothLineOption", L"SmoothLineEn", &SensorPowerSettings::SmoothLineEn},
    };
    for (const auto& row : kRows) {
        // A page without this control keeps the stored value. Without the test, IsOn would report
        // off and overwrite it with 0.
        if (!FindCtl(row.option))
            continue;
        m_config.power.*row.field = IsOn(row.option, m_pm) ? 1 : 0;
        WriteSetNumber(row.key, m_config.power.*row.field);
    }
}

int MousePage::ClampToSleepRange(int value) const
{
    // The slider's own limits are the range; without a slider the value passes unchanged. The
    // minimum is applied last and would win if the limits crossed.
    if (auto* slider = Find<CSliderUI>(L"Slider_Sleep_Time")) {
        value = std::min(value, slider->GetMaxValue());
        value = std::max(value, slider->GetMinValue());
    }
    return value;
}

void MousePage::OnSleepSlider(CControlUI* control)
{
    auto* slider = dynamic_cast<CSliderUI*>(control);
    if (!slider)
        return;
    // The record, both texts and the file follow every step of a drag; only the message below
    // waits for the release.
    const int value = ClampToSleepRange(slider->GetValue());
    m_config.power.SleepTime = value;
    for (const wchar_t* name : {L"Value_Sleep_Time", L"Edit_Sleep_Time"})
        if (CControlUI* c = FindCtl(name))
            c->SetText(std::to_wstring(value).c_str());
    WriteSetNumber(L"SleepTime", value);
    if (m_valueReleased && MayAskApply())
        TellMain(WM_SleepTimeChanged, static_cast<WPARAM>(value));
}

void MousePage::OnSleepEditCommit(CControlUI* edit)
{
    // The clamped value is put back into the edit: with a slider of 1 to 30, typing 45 leaves 30
    // in the edit, the record and the file.
    const int value = ClampToSleepRange(LeadingInt(edit->GetText().GetData()));
    m_config.power.SleepTime = value;
    for (const wchar_t* name : {L"Value_Sleep_Time", L"Edit_Sleep_Time"})
        if (CControlUI* c = FindCtl(name))
            c->SetText(std::to_wstring(value).c_str());
    if (auto* slider = Find<CSliderUI>(L"Slider_Sleep_Time"))
        slider->SetValue(value);
    WriteSetNumber(L"SleepTime", value);
    // A typed value is final, so it is sent without the release and MayAskApply tests of the
    // slider's handler.
    TellMain(WM_SleepTimeChanged, static_cast<WPARAM>(value));
}

void MousePage::TellMain(UINT message, WPARAM value)
{
    if (!m_hwnd)
        return;
    m_tellingMain = true;
    // SendMessageW returns only after the window has handled the message, so m_tellingMain is set
    // while that handling runs and code called back from it can tell who started it.
    SendMessageW(m_hwnd, message, value, 0);
    m_tellingMain = false;
}
