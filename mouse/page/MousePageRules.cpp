// The page's notifications: an ordered list of rules (the first that takes a
// notification handles it), and the tables that name, per notification type,
// the control and the handler it goes to.
#include "mouse/page/MousePage.h"

#include <algorithm>
#include <iterator>

namespace {

// The search is case-sensitive, so a control whose name differs from a rule only in case is not
// found.
bool Contains(const CDuiString& text, const wchar_t* part)
{
    return wcsstr(text.GetData(), part) != nullptr;
}

CDuiString NameOf(const CControlUI* control)
{
    // A notification without a sender gives an empty name. No rule in the tables has an empty
    // name, so callers can look it up without testing the pointer first.
    return control ? control->GetName() : CDuiString();
}

template <class T, size_t N>
constexpr size_t CountOf(const T (&)[N])
{
    // The count is deduced from the array itself, so a row added to a rule table is searched
    // without a second place to update. A pointer does not compile here.
    return N;
}

} // namespace

// In this order; the first rule that applies handles the notification.
const MousePage::NotifyRule MousePage::kNotifyRules[] = {
    {nullptr, nullptr, &MousePage::IsKeyPopupNotify, &MousePage::HandToKeyPopup},
    {L"setfocus", nullptr, nullptr, &MousePage::OnSetFocus},
    {L"mouseenter", nullptr, nullptr, &MousePage::IgnoreNotify},
    {L"mouseleave", nullptr, nullptr, &MousePage::OnMouseLeave},
    {L"killfocus", L"return", nullptr, &MousePage::OnCommitNotify},
    {L"click", nullptr, nullptr, &MousePage::OnClickNotify},
    {L"selectchanged", nullptr, nullptr, &MousePage::OnSelectChangedNotify},
    {L"movevaluechanged", L"valuechanged", nullptr, &MousePage::OnValueChanged},
    {L"MyMenuClick", nullptr, nullptr, &MousePage::OnMoreMenuClick},
    {L"itemselect", nullptr, nullptr, &MousePage::OnItemSelectNotify},
    {L"MouseLedSwitch", nullptr, nullptr, &MousePage::IgnoreNotify},
    {L"PopSetValue", L"popcolor_ok", nullptr, &MousePage::OnPopupResult},
};

// "click", by the sender's name (first match).
const MousePage::ControlRule MousePage::kClickRules[] = {
    {L"lab_Mouse", NameMatch::Exact, &MousePage::IgnoreControl},
    {L"btn_Mouse_TempButn", NameMatch::Exact, &MousePage::IgnoreControl},
    {L"Chk_MouseLed_SymnetryVal", NameMatch::Exact, &MousePage::IgnoreControl},
    {L"btn_Mouse_Apply", NameMatch::Exact, &MousePage::OnApplyButton},
    {L"btn_MouseKey_Click", NameMatch::Contains, &MousePage::OnKeyButtonControl},
    {L"btn_MouseKey_Mark", NameMatch::Contains, &MousePage::OnKeyButtonControl},
    {L"chk_MouseAdv_PDIEn", NameMatch::Contains, &MousePage::ToggleDpiSlot},
    {L"chk_MouseLed_ColEn", NameMatch::Contains, &MousePage::OnLedColourCheck},
    {L"btn_MouseAdv_Sysproperties", NameMatch::Exact, &MousePage::OpenSystemMouseSettings},
    {L"btn_Mouse_More", NameMatch::Exact, &MousePage::OpenMoreMenu},
};

// "itemselect" of the combo boxes.
const MousePage::ControlRule MousePage::kItemSelectRules[] = {
    {L"btn_Mouse_SelProfile", NameMatch::Exact, &MousePage::OnProfileSelect},
    {L"btn_MouseLed_LedMode", NameMatch::Exact, &MousePage::OnLedModeSelect},
};

