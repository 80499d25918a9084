// The sleep and power-down times of the settings window: a slider, an edit
// and a label that show one value in minutes.
#include "shell/SettingWnd.h"

#include "shell/SettingRules.h"
#include "base/IniFile.h"
#include "base/WindowMessages.h"

#include <climits>

const Setting::TimeRow Setting::kTimeRows[2] = {
    {L"Edit_Sleep_Time", L"Slider_Sleep_Time", L"Value_Sleep_Time", L"SleepTime", WM_SleepTimeChanged,
     &Setting::m_sleepTime, true},
    {L"Edit_PD_Time", L"Slider_PD_Time", L"Value_PD_Time", L"PDTime", WM_PDTimeChanged, &Setting::m_pdTime, false},
};

// The slider's range; a missing slider limits nothing.
int Setting::LimitToSlider(const TimeRow& row, int minutes) const
{
    auto* slider = dynamic_cast<CSliderUI*>(Find(row.slider));
    return slider ? LimitToRange(minutes, slider->GetMinValue(), slider->GetMaxValue()) : minutes;
}

// A value the user typed or slid.
int Setting::LimitChange(const TimeRow& row, int minutes) const
{
    return row.fixedRange ? LimitToRange(minutes, kMinSleepMinutes, kMaxSleepMinutes) : LimitToSlider(row, minutes);
}

void Setting::ShowTime(const TimeRow& row, int minutes)
{
    CDuiString text;
    text.Format(L"%d", minutes);
    if (CControlUI* edit = Find(row.edit))
        edit->SetText(text);
    if (CControlUI* label = Find(row.label))
        label->SetText(text);
    if (auto* slider = dynamic_cast<CSliderUI*>(Find(row.slider)))
        slider->SetValue(minutes);
}

void Setting::ShowTimes()
{
    for (const TimeRow& row : kTimeRows) {
        this->*row.minutes = LimitToSlider(row, this->*row.minutes);
        ShowTime(row, this->*row.minutes);
    }
}

// Every move is written to the file; the main window hears of the value when
// the slider is let go, and not while the mouse page applies or changes
// profile.
void Setting::OnTimeSlider(TNotifyUI& msg)
{
    for (const TimeRow& row : kTimeRows) {
        auto* slider = dynamic_cast<CSliderUI*>(Find(row.slider));
        if (!slider || msg.pSender != slider)
            continue;
        const int minutes = LimitChange(row, slider->GetValue());
        this->*row.minutes = minutes;
        ShowTime(row, minutes);
        WriteSetting(row.key, minutes);
        if (msg.sType == L"valuechanged" && !PageBusy())
            SendToMain(row.message, static_cast<WPARAM>(minutes), 0);
        return;
    }
}

void Setting::OnTimeEdit(TNotifyUI& msg)
{
    for (const TimeRow& row : kTimeRows) {
        CControlUI* edit = Find(row.edit);
        if (!edit || msg.pSender != edit)
            continue;
        const int minutes = LimitChange(row, LeadingInt(edit->GetText().str()));
        this->*row.minutes = minutes;
        ShowTime(row, minutes);
        WriteSetting(row.key, minutes);
        SendToMain(row.message, static_cast<WPARAM>(minutes), 0);
        return;
    }
}