// "valuechanged" and "movevaluechanged" of the sliders.
const MousePage::ControlRule MousePage::kValueRules[] = {
    {L"btn_MouseAdv_DpiSlider", NameMatch::Exact, &MousePage::OnDpiSlider},
    {L"btn_MouseAdv_FireCtrl", NameMatch::Exact, &MousePage::OnFireSlider},
    {L"slider_MouseLed_BrightVal", NameMatch::Exact, &MousePage::OnBrightnessSlider},
    {L"slider_MouseLed_SpeedVal", NameMatch::Exact, &MousePage::OnSpeedSlider},
    {L"Slider_Sleep_Time", NameMatch::Exact, &MousePage::OnSleepSlider},
};

// "killfocus" and "return" of the edits.
const MousePage::ControlRule MousePage::kCommitRules[] = {
    {L"MouseAdv_Edit", NameMatch::Contains, &MousePage::OnDpiEditCommit},
    {L"Edit_Sleep_Time", NameMatch::Exact, &MousePage::OnSleepEditCommit},
};

// "selectchanged", by the option's group (the sensor and power options go
// first, by their names, through the [Set] table).
const MousePage::ControlRule MousePage::kGroupSelectRules[] = {
    {L"MouseDPIOption", NameMatch::Exact, &MousePage::OnDpiOptionSelected},
    {L"MouseUsbRate", NameMatch::Exact, &MousePage::OnReportRateSelected},
    {L"MouseDirect", NameMatch::Exact, &MousePage::OnDirectionSelected},
    {L"navigation_bar2", NameMatch::Exact, &MousePage::OnPagesTabSelected},
    {L"SingleColorGroup", NameMatch::Exact, &MousePage::OnSingleColourSelected},
};

// Returns whether a rule took the notification, not whether anything came of it: a click on a
// button that kClickRules does not list still gives true.
bool MousePage::Notify(TNotifyUI& msg)
{
    for (const NotifyRule& rule : kNotifyRules) {
        // Any one of the three tests is enough, and a null entry is skipped. The first row has no
        // type, so it rests on IsKeyPopupNotify alone; the other rows have no predicate and go by
        // type.
        const bool takes = (rule.applies && (this->*rule.applies)(msg)) ||
                           (rule.type && msg.sType == rule.type) || (rule.otherType && msg.sType == rule.otherType);
        if (takes) {
            (this->*rule.handle)(msg);
            return true;
        }
    }
    return false;
}

// Walks one table and runs the first row that matches, so a broad Contains row placed above a
// narrower one would hide it. A name without a row changes nothing and gives false.
bool MousePage::RunControlRule(const ControlRule* rules, size_t count, const CDuiString& name, CControlUI* sender)
{
    for (size_t i = 0; i < count; ++i) {
        const ControlRule& rule = rules[i];
        // Contains rows serve numbered controls: "btn_MouseKey_Click3" matches
        // "btn_MouseKey_Click", and the handler gets the sender to tell which one it was.
        const bool match = rule.match == NameMatch::Exact ? name == rule.name : Contains(name, rule.name);
        if (match) {
            (this->*rule.handle)(sender);
            return true;
        }
    }
    return false;
}

// Since this predicate sits in the first rule, every notification of a control listed in
// m_keyPopupControls goes to the popup, its clicks and focus changes included. "WM_RecordKey" goes
// there whoever sent it.
bool MousePage::IsKeyPopupNotify(const TNotifyUI& msg) const
{
    if (msg.sType == L"WM_RecordKey")
        return true;
    const CDuiString name = NameOf(msg.pSender);
    // The test for an empty name keeps unnamed controls and missing senders from matching an empty
    // entry of the list.
    return !name.IsEmpty() && std::find(m_keyPopupControls.begin(), m_keyPopupControls.end(), name) !=
                                  m_keyPopupControls.end();
}

void MousePage::HandToKeyPopup(TNotifyUI& msg)
{
    m_keyPopup.KeyPopupNotify(msg);
}

void MousePage::OnSetFocus(TNotifyUI& msg)
{
    const CDuiString name = NameOf(msg.pSender);
    if (Contains(name, L"btn_MouseAdv_Color") || Contains(name, L"btn_MouseLed_ColVal"))
        OpenColourPicker(msg.pSender);
}

void MousePage::OnMouseLeave(TNotifyUI& msg)
{
    RestoreKeyHighlight(NameOf(msg.pSender));
}

void MousePage::OnCommitNotify(TNotifyUI& msg)
{
    // The mark covers a single notification: it is cleared here and the edit is not committed, so
    // the next commit is handled as the user's own.
    if (m_selectingOption) {   // raised by an option the page selected itself
        m_selectingOption = 0;
        return;
    }
    OnEditCommit(msg.pSender);
    // The value is committed before the focus moves away. With "killfocus" the focus is leaving
    // already, so only "return" needs the move, and it is left out when the target control is
    // missing.
    if (msg.sType == L"return")
        if (CControlUI* sink = FindCtl(L"btn_Macro_Temp"))
            sink->SetFocus();
    m_selectingOption = 0;
}

void MousePage::OnEditCommit(CControlUI* edit)
{
    RunControlRule(kCommitRules, CountOf(kCommitRules), NameOf(edit), edit);
}

void MousePage::OnClickNotify(TNotifyUI& msg)
{
    RunControlRule(kClickRules, CountOf(kClickRules), NameOf(msg.pSender), msg.pSender);
}

void MousePage::OnSelectChangedNotify(TNotifyUI& msg)
{
    // The order matters: a selection made by the page is dropped first, then WriteSettingOption
    // may claim the option by name, and only what it leaves is looked up by group. The cast is
    // needed because the group belongs to COptionUI.
    if (!m_selectingOption && msg.pSender && !WriteSettingOption(msg.pSender))
        if (auto* option = dynamic_cast<COptionUI*>(msg.pSender))
            RunControlRule(kGroupSelectRules, CountOf(kGroupSelectRules), option->GetGroup(), option);
    // Cleared whether or not the selection was handled, so a mark set for one selection does not
    // swallow the user's next one.
    m_selectingOption = 0;
}

void MousePage::OnValueChanged(TNotifyUI& msg)
{
    // Must be set before the rule runs, because the slider handlers read it. It is false for the
    // "movevaluechanged" of a drag and true for "valuechanged"; OnSleepSlider informs the main
    // window only in the second case.
    m_valueReleased = msg.sType == L"valuechanged";
    RunControlRule(kValueRules, CountOf(kValueRules), NameOf(msg.pSender), msg.pSender);
}

void MousePage::OnItemSelectNotify(TNotifyUI& msg)
{
    // While m_profileRevert is set, selections of both combo boxes are dropped, so putting the
    // profile box back does not start another profile change.
    if (!m_profileRevert)
        RunControlRule(kItemSelectRules, CountOf(kItemSelectRules), NameOf(msg.pSender), msg.pSender);
}

void MousePage::OnPopupResult(TNotifyUI& msg)
{
    // The rule lets through just two types, so whatever is not "popcolor_ok" here is
    // "PopSetValue".
    if (msg.sType == L"popcolor_ok")
        OnColourChosen(msg);
    else
        OnKeyPopupResult(msg);
}

// The guarded way to ask for a write: MayAskApply can hold it back. PostApply itself makes no such
// test, so a direct call goes past the guard.
void MousePage::AskApply(int group)
{
    if (MayAskApply())
        PostApply(static_cast<WPARAM>(group));
}

void MousePage::PostApply(WPARAM wParam)
{
    // The message is posted, so the caller finishes before it is handled. The profile is taken now
    // and travels as lParam, which ties the request to the profile current at this moment. Without
    // a window the request is dropped.
    if (m_hwnd)
        PostMessageW(m_hwnd, WM_ApplySettings, wParam, m_curProfile);
}
